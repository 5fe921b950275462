package kr.co.nuvolk.desktop;

import java.awt.Graphics2D;
import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Path;
import javax.imageio.ImageIO;
import kr.co.nuvolk.host.DialogPainter;
import kr.co.nuvolk.host.MessageBoxes;

/**
 * What the host shows over the app's picture, drawn into a screenshot so that it shows what
 * a person would see: the message box waiting for an answer and the toast showing, drawn as
 * the window draws them ({@link DialogPainter}). The app's own picture is left as it is
 * everywhere else.
 *
 * <pre>
 *   ScreenshotOverlay.drawOver(Path.of("out/box.png"), boxes.showing(), Toasts.showing());
 * </pre>
 */
public final class ScreenshotOverlay {
    private ScreenshotOverlay() {}

    /** Draws the box and the toast (either may be null) over the PNG file and saves it again. */
    public static void drawOver(Path png, MessageBoxes.Shown box, String toast) throws IOException {
        if (box == null && toast == null) return;
        BufferedImage image = ImageIO.read(png.toFile());
        if (image == null) throw new IOException(png + " is not a picture the host can read back");
        Graphics2D g = image.createGraphics();
        if (box != null) DialogPainter.paintBox(g, image.getWidth(), image.getHeight(), box.title(), box.message(), box.buttons());
        if (toast != null) DialogPainter.paintToast(g, image.getWidth(), image.getHeight(), toast);
        g.dispose();
        if (!ImageIO.write(image, "png", png.toFile())) throw new IOException("cannot write " + png + " as a PNG");
    }
}
