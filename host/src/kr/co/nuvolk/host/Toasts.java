package kr.co.nuvolk.host;

import java.awt.Dimension;
import java.awt.Graphics;
import java.awt.Graphics2D;
import java.awt.GraphicsEnvironment;
import java.awt.Rectangle;
import java.util.ArrayList;
import java.util.List;
import javax.swing.JComponent;
import javax.swing.JWindow;
import javax.swing.SwingUtilities;
import javax.swing.Timer;

/**
 * Toasts: a short text shown briefly. Every toast is written to the host's log; in a window
 * it is also shown, for two seconds, in a small window of its own near the bottom of the
 * screen, drawn as screenshots draw it ({@link DialogPainter}).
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

    // A window as wide as a phone-shaped area of the screen, the toast drawn in it as
    // screenshots draw it (DialogPainter).
    private static void showWindow(String text) {
        JWindow window = new JWindow();
        Rectangle screen = window.getGraphicsConfiguration().getBounds();
        int width = Math.min(screen.height * 2 / 3, 720) * 9 / 16;
        JComponent view = new JComponent() {
            private static final long serialVersionUID = 1L;

            @Override
            protected void paintComponent(Graphics graphics) {
                Graphics2D g = (Graphics2D) graphics.create();
                g.setColor(DialogPainter.TOAST_COLOUR);
                g.fillRect(0, 0, getWidth(), getHeight());
                // Drawn in an area five times its height, so that the label lands at this window's top.
                g.translate(0, -getHeight() * 4);
                DialogPainter.paintToast(g, getWidth(), getHeight() * 5, text);
                g.dispose();
            }
        };
        view.setPreferredSize(new Dimension(width, width / 4));
        window.add(view);
        window.pack();
        window.setLocation(screen.x + (screen.width - window.getWidth()) / 2, screen.y + screen.height * 4 / 5);
        window.setAlwaysOnTop(true);
        window.setVisible(true);
        Timer timer = new Timer(SHOWN_MILLIS, event -> window.dispose());
        timer.setRepeats(false);
        timer.start();
    }
}
