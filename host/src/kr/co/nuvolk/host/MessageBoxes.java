package kr.co.nuvolk.host;

import java.awt.GraphicsEnvironment;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.List;
import javax.swing.BoxLayout;
import javax.swing.JDialog;
import javax.swing.JLabel;
import javax.swing.JOptionPane;
import javax.swing.JPanel;
import javax.swing.JTextField;
import javax.swing.SwingUtilities;
import javax.swing.WindowConstants;

/**
 * The message boxes behind ZoGameMsgBox.
 *
 * <p>A box is built by {@code reset}, one {@code addButton} per button, then {@code show}.
 * In a window it is a real dialog, closed only by one of its buttons; headless, the play's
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

    // On the Swing thread; the answer is queued for the engine thread.
    private static void showDialog(boolean input, String title, String message, String[] labels, Answer answer) {
        JPanel content = new JPanel();
        content.setLayout(new BoxLayout(content, BoxLayout.Y_AXIS));
        content.add(new JLabel(message == null ? "" : message));
        JTextField field = new JTextField(20);
        if (input) content.add(field);
        Object[] options = labels.length == 0 ? new Object[] {"OK"} : labels;
        JOptionPane pane = new JOptionPane(content, JOptionPane.PLAIN_MESSAGE, JOptionPane.DEFAULT_OPTION, null,
                options, options[0]);
        JDialog dialog = pane.createDialog(title == null ? "" : title);
        dialog.setDefaultCloseOperation(WindowConstants.DO_NOTHING_ON_CLOSE);
        dialog.setVisible(true);   // modal on the Swing thread only; the engine keeps drawing
        int pressed = -1;
        for (int i = 0; i < labels.length; i++)
            if (labels[i] == pane.getValue()) pressed = i;   // the very option object: two buttons may read alike
        dialog.dispose();
        answer.answered(pressed, input ? field.getText() : "");
    }
}
