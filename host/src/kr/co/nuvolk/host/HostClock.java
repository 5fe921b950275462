package kr.co.nuvolk.host;

import java.util.function.LongSupplier;

/**
 * The wall clock the host's answers read (the time since 1970, the local time of a saved
 * picture's name). A scripted run puts the script's clock in its place, the wall time at the first
 * script's start plus the time the scripts have played, so a script's "wait 2.5s" between two
 * back presses or "wait 61s" in the background means the same on any machine.
 *
 * <p>Thread-safe: read from any thread; set by the engine thread before a script plays.
 */
public final class HostClock {
    private static volatile LongSupplier millis = System::currentTimeMillis;

    private HostClock() {}

    /** Milliseconds since 1970 by the clock in use. */
    public static long currentMillis() {
        return millis.getAsLong();
    }

    /** Puts a clock in place of the wall clock (null: the wall clock again). */
    public static void use(LongSupplier clock) {
        millis = clock == null ? System::currentTimeMillis : clock;
    }
}
