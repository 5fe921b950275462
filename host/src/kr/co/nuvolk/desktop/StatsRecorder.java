package kr.co.nuvolk.desktop;

import java.io.BufferedWriter;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Instant;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import kr.co.nuvolk.host.Json;

/**
 * The host's stats file ({@code --stats FILE}): JSON lines, written as the app runs.
 *
 * <p>First a "surface" line (the surface's size, whether frames are timed to glFinish); then
 * one "frame" line per frame drawn: its number, the app's time after it, the wall time of what
 * the app did for it between two presents (the touch calls since the last frame, then the
 * core's frame call; up to glFinish with {@code --stats-finish}, else null; up to the end of the
 * present), the touch calls' share of it, the core's counters ({@link CoreCounters}), the running scene's class and the mark the frame is
 * in. When the host stops: a "startup" line ({@link StartupFigures}), then a "summary" line
 * per scene visit and per marked stretch, in the order they began, and one for the whole run
 * ({@link StretchSummary}). docs/performance.md shows the lines and how to read them.
 *
 * <p>A mark ({@code mark NAME} in a play script) starts a stretch at the next frame that lasts
 * to the next mark or the end. Timing is taken around the core's call only: reading the
 * counters and writing the line come after it. A write that fails stops the writing and is
 * reported by {@link #close}.
 *
 * <pre>
 *   StatsRecorder stats = StatsRecorder.create(options, loadedNanos, loadedAt);   // UsageError for a bad path
 *   ... stats.frameDrawn(dt, touchNanos, start, called, finished, presented); ... stats.mark("stroke"); ...
 *   stats.close();
 * </pre>
 */
public final class StatsRecorder {
    private final Path file;
    private final BufferedWriter writer;           // owned; closed by close()
    private final long surfacePixels;              // width x height, for overdraw
    private final StartupFigures startup;
    private final long[] counters = new long[CoreCounters.COUNT];   // the last frame's, reused
    private final List<StretchSummary> stretches = new ArrayList<>();   // scene visits and marks, in the order they began
    private final StretchSummary run = new StretchSummary("run", null, 1);
    private StretchSummary sceneVisit;             // the running scene's visit; null while none runs
    private StretchSummary markedStretch;          // the stretch of the last mark; null before the first
    private String markName;                       // the last mark's name; null before the first
    private long sceneAddress;                     // the scene object running at the last frame; 0 for none
    private String sceneName;                      // its class; null for none
    private int frame;                             // frames drawn so far
    private double appSeconds;                     // the app's time: the sum of the frames' steps
    private IOException failure;                   // the first failed write; null while all went well
    private boolean closed;

    private StatsRecorder(Path file, BufferedWriter writer, HostOptions options, StartupFigures startup) {
        this.file = file;
        this.writer = writer;
        this.surfacePixels = (long) options.width() * options.height();
        this.startup = startup;
    }

    /**
     * Opens the options' stats file for writing (replacing one that is there) and writes its
     * surface line. A path that cannot be written is a usage error naming it.
     */
    public static StatsRecorder create(HostOptions options, long hostLoadedNanos, Instant hostLoadedAt)
            throws HostOptions.UsageError {
        Path file = options.stats();
        BufferedWriter writer;
        try {
            writer = Files.newBufferedWriter(file, StandardCharsets.UTF_8);
        } catch (IOException e) {
            throw new HostOptions.UsageError("--stats " + file + ": cannot write the stats file: " + whyNotWritable(file, e));
        }
        StatsRecorder stats = new StatsRecorder(file, writer, options, new StartupFigures(hostLoadedNanos, hostLoadedAt));
        Map<String, Object> surface = new LinkedHashMap<>();
        surface.put("width", options.width());
        surface.put("height", options.height());
        Map<String, Object> line = new LinkedHashMap<>();
        line.put("surface", surface);
        line.put("finishTimed", options.statsFinish());
        line.put("rendererThreads", System.getenv("LP_NUM_THREADS"));
        stats.write(line);
        return stats;
    }

    public Path file() {
        return file;
    }

    /** A native init ran from {@code startNanos} to {@code endNanos} (System.nanoTime()). */
    public void initCalled(long startNanos, long endNanos) {
        startup.initCalled(startNanos, endNanos);
    }

