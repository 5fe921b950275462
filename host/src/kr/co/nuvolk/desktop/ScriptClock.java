package kr.co.nuvolk.desktop;

/**
 * The clock of a scripted run: while a play script plays, the app's millisecond clock
 * answers the time the script has played (frames of 1/60 s), not the wall clock, so a
 * scripted finger moves at the same speed, and glides as far, on any machine however fast
 * it draws. Called on the engine thread, between frames.
 */
public final class ScriptClock {
    private ScriptClock() {}

    /** The script has played {@code frames} frames (in the background too). */
    public static void played(long frames) {
        nativeSet(frames * 1000 / PlayScript.FRAMES_PER_SECOND);
    }

    private static native void nativeSet(long milliseconds);
}
