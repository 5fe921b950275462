package kr.co.nuvolk.host;

import java.awt.BorderLayout;
import java.awt.Color;
import java.awt.Dimension;
import java.awt.Graphics;
import java.awt.Graphics2D;
import java.awt.GraphicsEnvironment;
import java.awt.Rectangle;
import java.awt.event.MouseAdapter;
import java.awt.event.MouseEvent;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.List;
import java.util.function.IntConsumer;
import javax.swing.JComponent;
import javax.swing.JDialog;
import javax.swing.JTextField;
import javax.swing.SwingUtilities;
import javax.swing.WindowConstants;

/**
 * The message boxes behind ZoGameMsgBox.
 *
 * <p>A box is built by {@code reset}, one {@code addButton} per button, then {@code show}.
 * In a window it is a real dialog, drawn as screenshots draw it ({@link DialogPainter}) and
 * closed only by one of its buttons; headless, the play's
 * answers decide: the settings' messageBoxes.answers and then the button indexes queued by
 * {@link #queueAnswer}, one per box in that order, and after them the first button. An input box's text is
 * the queued text, else the settings' messageBoxes.inputText. Either way the answer is
 * reported once, through the callback queue. A box without buttons is answered -1.
 *
 * <p>While a play script plays ({@link #holdForScript}), a box no queued answer decides
 * stays showing, in a window too, until the script presses one of its buttons
 * ({@link #answerShowing}); {@link #showing} tells what it shows, so screenshots can draw it.
 * Boxes shown over one another are answered from the top.
 *
 * <p>Building and showing happen on the engine thread; answers may be queued from any thread.
 */
public final class MessageBoxes {
    private static final String TAG = "ZoGameMsgBox";

    /** Where a box's answer goes: the button's index and, for an input box, the text. */
    public interface Answer {
        void answered(int buttonIndex, String text);
    }

    private record Scripted(int button, String text) {}

    /** A box showing until the script answers it: what it shows, and where its answer goes. */
    public record Shown(String title, String message, List<String> buttons, boolean input, Answer answer) {}

    private final List<String> buttons = new ArrayList<>();
    private final Deque<Scripted> scripted = new ArrayDeque<>();
    private final Deque<Shown> held = new ArrayDeque<>();   // the top box first
    private final String defaultInputText;
    private boolean heldForScript;                          // set once a play script plays

    MessageBoxes(HostSettings settings) {
        for (int button : settings.messageBoxAnswers()) scripted.add(new Scripted(button, null));
        defaultInputText = settings.inputBoxText();
    }

    /** A headless answer for a box to come: the button's index and, for an input box, its text (null: the default). */
    public synchronized void queueAnswer(int buttonIndex, String text) {
        scripted.add(new Scripted(buttonIndex, text));
    }

    public synchronized void reset() {
        buttons.clear();
    }

    public synchronized void addButton(String text) {
        buttons.add(text == null ? "" : text);
    }

    /** From now on (a play script plays) boxes that no queued answer decides wait for {@link #answerShowing}. */
    public synchronized void holdForScript() {
        heldForScript = true;
    }

    /** The box showing on top, or null when none waits for the script. */
    public synchronized Shown showing() {
        return held.peekFirst();
    }

    /**
     * Presses the button of the box showing on top; its answer (with the settings' input text
     * for an input box) goes back through the callback queue. Answers null when done, else
     * what stood in the way.
     */
    public String answerShowing(int button) {
        Shown box;
        synchronized (this) {
            box = held.peekFirst();
            if (box == null) return "no message box is showing";
            if (button >= box.buttons().size())
                return "the message box \"" + box.title() + "\" has " + box.buttons().size() + " button(s): "
                        + String.join(", ", numbered(box.buttons()));
            held.pollFirst();
        }
        box.answer().answered(button, box.input() ? defaultInputText : "");
        return null;
    }

