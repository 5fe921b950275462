package kr.co.nuvolk.desktop;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The figures of one stretch of frames in the stats file: a visit of a scene, a marked
 * stretch, or the whole run. It keeps every frame's times, to take their median and 95th
 * percentile at the end, and the largest of the per-frame counters.
 *
 * <p>The median of an even number of frames is the mean of the middle two; the 95th
 * percentile is the nearest rank (the smallest time at least 95 % of the frames do not exceed).
 */
final class StretchSummary {
    /**
     * What one frame adds to a stretch: its touch calls' time, and the times up to the end of the
     * core's call, of glFinish (-1 when the frame was not timed to it) and of the present, each
     * with the touch calls.
     */
    record Frame(long touchMicros, long callMicros, long finishMicros, long presentMicros, long drawCalls, long pixelsShaded, long peakTextureBytes,
            long liveObjects) {}

    private final String kind;                                    // "scene", "mark" or "run"
    private final String name;                                    // the scene's class or the mark; null for the run
    private final int firstFrame;                                 // the number of the stretch's first frame
    private final List<Long> callMicros = new ArrayList<>();      // per frame, in order
    private final List<Long> finishMicros = new ArrayList<>();    // per frame timed to glFinish, in order
    private final List<Long> presentMicros = new ArrayList<>();   // per frame, in order
    private final List<Long> touchMicros = new ArrayList<>();     // per frame, in order
    private long pixelsShadedMax;                                 // the most in one frame; 0 before a frame
    private long drawCallsMax;                                    // the most in one frame; 0 before a frame
    private long peakTextureBytes;                                // the most alive at once; 0 before a frame
    private long liveObjectsAtEntry = -1;                         // after the first frame; -1 before it
    private long liveObjectsAtExit = -1;                          // after the last frame so far; -1 before one

    StretchSummary(String kind, String name, int firstFrame) {
        this.kind = kind;
        this.name = name;
        this.firstFrame = firstFrame;
    }

    void add(Frame frame) {
        callMicros.add(frame.callMicros());
        if (frame.finishMicros() >= 0) finishMicros.add(frame.finishMicros());
        presentMicros.add(frame.presentMicros());
        touchMicros.add(frame.touchMicros());
        pixelsShadedMax = Math.max(pixelsShadedMax, frame.pixelsShaded());
        drawCallsMax = Math.max(drawCallsMax, frame.drawCalls());
        peakTextureBytes = Math.max(peakTextureBytes, frame.peakTextureBytes());
        if (liveObjectsAtEntry < 0) liveObjectsAtEntry = frame.liveObjects();
        liveObjectsAtExit = frame.liveObjects();
    }

    /** The summary line's members; the figures are null for a stretch without frames. */
    Map<String, Object> toJson(long surfacePixels) {
        boolean empty = callMicros.isEmpty();
        Map<String, Object> line = new LinkedHashMap<>();
        line.put("summary", kind);
        if (name != null) line.put("name", name);
        line.put("firstFrame", firstFrame);
        line.put("frames", callMicros.size());
        line.put("callMs", percentiles(callMicros));
        line.put("finishMs", percentiles(finishMicros));
        line.put("presentMs", percentiles(presentMicros));
        line.put("touchMs", percentiles(touchMicros));
        long presentSum = presentMicros.stream().mapToLong(Long::longValue).sum();
        long touchSum = touchMicros.stream().mapToLong(Long::longValue).sum();
        line.put("touchShare", presentSum == 0 ? null : Math.round(touchSum * 10000.0 / presentSum) / 10000.0);
        line.put("overdrawMax", empty ? null : Math.round(pixelsShadedMax * 10000.0 / surfacePixels) / 10000.0);
        line.put("drawCallsMax", empty ? null : drawCallsMax);
        line.put("peakTextureBytes", empty ? null : peakTextureBytes);
        line.put("liveObjectsAtEntry", empty ? null : liveObjectsAtEntry);
        line.put("liveObjectsAtExit", empty ? null : liveObjectsAtExit);
        return line;
    }

    // {"median": ms, "p95": ms}, or null without times.
    private static Map<String, Object> percentiles(List<Long> micros) {
        if (micros.isEmpty()) return null;
        long[] sorted = micros.stream().mapToLong(Long::longValue).toArray();
        Arrays.sort(sorted);
        int n = sorted.length;
        double median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
        long p95 = sorted[(int) Math.ceil(0.95 * n) - 1];
        Map<String, Object> figures = new LinkedHashMap<>();
        figures.put("median", median / 1000);
        figures.put("p95", p95 / 1000.0);
        return figures;
    }
}
