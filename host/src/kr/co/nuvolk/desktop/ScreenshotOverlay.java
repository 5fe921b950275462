package kr.co.nuvolk.desktop;

import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Font;
import java.awt.FontMetrics;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import javax.imageio.ImageIO;
import kr.co.nuvolk.host.MessageBoxes;

/**
 * What the host shows over the app's picture, drawn into a screenshot so that it shows what
 * a person would see: the message box waiting for an answer (the picture dimmed, a white
 * panel with the title, the message and the buttons side by side) and the toast showing (a
 * dark label near the bottom). The app's own picture is left as it is everywhere else.
 *
 * <pre>
 *   ScreenshotOverlay.drawOver(Path.of("out/box.png"), boxes.showing(), Toasts.showing());
 * </pre>
 */
public final class ScreenshotOverlay {
    /** The dim over the picture while a box shows, as an alpha of 255. */
    static final int DIM_ALPHA = 128;
    /** The toast label's colour, as the window's toast has it. */
    static final Color TOAST_COLOUR = new Color(50, 50, 50);
    private static final Color BUTTON_COLOUR = new Color(230, 230, 230);
    private static final Color TEXT_COLOUR = new Color(30, 30, 30);

    private ScreenshotOverlay() {}

    /** Draws the box and the toast (either may be null) over the PNG file and saves it again. */
    public static void drawOver(Path png, MessageBoxes.Shown box, String toast) throws IOException {
        if (box == null && toast == null) return;
        BufferedImage image = ImageIO.read(png.toFile());
        if (image == null) throw new IOException(png + " is not a picture the host can read back");
        Graphics2D g = image.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
        if (box != null) drawBox(g, image.getWidth(), image.getHeight(), box);
        if (toast != null) drawToast(g, image.getWidth(), image.getHeight(), toast);
        g.dispose();
        if (!ImageIO.write(image, "png", png.toFile())) throw new IOException("cannot write " + png + " as a PNG");
    }

    private static void drawBox(Graphics2D g, int width, int height, MessageBoxes.Shown box) {
        g.setColor(new Color(0, 0, 0, DIM_ALPHA));
        g.fillRect(0, 0, width, height);

        int unit = Math.max(8, width / 30);   // the text size; everything else follows it
        Font titleFont = new Font(Font.SANS_SERIF, Font.BOLD, unit * 5 / 4);
        Font textFont = new Font(Font.SANS_SERIF, Font.PLAIN, unit);
        int panelWidth = width * 4 / 5;
        int inner = panelWidth - 2 * unit;
        List<String> title = wrap(box.title(), g.getFontMetrics(titleFont), inner);
        List<String> message = wrap(box.message(), g.getFontMetrics(textFont), inner);
        int titleLine = g.getFontMetrics(titleFont).getHeight();
        int textLine = g.getFontMetrics(textFont).getHeight();
        int buttonHeight = textLine + unit;
        int panelHeight = unit + title.size() * titleLine + unit / 2 + message.size() * textLine + unit + buttonHeight + unit;
        int left = (width - panelWidth) / 2;
        int top = (height - panelHeight) / 2;

        g.setColor(Color.WHITE);
        g.fillRoundRect(left, top, panelWidth, panelHeight, unit, unit);
        g.setColor(TEXT_COLOUR);
        int y = top + unit;
        y = drawLines(g, title, titleFont, left + unit, y);
        y = drawLines(g, message, textFont, left + unit, y + unit / 2);

        int count = box.buttons().size();
        int gap = unit / 2;
        int buttonWidth = (inner - gap * (count - 1)) / count;
        int buttonTop = y + unit;
        g.setFont(textFont);
        FontMetrics metrics = g.getFontMetrics();
        for (int i = 0; i < count; i++) {
            int x = left + unit + i * (buttonWidth + gap);
            g.setColor(BUTTON_COLOUR);
            g.fillRoundRect(x, buttonTop, buttonWidth, buttonHeight, unit / 2, unit / 2);
            g.setColor(TEXT_COLOUR);
            g.setStroke(new BasicStroke(1));
            g.drawRoundRect(x, buttonTop, buttonWidth, buttonHeight, unit / 2, unit / 2);
            String label = fitted(box.buttons().get(i), metrics, buttonWidth - unit / 2);
            g.drawString(label, x + (buttonWidth - metrics.stringWidth(label)) / 2,
                    buttonTop + (buttonHeight - metrics.getHeight()) / 2 + metrics.getAscent());
        }
    }

    private static void drawToast(Graphics2D g, int width, int height, String toast) {
        int unit = Math.max(8, width / 32);
        Font font = new Font(Font.SANS_SERIF, Font.PLAIN, unit);
        FontMetrics metrics = g.getFontMetrics(font);
        List<String> lines = wrap(toast, metrics, width * 4 / 5 - 2 * unit);
        int textWidth = 0;
        for (String line : lines) textWidth = Math.max(textWidth, metrics.stringWidth(line));
        int labelWidth = textWidth + 2 * unit;
        int labelHeight = lines.size() * metrics.getHeight() + unit;
        int left = (width - labelWidth) / 2;
        int top = height * 4 / 5;
        g.setColor(TOAST_COLOUR);
        g.fillRoundRect(left, top, labelWidth, labelHeight, unit, unit);
        g.setColor(Color.WHITE);
        drawLines(g, lines, font, left + unit, top + unit / 2);
    }

    // Draws the lines from `top` down; answers the y below the last.
    private static int drawLines(Graphics2D g, List<String> lines, Font font, int left, int top) {
        g.setFont(font);
        FontMetrics metrics = g.getFontMetrics();
        int y = top;
        for (String line : lines) {
            g.drawString(line, left, y + metrics.getAscent());
            y += metrics.getHeight();
        }
        return y;
    }

    // The text in lines no wider than `width`, broken between words (a word too long is cut).
    private static List<String> wrap(String text, FontMetrics metrics, int width) {
        List<String> lines = new ArrayList<>();
        for (String paragraph : text.split("\n", -1)) {
            StringBuilder line = new StringBuilder();
            for (String word : paragraph.trim().split("\\s+")) {
                String candidate = line.length() == 0 ? word : line + " " + word;
                if (metrics.stringWidth(candidate) <= width || line.length() == 0) {
                    line.setLength(0);
                    line.append(fitted(candidate, metrics, width));
                } else {
                    lines.add(line.toString());
                    line.setLength(0);
                    line.append(fitted(word, metrics, width));
                }
            }
            lines.add(line.toString());
        }
        return lines;
    }

    // The text, cut with an ellipsis when it is wider than `width`.
    private static String fitted(String text, FontMetrics metrics, int width) {
        if (metrics.stringWidth(text) <= width) return text;
        String cut = text;
        while (!cut.isEmpty() && metrics.stringWidth(cut + "…") > width) cut = cut.substring(0, cut.length() - 1);
        return cut + "…";
    }
}
