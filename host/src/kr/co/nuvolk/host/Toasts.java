package kr.co.nuvolk.host;

import java.awt.Color;
import java.awt.GraphicsEnvironment;
import javax.swing.BorderFactory;
import javax.swing.JLabel;
import javax.swing.JWindow;
import javax.swing.SwingUtilities;
import javax.swing.Timer;

/**
 * Toasts: a short text shown briefly. Every toast is written to the host's log; in a window
 * it is also shown, for two seconds, in a small window of its own near the bottom of the
 * screen.
 */
public final class Toasts {
    private static final int SHOWN_MILLIS = 2000;

    private Toasts() {}

    public static void show(String text) {
        HostLog.info("HostClientProxy", "toast \"" + text + "\"");
        if (!HostRuntime.current().windowed() || GraphicsEnvironment.isHeadless()) return;
        SwingUtilities.invokeLater(() -> {
            JWindow window = new JWindow();
            JLabel label = new JLabel(text);
            label.setOpaque(true);
            label.setBackground(new Color(50, 50, 50));
            label.setForeground(Color.WHITE);
            label.setBorder(BorderFactory.createEmptyBorder(12, 24, 12, 24));
            window.add(label);
            window.pack();
            var screen = window.getGraphicsConfiguration().getBounds();
            window.setLocation(screen.x + (screen.width - window.getWidth()) / 2,
                    screen.y + screen.height * 4 / 5);
            window.setAlwaysOnTop(true);
            window.setVisible(true);
            Timer timer = new Timer(SHOWN_MILLIS, event -> window.dispose());
            timer.setRepeats(false);
            timer.start();
        });
    }
}
