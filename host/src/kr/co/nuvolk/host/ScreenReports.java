package kr.co.nuvolk.host;

/**
 * What the core tells the host of its screens: the layout file of the screen showing now
 * ("screen_layout", which the desktop names in the window's title) and a start screen it
 * refused ("start_refused": the environment key and the problem, a tab between them).
 *
 * <p>Threading: the core's messages arrive on the engine thread; the launcher reads them there.
 */
public final class ScreenReports {
    /** A start screen the core refused: the environment key it names and why. */
    public record Refusal(String key, String problem) {}

    private static String layout;          // the screen's layout file; null until the first screen says it
    private static boolean layoutChanged;  // a new layout was told since the last takeLayoutChange
    private static Refusal refusal;        // null unless the start screen was refused

    private ScreenReports() {}

    public static synchronized void layoutShown(String file) {
        if (file == null || file.equals(layout)) return;
        layout = file;
        layoutChanged = true;
    }

    /** The layout file told since the last call, or null when it did not change. */
    public static synchronized String takeLayoutChange() {
        if (!layoutChanged) return null;
        layoutChanged = false;
        return layout;
    }

    /** The layout file of the screen showing now; null before the first screen told it. */
    public static synchronized String layout() {
        return layout;
    }

    /** Reads "key\tproblem"; a text without a tab is all problem. */
    public static synchronized void startRefused(String message) {
        String text = message == null ? "" : message;
        int tab = text.indexOf('\t');
        refusal = tab < 0 ? new Refusal("", text) : new Refusal(text.substring(0, tab), text.substring(tab + 1));
    }

    /** The refusal of the start screen, or null. */
    public static synchronized Refusal refusal() {
        return refusal;
    }
}
