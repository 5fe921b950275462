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
 * <p>Building and showing happen on the engine thread; answers may be queued from any thread.
 */
public final class MessageBoxes {
    private static final String TAG = "ZoGameMsgBox";

    /** Where a box's answer goes: the button's index and, for an input box, the text. */
    public interface Answer {
        void answered(int buttonIndex, String text);
    }

    private record Scripted(int button, String text) {}

    private final List<String> buttons = new ArrayList<>();
    private final Deque<Scripted> scripted = new ArrayDeque<>();
    private final String defaultInputText;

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

    public void show(boolean input, String title, String message, Answer answer) {
        String[] labels;
        synchronized (this) {
            labels = buttons.toArray(new String[0]);
        }
        if (HostRuntime.current().windowed() && !GraphicsEnvironment.isHeadless()) {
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
