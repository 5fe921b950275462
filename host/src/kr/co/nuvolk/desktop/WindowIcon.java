package kr.co.nuvolk.desktop;

import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Path;
import javax.imageio.ImageIO;

/**
 * The window's icon: the first picture's panel from the content pack, scaled into a square
 * (its shape kept, the rest transparent), so that a task bar shows the app by its own picture.
 */
final class WindowIcon {
    /** The icon's picture, under the asset root. */
    static final String PICTURE = "main/img_panel/panel_1_2.png";
    private static final int SIDE = 64;

    private WindowIcon() {}

    /** Gives the open window the icon; a picture that cannot be read is reported and the window keeps SDL's. */
    static void show(Path assets) {
        Path file = assets.resolve(PICTURE);
        try {
            BufferedImage picture = ImageIO.read(file.toFile());
            if (picture == null) throw new IOException("it is not a picture the host can read");
            BufferedImage icon = square(picture);
            DesktopSurface.setWindowIcon(icon.getRGB(0, 0, SIDE, SIDE, null, 0, SIDE), SIDE, SIDE);
        } catch (IOException e) {
            System.err.println("host: the window's icon " + file + " could not be read: " + e.getMessage());
        }
    }

    private static BufferedImage square(BufferedImage picture) {
        BufferedImage icon = new BufferedImage(SIDE, SIDE, BufferedImage.TYPE_INT_ARGB);
        double scale = Math.min((double) SIDE / picture.getWidth(), (double) SIDE / picture.getHeight());
        int width = (int) Math.round(picture.getWidth() * scale), height = (int) Math.round(picture.getHeight() * scale);
        Graphics2D g = icon.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_INTERPOLATION, RenderingHints.VALUE_INTERPOLATION_BICUBIC);
        g.drawImage(picture, (SIDE - width) / 2, (SIDE - height) / 2, width, height, null);
        g.dispose();
        return icon;
    }
}
