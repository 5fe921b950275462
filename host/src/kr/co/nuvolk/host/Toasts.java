package kr.co.nuvolk.host;

import java.awt.Color;
import java.awt.GraphicsEnvironment;
import java.util.ArrayList;
import java.util.List;
import javax.swing.BorderFactory;
import javax.swing.JLabel;
import javax.swing.JWindow;
import javax.swing.SwingUtilities;
import javax.swing.Timer;

/**
 * Toasts: a short text shown briefly. Every toast is written to the host's log; in a window
 * it is also shown, for two seconds, in a small window of its own near the bottom of the
 * screen.
 *
 * <p>For play scripts the host also keeps the texts shown since {@link #forgetRecent} (what
 * {@code expect-toast} looks at) and the toast showing now, for two seconds of script frames
 * ({@link #frameDrawn}), so screenshots can draw it.
 *
 * <p>Threading: toasts come from the engine thread; the state is guarded for the Swing side.
 */
public final class Toasts {
    private static final int SHOWN_MILLIS = 2000;
    /** How long a toast shows in a script: two seconds of 1/60 s frames. */
    public static final int SHOWN_FRAMES = 120;

    private static final List<String> RECENT = new ArrayList<>();   // shown since forgetRecent, oldest first
    private static String showing;                                  // null when none shows
    private static int framesLeft;                                  // frames the showing toast has left

    private Toasts() {}

    public static void show(String text) {
        HostLog.info("HostClientProxy", "toast \"" + text + "\"");
        synchronized (RECENT) {
            RECENT.add(text);
            showing = text;
            framesLeft = SHOWN_FRAMES;
        }
        if (!HostRuntime.current().windowed() || GraphicsEnvironment.isHeadless()) return;
        SwingUtilities.invokeLater(() -> showWindow(text));
    }

    /** The texts shown since the last {@link #forgetRecent}, oldest first. */
    public static List<String> recent() {
        synchronized (RECENT) {
            return List.copyOf(RECENT);
        }
    }

    public static void forgetRecent() {
        synchronized (RECENT) {
            RECENT.clear();
        }
    }

    /** The toast showing now, or null. */
    public static String showing() {
        synchronized (RECENT) {
            return showing;
        }
    }

    /** A script frame was drawn: the showing toast has one frame less. */
    public static void frameDrawn() {
        synchronized (RECENT) {
            if (showing != null && --framesLeft <= 0) showing = null;
        }
    }

    private static void showWindow(String text) {
        JWindow window = new JWindow();
        JLabel label = new JLabel(text);
        label.setOpaque(true);
        label.setBackground(new Color(50, 50, 50));
        label.setForeground(Color.WHITE);
        label.setBorder(BorderFactory.createEmptyBorder(12, 24, 12, 24));
        window.add(label);
        window.pack();
        var screen = window.getGraphicsConfiguration().getBounds();
        window.setLocation(screen.x + (screen.width - window.getWidth()) / 2, screen.y + screen.height * 4 / 5);
        window.setAlwaysOnTop(true);
        window.setVisible(true);
        Timer timer = new Timer(SHOWN_MILLIS, event -> window.dispose());
        timer.setRepeats(false);
        timer.start();
    }
}
