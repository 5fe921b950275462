package kr.co.nuvolk.desktop;

/**
 * The clock of a scripted run: while a play script plays, the app's millisecond clock
 * answers the time the script has played (frames of 1/60 s), not the wall clock, so a
 * scripted finger moves at the same speed, and glides as far, on any machine however fast
 * it draws. Before each scripted frame the engine's workers (image decodes, the saved
 * picture's write) finish what they were given, as a phone's would within the frame's
 * real time: a script's wait after the save tap sees the toast and the ending on any
 * machine, and the frames' stats leave the wait out. Called on the engine thread, between
 * frames.
 */
public final class ScriptClock {
    /** The longest a frame waits for the engine's workers; a stuck worker does not stop the script. */
    static final double LONGEST_WORKER_WAIT_SECONDS = 5.0;

    private ScriptClock() {}

    /** The script has played {@code frames} frames (in the background too). */
    public static void played(long frames) {
        nativeSet(frames * 1000 / PlayScript.FRAMES_PER_SECOND);
        if (!nativeAwaitWorkers(LONGEST_WORKER_WAIT_SECONDS))
            System.out.println("host: the engine's workers were still busy after " + LONGEST_WORKER_WAIT_SECONDS
                    + " s; the script goes on");
    }

    private static native void nativeSet(long milliseconds);

    /** Whether the engine's workers finished what they were given within {@code seconds}. */
    private static native boolean nativeAwaitWorkers(double seconds);
}
