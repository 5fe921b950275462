package kr.co.nuvolk;

import kr.co.nuvolk.host.HostCallbacks;
import kr.co.nuvolk.host.HostRecorder;
import kr.co.nuvolk.host.HostRuntime;
import kr.co.nuvolk.host.MessageBoxes;

/**
 * Message boxes and input boxes: {@code reset}, {@code addBtn} per button, then
 * {@code showMsgBox} or {@code showMsgInputBox}. In a window the box is a dialog; headless
 * the play's answers decide (see MessageBoxes). The answer reaches the core once, with the
 * box's sequence id, on the engine thread.
 */
public final class ZoGameMsgBox {
    private static final String NAME = "ZoGameMsgBox.";

    private ZoGameMsgBox() {}

    public static void reset() {
        HostRecorder.run(NAME + "reset", () -> boxes().reset());
    }

    public static void addBtn(String text) {
        HostRecorder.run(NAME + "addBtn", () -> boxes().addButton(text), text);
    }

    public static void showMsgBox(String title, String message, int seqId, int msgBoxId) {
        HostRecorder.run(NAME + "showMsgBox", () -> boxes().show(false, title, message, (button, text) ->
                HostCallbacks.post("ZoGameMsgBox.onZoGameMsgBoxResult", () -> onZoGameMsgBoxResult(seqId, button),
                        seqId, button)), title, message, seqId, msgBoxId);
    }

    public static void showMsgInputBox(String title, String message, int seqId, int msgBoxId) {
        HostRecorder.run(NAME + "showMsgInputBox", () -> boxes().show(true, title, message, (button, text) ->
                HostCallbacks.post("ZoGameMsgBox.onZoGameMsgInputBoxResult",
                        () -> onZoGameMsgInputBoxResult(seqId, button, text), seqId, button, text)),
                title, message, seqId, msgBoxId);
    }

    private static MessageBoxes boxes() {
        return HostRuntime.current().messageBoxes();
    }

    // The core's callbacks, delivered through the callback queue.
    private static native void onZoGameMsgBoxResult(int seqId, int buttonIndex);

    private static native void onZoGameMsgInputBoxResult(int seqId, int buttonIndex, String text);
}
