package kr.co.nuvolk.desktop;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTimeoutPreemptively;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.Color;
import java.awt.Font;
import java.awt.FontMetrics;
import java.awt.Graphics2D;
import java.awt.Rectangle;
import java.awt.image.BufferedImage;
import java.time.Duration;
import java.util.List;
import kr.co.nuvolk.host.DialogPainter;
import org.junit.jupiter.api.Test;

/** The host's dialogs as DialogPainter draws them, on real pixels. */
class DialogPainterTest {
    private static final String GERMAN_SAVE_FAILURE = "Das Bild konnte nicht gespeichert werden.\n"
            + "Bitte prüfe, ob auf dem Gerät genug Speicherplatz frei ist, und versuche es noch einmal.";

    private static FontMetrics metrics() {
        Graphics2D g = new BufferedImage(1, 1, BufferedImage.TYPE_INT_ARGB).createGraphics();
        return g.getFontMetrics(new Font(Font.SANS_SERIF, Font.PLAIN, 20));
    }

    @Test
    void theGermanSaveFailureFitsTheWindowWithItsTitleInsideAndItsLineBreakKept() {
        BufferedImage image = new BufferedImage(540, 960, BufferedImage.TYPE_INT_ARGB);
        Graphics2D g = image.createGraphics();
        Rectangle[] buttons = DialogPainter.paintBox(g, 540, 960, "Speichern fehlgeschlagen", GERMAN_SAVE_FAILURE, List.of("OK"));
        g.dispose();
        // The white panel lies inside the window on both sides, with the dim beside it.
        int middle = 480;
        int panelLeft = firstWhite(image, middle), panelRight = lastWhite(image, middle);
        assertTrue(panelLeft > 0 && panelRight < 539, "the panel spans " + panelLeft + " to " + panelRight);
        assertEquals(DialogPainter.DIM_ALPHA, image.getRGB(2, middle) >>> 24, "the dim beside the panel");
        assertTrue(buttons[0].x >= panelLeft && buttons[0].x + buttons[0].width <= panelRight, "the button is inside the panel");
        // The title is drawn inside the panel, above the button: dark text pixels in the panel's upper part.
        int top = topWhite(image, 270);
        assertTrue(darkPixelsIn(image, panelLeft, top, panelRight, top + 60) > 50, "the title's pixels in the panel");
        List<String> lines = DialogPainter.wrap(GERMAN_SAVE_FAILURE, metrics(), 400, 12);
        int end = lines.indexOf(lines.stream().filter(line -> line.endsWith("werden.")).findFirst().orElse(null));
        assertTrue(end >= 0 && lines.get(end + 1).startsWith("Bitte"), "the message's own line break is kept: " + lines);
        for (String line : lines) assertTrue(metrics().stringWidth(line) <= 400, "\"" + line + "\" fits");
    }

    @Test
    void linesBreakWhereThePlatformsRulesAllow() {
        FontMetrics metrics = metrics();
        record Case(String what, String text, int minLines) {}
        List<Case> cases = List.of(
                new Case("Chinese without spaces", "小朋友的画已经保存到相册里了，快去看看吧！".repeat(6), 3),
                new Case("Japanese without spaces", "えがアルバムにほぞんされました。またあそんでね。".repeat(6), 3),
                new Case("one word wider than the line", "Donaudampfschifffahrtsgesellschaftskapitän".repeat(3), 2));
        for (Case c : cases) {
            List<String> lines = DialogPainter.wrap(c.text(), metrics, 200, 40);
            assertTrue(lines.size() >= c.minLines(), c.what() + ": " + lines);
            for (String line : lines) assertTrue(metrics.stringWidth(line) <= 200, c.what() + ": \"" + line + "\" fits");
            assertEquals(c.text(), String.join("", lines), c.what() + ": nothing lost or added");
        }
    }

    @Test
    void aToastOfMillionsOfLinesShowsItsFirstLinesAndAnEllipsis() {
        String huge = "line\n".repeat(3_000_000);
        assertTimeoutPreemptively(Duration.ofSeconds(5), () -> {
            BufferedImage image = new BufferedImage(540, 960, BufferedImage.TYPE_INT_ARGB);
            Graphics2D g = image.createGraphics();
            DialogPainter.paintToast(g, 540, 960, huge);
            g.dispose();
            List<String> lines = DialogPainter.wrap(huge, metrics(), 400, 3);
            assertEquals(3, lines.size());
            assertTrue(lines.get(2).endsWith("…"), lines.toString());
            assertTrue(image.getRGB(270, 960 * 4 / 5 + 5) != 0, "the toast's label is drawn");
        });
    }

    private static boolean isWhite(BufferedImage image, int x, int y) {
        return image.getRGB(x, y) == Color.WHITE.getRGB();
    }

    private static int firstWhite(BufferedImage image, int y) {
        for (int x = 0; x < image.getWidth(); x++)
            if (isWhite(image, x, y)) return x;
        return -1;
    }

    private static int lastWhite(BufferedImage image, int y) {
        for (int x = image.getWidth() - 1; x >= 0; x--)
            if (isWhite(image, x, y)) return x;
        return image.getWidth();
    }

    private static int topWhite(BufferedImage image, int x) {
        for (int y = 0; y < image.getHeight(); y++)
            if (isWhite(image, x, y)) return y;
        return -1;
    }

    private static int darkPixelsIn(BufferedImage image, int left, int top, int right, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; y++)
            for (int x = left; x < right; x++)
                if ((image.getRGB(x, y) & 0xff) < 100 && (image.getRGB(x, y) >>> 24) == 255) dark++;
        return dark;
    }
}