    public void show(boolean input, String title, String message, Answer answer) {
        String[] labels;
        boolean scriptPlays;
        synchronized (this) {
            labels = buttons.toArray(new String[0]);
            scriptPlays = heldForScript;
            if (scriptPlays && labels.length > 0 && scripted.isEmpty()) {
                held.addFirst(new Shown(title == null ? "" : title, message == null ? "" : message, List.of(labels), input,
                        answer));
                return;
            }
        }
        if (!scriptPlays && HostRuntime.current().windowed() && !GraphicsEnvironment.isHeadless()) {
            SwingUtilities.invokeLater(() -> showDialog(input, title, message, labels, answer));
        } else {
            answerHeadless(input, labels, answer);
        }
    }

    private void answerHeadless(boolean input, String[] labels, Answer answer) {
        if (labels.length == 0) {
            HostLog.warn(TAG, "a box without buttons is answered -1");
            answer.answered(-1, input ? defaultInputText : "");
            return;
        }
        Scripted next;
        synchronized (this) {
            next = scripted.poll();
        }
        int button = next == null ? 0 : next.button();
        if (button >= labels.length) {
            HostLog.warn(TAG, "the scripted answer " + button + " is not a button of this box (it has "
                    + labels.length + "); the first button is pressed");
            button = 0;
        }
        String text = next != null && next.text() != null ? next.text() : defaultInputText;
        answer.answered(button, input ? text : "");
    }

    private static List<String> numbered(List<String> labels) {
        List<String> named = new ArrayList<>();
        for (int i = 0; i < labels.size(); i++) named.add(i + " \"" + labels.get(i) + "\"");
        return named;
    }

    // On the Swing thread; the answer is queued for the engine thread. The dialog is drawn as
    // screenshots draw the box (DialogPainter), fitted to a phone-shaped area of the screen;
    // only a press on one of its buttons closes it. An input box adds a text field below.
    private static void showDialog(boolean input, String title, String message, String[] labels, Answer answer) {
        JDialog dialog = new JDialog((java.awt.Frame) null, title == null ? "" : title, false);
        dialog.setDefaultCloseOperation(WindowConstants.DO_NOTHING_ON_CLOSE);
        List<String> buttons = labels.length == 0 ? List.of("OK") : List.of(labels);
        JTextField field = new JTextField(20);
        BoxView view = new BoxView(title, message, buttons, pressed -> {
            dialog.dispose();
            answer.answered(labels.length == 0 ? -1 : pressed, input ? field.getText() : "");
        });
        dialog.getContentPane().add(view, BorderLayout.CENTER);
        if (input) dialog.getContentPane().add(field, BorderLayout.SOUTH);
        Rectangle screen = dialog.getGraphicsConfiguration().getBounds();
        int height = Math.min(screen.height * 2 / 3, 720);
        view.setPreferredSize(new Dimension(height * 9 / 16, height));
        dialog.pack();
        dialog.setLocationRelativeTo(null);
        dialog.setVisible(true);
    }

    /** The box as DialogPainter draws it; a click on a button's place presses it. */
    private static final class BoxView extends JComponent {
        private static final long serialVersionUID = 1L;
        private final String title;
        private final String message;
        private final List<String> buttons;
        private Rectangle[] places = new Rectangle[0];

        BoxView(String title, String message, List<String> buttons, IntConsumer pressed) {
            this.title = title;
            this.message = message;
            this.buttons = buttons;
            addMouseListener(new MouseAdapter() {
                @Override
                public void mouseClicked(MouseEvent event) {
                    for (int i = 0; i < places.length; i++)
                        if (places[i].contains(event.getPoint())) pressed.accept(i);
                }
            });
        }

        @Override
        protected void paintComponent(Graphics graphics) {
            Graphics2D g = (Graphics2D) graphics.create();
            g.setColor(Color.WHITE);
            g.fillRect(0, 0, getWidth(), getHeight());
            places = DialogPainter.paintBox(g, getWidth(), getHeight(), title, message, buttons);
            g.dispose();
        }
    }
}