    /**
     * The core drew a frame of {@code dt} seconds: its call ran from {@code startNanos} to
     * {@code calledNanos}, and GL finished at {@code finishedNanos} (-1 when not timed).
     */
    public void frameDrawn(float dt, long touchNanos, long startNanos, long calledNanos, long finishedNanos,
            long presentedNanos) {
        frame++;
        appSeconds += dt;
        CoreCounters.readLastFrame(counters);
        followRunningScene();
        long touchMicros = micros(touchNanos);
        long callMicros = micros(touchNanos + calledNanos - startNanos);
        long finishMicros = finishedNanos < 0 ? -1 : micros(touchNanos + finishedNanos - startNanos);
        long presentMicros = micros(touchNanos + presentedNanos - startNanos);
        StretchSummary.Frame figures = new StretchSummary.Frame(touchMicros, callMicros, finishMicros, presentMicros,
                counters[CoreCounters.DRAW_CALLS], counters[CoreCounters.PIXELS_SHADED],
                counters[CoreCounters.PEAK_TEXTURE_BYTES], counters[CoreCounters.LIVE_OBJECTS]);
        run.add(figures);
        if (sceneVisit != null) sceneVisit.add(figures);
        if (markedStretch != null) markedStretch.add(figures);
        boolean startFrame = sceneAddress != 0 && counters[CoreCounters.DRAW_CALLS] > 0;
        startup.frameDrawn(startNanos, finishedNanos < 0 ? calledNanos : finishedNanos, startFrame);
        write(frameLine(touchMicros, callMicros, finishMicros, presentMicros));
    }

    /** Starts the stretch called {@code name} at the next frame; the previous one ends here. */
    public void mark(String name) {
        markName = name;
        markedStretch = new StretchSummary("mark", name, frame + 1);
        stretches.add(markedStretch);
    }

    /** Writes the start-up and summary lines and closes the file; an IOException when any write failed. */
    public void close() throws IOException {
        if (closed) return;
        closed = true;
        Map<String, Object> startupLine = new LinkedHashMap<>();
        startupLine.put("startup", startup.toJson());
        write(startupLine);
        for (StretchSummary stretch : stretches) write(stretch.toJson(surfacePixels));
        write(run.toJson(surfacePixels));
        try {
            writer.close();
        } catch (IOException e) {
            if (failure == null) failure = e;
        }
        if (failure != null) throw new IOException("could not write the stats file " + file + ": " + failure.getMessage(), failure);
    }

    // A new scene object running starts a visit; the class is asked only then.
    private void followRunningScene() {
        long address = HostProbe.runningSceneAddress();
        if (address == sceneAddress) return;
        sceneAddress = address;
        sceneName = address != 0 ? HostProbe.runningSceneClass() : null;
        sceneVisit = address != 0 ? new StretchSummary("scene", sceneName, frame) : null;
        if (sceneVisit != null) stretches.add(sceneVisit);
    }

    private Map<String, Object> frameLine(long touchMicros, long callMicros, long finishMicros, long presentMicros) {
        Map<String, Object> line = new LinkedHashMap<>();
        line.put("frame", frame);
        line.put("appTime", Math.round(appSeconds * 1e6) / 1e6);
        line.put("callMs", callMicros / 1000.0);
        line.put("finishMs", finishMicros < 0 ? null : finishMicros / 1000.0);
        line.put("presentMs", presentMicros / 1000.0);
        line.put("touchMs", touchMicros / 1000.0);
        for (int i = 0; i < CoreCounters.COUNT; i++) line.put(CoreCounters.NAMES[i], counters[i]);
        line.put("scene", sceneName);
        line.put("mark", markName);
        return line;
    }

    private void write(Map<String, Object> line) {
        if (failure != null) return;
        try {
            writer.write(Json.write(line));
            writer.newLine();
        } catch (IOException e) {
            failure = e;
        }
    }

    private static long micros(long nanos) {
        return Math.round(nanos / 1000.0);
    }

    private static String whyNotWritable(Path file, IOException e) {
        Path folder = file.toAbsolutePath().getParent();
        if (Files.isDirectory(file)) return "it is a folder";
        if (folder != null && !Files.isDirectory(folder)) return "the folder " + folder + " does not exist";
        if (e instanceof AccessDeniedException) return "permission denied";
        return e.getMessage();
    }
}
