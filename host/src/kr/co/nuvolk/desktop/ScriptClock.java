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
 *
 * <p>While a change of scene waits for the new scene's images (decoded on a worker, a real
 * time that differs from run to run), the clock is held: the host draws frames that let none
 * of the app's time pass, so the new scene comes in at the same frame of the script on any
 * machine, as when the scene was made at the tap.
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

    /** Whether a change of scene holds the clock now: the next frame is drawn without time passing. */
    public static boolean isHeld() {
        return nativeHeldForSceneChange();
    }

    private static native void nativeSet(long milliseconds);

    private static native boolean nativeHeldForSceneChange();

    /** Whether the engine's workers finished what they were given within {@code seconds}. */
    private static native boolean nativeAwaitWorkers(double seconds);
}
