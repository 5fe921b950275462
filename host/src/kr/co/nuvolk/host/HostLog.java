package kr.co.nuvolk.host;

/**
 * The host's diagnostic lines: "I/tag: message" or "W/tag: message" on standard error, as
 * the core writes its own, and into the recording when one is made. A line about a file or
 * an address names it.
 */
public final class HostLog {
    private HostLog() {}

    public static void info(String tag, String message) {
        line('I', tag, message);
    }

    public static void warn(String tag, String message) {
        line('W', tag, message);
    }

    private static void line(char priority, String tag, String message) {
        String line = priority + "/" + tag + ": " + message;
        System.err.println(line);
        HostRecorder.note(line);
    }
}
