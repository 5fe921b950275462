package kr.co.nuvolk.desktop;

import java.lang.management.ManagementFactory;
import java.time.Instant;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The start-up figures of the stats file: the time and the frames from the entry of the core's
 * first native init to the end of the first frame the start scene draws (the first frame with a
 * running scene and a draw call), how much of that time was spent inside the core's calls and
 * how much on the host's side, and what came before the native init: the JVM's own start and
 * the host's set-up (libraries, surface).
 */
final class StartupFigures {
    private final long hostLoadedNanos;        // System.nanoTime() when the host's class was loaded
    private final Instant hostLoadedAt;        // the same moment on the wall clock
    private long initEntryNanos = -1;          // the first native init's entry; -1 before it
    private long coreNanos;                    // inside nativeInit and the frames until the start frame
    private int frames;                        // frames drawn since the first native init, to the start frame
    private long startupNanos = -1;            // first native init to the start frame's end; -1 until reached

    StartupFigures(long hostLoadedNanos, Instant hostLoadedAt) {
        this.hostLoadedNanos = hostLoadedNanos;
        this.hostLoadedAt = hostLoadedAt;
    }

    boolean reached() {
        return startupNanos >= 0;
    }

    /** A native init ran from {@code startNanos} to {@code endNanos}. */
    void initCalled(long startNanos, long endNanos) {
        if (reached()) return;
        if (initEntryNanos < 0) initEntryNanos = startNanos;
        coreNanos += endNanos - startNanos;
    }

    /** A frame ran in the core from {@code startNanos} to {@code endNanos}; {@code startSceneDrew} when it is the start frame. */
    void frameDrawn(long startNanos, long endNanos, boolean startSceneDrew) {
        if (reached() || initEntryNanos < 0) return;
        frames++;
        coreNanos += endNanos - startNanos;
        if (startSceneDrew) startupNanos = endNanos - initEntryNanos;
    }

    /** The start-up line's members; null when the start scene never drew. */
    Map<String, Object> toJson() {
        if (!reached()) return null;
        Map<String, Object> figures = new LinkedHashMap<>();
        figures.put("ms", millis(startupNanos));
        figures.put("frames", frames);
        figures.put("coreMs", millis(coreNanos));
        figures.put("hostMs", millis(startupNanos - coreNanos));
        figures.put("beforeInitMs", millis(initEntryNanos - hostLoadedNanos));
        // The JVM notes its own start (to the millisecond); asked only now, as its classes take a while to load.
        figures.put("jvmStartMs", hostLoadedAt.toEpochMilli() - ManagementFactory.getRuntimeMXBean().getStartTime());
        return figures;
    }

    static double millis(long nanos) {
        return Math.round(nanos / 1000.0) / 1000.0;
    }
}
