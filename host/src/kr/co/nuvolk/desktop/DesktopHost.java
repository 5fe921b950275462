package kr.co.nuvolk.desktop;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Instant;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.locks.LockSupport;
import kr.co.nuvolk.engine.EngineRenderer;
import kr.co.nuvolk.host.HostCallbacks;
import kr.co.nuvolk.host.HostClock;
import kr.co.nuvolk.host.HostRuntime;
import kr.co.nuvolk.host.MessageBoxes;
import kr.co.nuvolk.host.ScreenReports;
import kr.co.nuvolk.host.Toasts;

/**
 * The desktop host: runs the app's core library the way a phone's GL renderer does.
 *
 * <p>It loads the core and the desktop helper, hands the core the screen density, the
 * writable folder, the asset root and the preferred locales, opens a window or a headless
 * surface, makes its GL context current on this thread, and calls {@code nativeInit} with the
 * environment JSON. Then it runs frames: in a window at 60 frames a second of real time until
 * the window closes or the app ends, passing on mouse and finger touches, the back and menu
 * keys, the mouse wheel, the window going to the background and back (minimised and restored:
 * the focus going to a dialog or another window is no background) and the window's new sizes,
 * which the app sees as a phone's new surface size; or it plays a script (a play script,
 * or "--frames n": n frames and a screenshot). A script's frames are 1/60 s each; headless
 * they never wait, in a window they keep to real time. While a script plays the window only
 * shows it: the person's input is not passed on, closing the window stops it.
 *
 * <p>With {@code --stats FILE} every frame is timed and counted into a stats file
 * ({@link StatsRecorder}), written to the end when the host stops.
 *
 * <p>While the app is in the background no frames are drawn, as on a phone.
 *
 * <p>Before the process ends the host waits, at most 2 s, for the child's kept work to be
 * written; a closed window sends the app to the background first ({@link #beforeExit}). Then,
 * whatever ended the run, it ends the core on this thread while the surface is current
 * ({@link #close}), so nothing of the core is left running or used as the process exits.
 *
 * <p>While a script plays, the app's message boxes wait for the script's {@code answer}, and
 * a screenshot shows the box waiting and the toast showing drawn over the app's picture.
 *
 * <p>The window's title names the layout file of the screen showing (the core tells it,
 * "screen_layout"). With {@code --watch} the content pack's sources are watched: a change
 * builds the pack again ({@link ContentWatch}) and reloads the running screen from it
 * ({@link ContentReload}); a pack step or a reload that fails is shown as a toast and on
 * standard error, and the screen stays as it was.
 *
 * <p>Exit codes: 0 done, 1 the run failed, 2 bad options or script (or a start screen the
 * app refused: a picture, draw menu or tool it does not have), 3 the surface could not
 * be opened (no display, no GL), 4 a script's expectation failed (a node it names is not on
 * the screen).
 *
 * <pre>
 *   java -jar build/host/colouring_host.jar                        (a window)
 *   java -jar build/host/colouring_host.jar --headless --script assets/play/sample.play
 * </pre>
 */
public final class DesktopHost {
    public static final int EXIT_OK = 0;
    public static final int EXIT_FAILED = 1;
    public static final int EXIT_USAGE = 2;
    public static final int EXIT_NO_SURFACE = 3;
    public static final int EXIT_EXPECTATION_FAILED = 4;

    private static final float SCRIPT_FRAME_SECONDS = 1f / PlayScript.FRAMES_PER_SECOND;
    private static final long LONGEST_HELD_CLOCK_NANOS = 5_000_000_000L;
    private static final long FRAME_NANOS = TimeUnit.SECONDS.toNanos(1) / PlayScript.FRAMES_PER_SECOND;
    // After a stall (a debugger, a slow disk) the app takes one long step, not a jump.
    private static final float LONGEST_FRAME_SECONDS = 0.25f;
    private static final long BACKGROUND_POLL_NANOS = TimeUnit.MILLISECONDS.toNanos(50);
    /** The window's title before the screen's layout file: the app's name. */
    public static final String APP_NAME = "Colouring Book";
    private static final String MORE_APPS_PAGE = "the more-apps page";

    /** The host could not set the app up; the message says what failed. */
    public static final class HostFailure extends Exception {
        private static final long serialVersionUID = 1L;

        HostFailure(String reason) {
            super(reason);
        }
    }

    // When the host's class was loaded: the start-up figures count the JVM's start up to here.
    private static final long LOADED_NANOS = System.nanoTime();
    private static final Instant LOADED_AT = Instant.now();

    private static boolean librariesLoaded;

    private final HostOptions options;
    private final StatsRecorder stats;   // owned; null without --stats
    private long touchNanos;             // the touch calls' wall time since the last frame; 0 at first
    private final List<Path> screenshots = new ArrayList<>();
    private final Map<Integer, List<float[]>> touchPaths = new HashMap<>();   // surface pixels of each finger's line's targets
    private boolean inBackground;
    private boolean windowClosed;
    private volatile long scriptFramesPlayed;   // frames a script has played, in the background too: its clock
    private long scriptClockOrigin;             // the wall time (ms since 1970) the script clock counts from; 0: none yet
    private boolean moreAppsShown;   // --moreapps: the more-apps scene was put over the running scene
    private int surfaceWidth;        // pixels; the options' size until the surface is resized
    private int surfaceHeight;
    private long nextFrameNanos;   // when a paced frame may start
    private ContentWatch watch;    // --watch: the content pack's sources; null without it
    private int reloads;           // rebuilds after a change, good or not
    private int reloadsAwaited;    // reloads the script's wait-reloads have waited for, one each
    private String title = APP_NAME;   // the window's title (kept headless too)

    private DesktopHost(HostOptions options, StatsRecorder stats) {
        this.options = options;
        this.stats = stats;
        this.surfaceWidth = options.width();
        this.surfaceHeight = options.height();
    }

    public static void main(String[] args) {
        System.exit(run(args));
    }

    /** Runs the host with these options; answers the exit code. */
    public static int run(String... args) {
        HostOptions options;
        PlayScript script;
        StatsRecorder stats;
        try {
            options = HostOptions.parse(args);
            if (options.help()) {
                System.out.println(HostOptions.USAGE);
                return EXIT_OK;
            }
            script = scriptOf(options);
            if (options.headless() && script == null)
                throw new HostOptions.UsageError("a headless run needs --script file or --frames n: no one could use it otherwise");
            if (script != null && !options.watch()
                    && script.steps().stream().anyMatch(step -> step.action() == PlayScript.Action.WAIT_RELOAD))
                throw new HostOptions.UsageError(options.script() + " waits for reloads (wait-reload): it needs --watch");
            stats = options.stats() != null ? StatsRecorder.create(options, LOADED_NANOS, LOADED_AT) : null;
        } catch (HostOptions.UsageError e) {
            System.err.println("host: " + e.getMessage() + " (--help lists the options)");
            return EXIT_USAGE;
        } catch (PlayScript.ScriptError e) {
            System.err.println(e.getMessage());
            return EXIT_USAGE;
        }

        DesktopHost host;
        try {
            host = open(options, stats);
        } catch (DesktopSurface.Failure e) {
            System.err.println("host: " + e.getMessage());
            closeQuietly(stats);
            return EXIT_NO_SURFACE;
        } catch (HostFailure e) {
            System.err.println("host: " + e.getMessage());
            closeQuietly(stats);
            return EXIT_FAILED;
        } catch (HostOptions.UsageError e) {
            System.err.println("host: " + e.getMessage() + " (--help lists the options)");
            DesktopSurface.close();
            closeQuietly(stats);
            return EXIT_USAGE;
        }
        try {
            if (script != null) host.play(script);
            else host.runInteractive();
            host.beforeExit();
            host.reportScreenshots();
            host.closeStats();
            return EXIT_OK;
        } catch (DesktopSurface.Failure | HostFailure e) {
            System.err.println("host: " + e.getMessage());
            return EXIT_FAILED;
        } catch (PlayScript.ExpectationFailed e) {
            System.err.println(e.getMessage());
            return EXIT_EXPECTATION_FAILED;
        } finally {
            host.close();
        }
    }

    /**
     * Sets the app up on a new surface and launches it. One host at a time: after {@link #close}
     * ended the core, the next one launches the app anew.
     */
    public static DesktopHost open(HostOptions options)
            throws HostFailure, DesktopSurface.Failure, HostOptions.UsageError {
        return open(options, null);
    }

    /**
     * The same, recording the run into {@code stats} (owned by the host from here; may be null).
     * A UsageError naming the option when the app refused the start screen asked for.
     */
    public static DesktopHost open(HostOptions options, StatsRecorder stats)
            throws HostFailure, DesktopSurface.Failure, HostOptions.UsageError {
        loadLibraries(options);
        Path assets = options.assets();
        if (assets == null || !Files.isDirectory(assets))
            throw new HostFailure("the asset folder " + (assets == null ? "is not known" : assets + " does not exist")
                    + ": pass --assets folder");
        try {
            Files.createDirectories(options.out());
            Files.createDirectories(options.writable());
        } catch (IOException e) {
            throw new HostFailure("cannot make the folder " + e.getMessage());
        }
        EngineRenderer.nativeSetScreenDensity(options.dpi());
        EngineRenderer.nativeSetWritablePath(options.writable().toAbsolutePath().toString());
        EngineRenderer.nativeSetAssetRoot(assets.toAbsolutePath().toString());
        EngineRenderer.nativeSetPreferredLocales(options.locales() != null
                ? options.locales().toArray(new String[0])
                : DesktopSurface.environmentLocales());

        String soundLine = SoundOutput.choose(options.headless());
        if (soundLine != null) System.out.println(soundLine);
        if (options.headless()) {
            DesktopSurface.openHeadless(options.width(), options.height());
        } else {
            DesktopSurface.openWindow(options.width(), options.height(), options.scale());
            WindowIcon.show(assets);
        }
        DesktopHost host = new DesktopHost(options, stats);
        host.surfaceCreated();
        ScreenReports.Refusal refusal = ScreenReports.refusal();
        if (refusal != null) throw new HostOptions.UsageError(options.startOption(refusal.key()) + ": " + refusal.problem());
        if (options.watch()) {
            host.watch = new ContentWatch(options.sources(), assets);
            System.out.println("host: watching " + options.sources() + ": a change builds the content pack " + assets
                    + " again and reloads the screen");
        }
        return host;
    }

    /**
     * Plays the script's steps in order; stops early when the app ends or the window closes.
     * A check of the app that fails as the step plays (a node the script names that is not on
     * the screen, {@code answer} with no box showing, a toast that was not shown) is an
     * ExpectationFailed naming the script's line.
     */
    public void play(PlayScript script) throws DesktopSurface.Failure, PlayScript.ExpectationFailed {
        nextFrameNanos = System.nanoTime();
        // The host's wall clock follows the script too, from the first script's start, as the app's
        // millisecond clock does: the wall time between two scripts of one run (a slow first frame
        // on a busy machine) is no time to the app.
        if (scriptClockOrigin == 0)
            scriptClockOrigin = System.currentTimeMillis() - scriptFramesPlayed * 1000 / PlayScript.FRAMES_PER_SECOND;
        long startedAt = scriptClockOrigin;
        HostClock.use(() -> startedAt + scriptFramesPlayed * 1000 / PlayScript.FRAMES_PER_SECOND);
        MessageBoxes boxes = HostRuntime.current().messageBoxes();
        boxes.holdForScript();
        int commandLine = -1;
        int skippedLine = -1;   // a "try" line whose node or box was missing: its other steps are not played
        for (PlayScript.Step step : script.steps()) {
            if (stopped()) {
                System.out.println(script.where(step) + ": " + stopReason() + "; the rest of the script is not played");
                return;
            }
            if (step.line() != commandLine) {
                commandLine = step.line();
                // expect-toast and expect-sound look at what the command before them did; consecutive ones at the same.
                if (!step.action().looksBack()) {
                    Toasts.forgetRecent();
                    SoundOutput.forgetRecent();
                }
            }
            if (step.line() == skippedLine) continue;
            try {
                playStep(script, step, boxes);
            } catch (PlayScript.ExpectationFailed failed) {
                if (!script.isTried(step)) throw failed;
                System.out.println(failed.getMessage() + "; tried, so the rest of its line is skipped");
                skippedLine = step.line();
            }
        }
    }

    /** The frames scripts have played on this host so far, in the background too. */
    public long scriptFramesPlayed() {
        return scriptFramesPlayed;
    }

    // One step of the script: a check of the app that fails as it plays is an ExpectationFailed.
    private void playStep(PlayScript script, PlayScript.Step step, MessageBoxes boxes)
            throws DesktopSurface.Failure, PlayScript.ExpectationFailed {
        switch (step.action()) {
            case FRAMES -> scriptedFrames(step.frames());
            case TOUCH_BEGIN -> {
                float[] at = touchPoint(script, step);
                timedTouch(() -> EngineRenderer.nativeTouchesBegin(step.finger(), at[0], at[1]));
            }
            case TOUCH_MOVE -> {
                float[] at = touchPoint(script, step);
                timedTouch(() -> EngineRenderer.nativeTouchesMove(new int[] {step.finger()}, new float[] {at[0]}, new float[] {at[1]}));
            }
            case TOUCH_END -> {
                float[] at = touchPoint(script, step);
                timedTouch(() -> EngineRenderer.nativeTouchesEnd(step.finger(), at[0], at[1]));
            }
            case EXPECT -> nodeCentre(script, step, step.name());
            case KEY -> {
                if (!EngineRenderer.nativeKeyDown(step.keyCode()))
                    System.out.println(script.where(step) + ": the app did not take the " + step.name() + " key");
            }
            case BACKGROUND -> toBackground();
            case FOREGROUND -> toForeground();
            case SCREENSHOT -> screenshot(step.name());
            case SURFACE_LOST -> surfaceLost();
            case MARK -> {
                if (stats != null) stats.mark(step.name());
            }
            case ANSWER -> {
                String problem = boxes.answerShowing(step.button());
                if (problem != null)
                    throw new PlayScript.ExpectationFailed(script.where(step) + ": answer " + step.button() + ": " + problem);
            }
            case EXPECT_TOAST -> expectToast(script, step);
            case EXPECT_SOUND -> expectSound(script, step);
            case WAIT_RELOAD -> waitForReload(script, step);
            case WAIT_FOR -> waitForNode(script, step);
        }
    }

    // A touch's surface pixels. A line that names nodes finds them as each finger's first touch
    // plays and keeps that finger's path to its end, so a node that moves under it is not chased.
    // Positions the script gave in pixels of the surface it was read for follow a resized one.
    private float[] touchPoint(PlayScript script, PlayScript.Step step) throws PlayScript.ExpectationFailed {
        if (step.path() == null) return onCurrentSurface(new float[] {step.x(), step.y()});
        List<float[]> touchPath = touchPaths.get(step.finger());
        if (step.action() == PlayScript.Action.TOUCH_BEGIN || touchPath == null) {
            touchPath = new ArrayList<>();
            for (PlayScript.Target target : step.path()) {
                touchPath.add(target.tag() == null
                        ? onCurrentSurface(PlayScript.placeOnSurface(target, null, options.width()))
                        : PlayScript.placeOnSurface(target, nodeCentre(script, step, target.tag()), surfaceWidth));
            }
            touchPaths.put(step.finger(), touchPath);
        }
        float[] at = PlayScript.pointAlong(touchPath, step.along());
        if (step.action() == PlayScript.Action.TOUCH_END) touchPaths.remove(step.finger());
        return at;
    }

    private float[] onCurrentSurface(float[] atOpening) {
        return new float[] {atOpening[0] * surfaceWidth / options.width(), atOpening[1] * surfaceHeight / options.height()};
    }

    // The centre of the running scene's touchable node of that tag, in surface pixels.
    private static float[] nodeCentre(PlayScript script, PlayScript.Step step, String tag) throws PlayScript.ExpectationFailed {
        float[] centre = SceneNodes.findTouchable(tag);
        if (centre == null)
            throw new PlayScript.ExpectationFailed(
                    script.where(step) + ": no visible, touchable node tagged \"" + tag + "\" is on the screen");
        return centre;
    }

    /** Runs frames in real time until the window closes or the app ends. */
    public void runInteractive() {
        runInteractive(Long.MAX_VALUE);
    }

    /** The same for at most {@code frames} frames (background polls count as frames): a test's person at the window. */
    public void runInteractive(long frames) {
        long previous = System.nanoTime();
        nextFrameNanos = previous;
        for (long frame = 0; frame < frames && !stopped(); frame++) {
            pollWindow(true);
            if (inBackground) {
                DesktopSurface.swap();   // keeps showing the last frame
                LockSupport.parkNanos(BACKGROUND_POLL_NANOS);
                previous = System.nanoTime();
                continue;
            }
            long now = System.nanoTime();
            float dt = Math.min((now - previous) / 1e9f, LONGEST_FRAME_SECONDS);
            previous = now;
            renderFrame(dt, false);
            keepToRealTime();
        }
    }

    /**
     * What the host does before its process ends after a run: a closed window first sends the
     * app to the background, as a phone's home button does, so the canvas keeps the child's
     * work; then, however the run ended, it waits for the kept work's writes (at most 2 s).
     * No frame is needed between the two: the pause posts "come_to_background" to the
     * observers within the call, and stops the app's frames besides.
     */
    public void beforeExit() {
        if (windowClosed && !EngineRenderer.nativeIsEnded()) toBackground();
        KeptWorkWait.beforeExit();
        if (!options.headless()) {
            Path writable = options.writable().toAbsolutePath();
            System.out.println("host: the pictures saved to the album are in " + writable.resolve("host").resolve("album"));
            System.out.println("host: the app's writable folder (its store, the kept work) is " + writable);
        }
    }

    /**
     * Saves the surface as it is now as {@code <out>/<name>.png}, with the message box waiting
     * and the toast showing drawn over it; answers the file.
     */
    public Path screenshot(String name) throws DesktopSurface.Failure {
        Path file = options.out().resolve(name + ".png");
        DesktopSurface.saveScreenshot(file);
        try {
            ScreenshotOverlay.drawOver(file, HostRuntime.current().messageBoxes().showing(), Toasts.showing());
        } catch (IOException e) {
            throw new DesktopSurface.Failure("the screenshot " + file + " could not be drawn over: " + e.getMessage());
        }
        screenshots.add(file);
        System.out.println("screenshot " + name + ": " + file);
        return file;
    }

    /** The window's title: the app's name and the layout file of the screen showing. */
    public String title() {
        return title;
    }

    /** Whether the app is in the background now (minimised, or sent there by a script). */
    public boolean inBackground() {
        return inBackground;
    }

    /** The headless surface takes a new size, as a phone's rotation gives; the app lays its screens out again. */
    public void resizeSurface(int width, int height) throws DesktopSurface.Failure {
        DesktopSurface.resizeHeadless(width, height);
        surfaceResized(width, height);
    }

    private void surfaceResized(int width, int height) {
        surfaceWidth = width;
        surfaceHeight = height;
        EngineRenderer.nativeOnSurfaceChanged(width, height);
    }

    /** The GL context is lost and made anew; the app reloads its GL state. */
    public void surfaceLost() throws DesktopSurface.Failure {
        DesktopSurface.recreate();
        surfaceCreated();
    }

    /** Finishes the stats file, if there is one; a HostFailure when it could not be written. */
    public void closeStats() throws HostFailure {
        if (stats == null) return;
        try {
            stats.close();
        } catch (IOException e) {
            throw new HostFailure(e.getMessage());
        }
        System.out.println("host: frame statistics in " + stats.file().toAbsolutePath());
    }

    /** Ends the core (its scenes, workers, caches and GL objects), then closes the stats file and the surface. */
    public void close() {
        EngineRenderer.nativeOnDestroy();
        closeQuietly(stats);
        DesktopSurface.close();
    }

    // Ends the stats file on a failed run: what it holds is kept, a further failure only reported.
    private static void closeQuietly(StatsRecorder stats) {
        if (stats == null) return;
        try {
            stats.close();
        } catch (IOException e) {
            System.err.println("host: " + e.getMessage());
        }
    }

    private static PlayScript scriptOf(HostOptions options) throws PlayScript.ScriptError {
        if (options.script() != null) return PlayScript.read(options.script(), options.width(), options.height());
        if (options.frames() > 0) return PlayScript.framesThenScreenshot(options.frames(), "final");
        return null;
    }

    private static void loadLibraries(HostOptions options) throws HostFailure {
        if (librariesLoaded) return;
        // The core first: the helper links against it and must find the one the VM loaded.
        load(options.coreLibrary(), "core", "--core-library");
        load(options.desktopLibrary(), "desktop helper", "--desktop-library");
        librariesLoaded = true;
    }

    private static void load(Path library, String what, String option) throws HostFailure {
        if (library == null) throw new HostFailure("the " + what + " library's path is not known: pass " + option + " file");
        try {
            System.load(library.toAbsolutePath().toString());
        } catch (UnsatisfiedLinkError e) {
            throw new HostFailure("cannot load the " + what + " library " + library + ": " + e.getMessage());
        }
    }

    // What a phone's renderer does when its surface was created: context current, then nativeInit.
    private void surfaceCreated() throws DesktopSurface.Failure {
        DesktopSurface.makeCurrent();
        long start = System.nanoTime();
        EngineRenderer.nativeInit(surfaceWidth, surfaceHeight, options.environmentJson());
        EngineRenderer.nativeSetSurfaceKeepsPixels(true);   // a pbuffer, or the window's frame texture
        if (stats != null) stats.initCalled(start, System.nanoTime());
    }

    private void scriptedFrames(int count) {
        for (int i = 0; i < count && !stopped(); i++) {
            ScriptClock.played(++scriptFramesPlayed);
            pollWindow(false);
            if (inBackground) continue;
            renderFrame(SCRIPT_FRAME_SECONDS, true);
            Toasts.frameDrawn();
            if (!options.headless()) keepToRealTime();
        }
    }

    // Frames that let none of the app's time pass (dt 0), while a change of scene waits for its
    // images (ScriptClock): the script's next frame sees what it saw when the scene was made at
    // once. The app's own bound is half a second; one that never lets go (its director stopped)
    // is said once.
    private void framesWhileTheClockIsHeld() {
        long since = System.nanoTime();
        while (!stopped() && ScriptClock.isHeld()) {
            if (System.nanoTime() - since > LONGEST_HELD_CLOCK_NANOS) {
                System.out.println("host: a change of scene held the script's clock for over "
                        + LONGEST_HELD_CLOCK_NANOS / 1_000_000_000 + " s; the script goes on");
                return;
            }
            coreFrame(0);
        }
    }

    // A touch call into the core, timed for the stats: the next frame counts it as its own work.
    private void timedTouch(Runnable call) {
        long start = System.nanoTime();
        call.run();
        touchNanos += System.nanoTime() - start;
    }

    // One frame: the host's call-backs, the core's frame, then the surface shows it. In a script
    // the frames a change of scene holds the clock for come between the call-backs (which may
    // start one) and the frame.
    private void renderFrame(float dt, boolean scripted) {
        HostCallbacks.drainBeforeFrame(!options.headless());
        if (watch != null && watch.changed()) rebuildAndReload();
        if (options.moreApps() && !moreAppsShown && MoreApps.PICTURE_MENU.equals(HostProbe.runningSceneClass())) {
            moreAppsShown = MoreApps.showOverRunningScene(options.moreAppsData());
            if (moreAppsShown) showTitle(MORE_APPS_PAGE);
        }
        if (scripted) framesWhileTheClockIsHeld();
        coreFrame(dt);
    }

    // The core's frame and the present; the stats time the touch calls since the last frame, the
    // call, glFinish and the present.
    private void coreFrame(float dt) {
        long start = System.nanoTime();
        EngineRenderer.nativeRender(dt);
        long called = System.nanoTime();
        long finished = -1;
        if (options.statsFinish()) {
            DesktopSurface.finish();
            finished = System.nanoTime();
        }
        DesktopSurface.swap();
        if (stats != null) stats.frameDrawn(dt, touchNanos, start, called, finished, System.nanoTime());
        touchNanos = 0;
        String layout = ScreenReports.takeLayoutChange();
        if (layout != null) showTitle(layout);
    }

    // "Colouring Book — game/game_canvas.ccbi"
    private void showTitle(String screen) {
        title = APP_NAME + " \u2014 " + screen;
        if (options.headless()) System.out.println("host: the window's title is now \"" + title + "\"");
        else DesktopSurface.setWindowTitle(title);
    }

    // The pack built again from the changed sources and the screen reloaded from it; a step
    // that fails is said in the window and on standard error, and the screen stays.
    private void rebuildAndReload() {
        System.out.println("host: a source under " + watch.sources() + " changed: building the content pack again");
        String packProblem = watch.rebuild();
        String problem = packProblem != null
                ? "the content pack could not be built:\n" + packProblem
                : reloadProblem(ContentReload.reload());
        reloads++;
        if (problem == null) {
            System.out.println("host: the screen " + ScreenReports.layout() + " was reloaded from the new content pack");
            return;
        }
        System.err.println("host: " + problem + "\nhost: the screen stays as it was");
        Toasts.show(problem);
    }

    private static String reloadProblem(String reload) {
        return reload.isEmpty() ? null : "the screen could not be made from the new content pack:\n" + reload;
    }

    // Frames in real time until a rebuild that no wait-reload before this one waited for has
    // happened (it may have already), at most the step's duration.
    private void waitForReload(PlayScript script, PlayScript.Step step) throws PlayScript.ExpectationFailed {
        if (watch == null) throw new PlayScript.ExpectationFailed(script.where(step) + ": wait-reload needs --watch");
        if (!framesInRealTimeUntil(() -> reloads > reloadsAwaited, step.frames()))
            throw new PlayScript.ExpectationFailed(script.where(step) + ": wait-reload: no source under "
                    + watch.sources() + " changed within " + step.frames() / PlayScript.FRAMES_PER_SECOND + " s");
        reloadsAwaited++;
    }

    // Frames in real time until a touchable node of the step's tag is on the screen, at most the
    // step's duration: what the app waits for in real time (a download) is waited for as a person would.
    private void waitForNode(PlayScript script, PlayScript.Step step) throws PlayScript.ExpectationFailed {
        if (!framesInRealTimeUntil(() -> SceneNodes.findTouchable(step.name()) != null, step.frames()))
            throw new PlayScript.ExpectationFailed(script.where(step) + ": wait-for: no visible, touchable node tagged \""
                    + step.name() + "\" came on the screen within " + step.frames() / PlayScript.FRAMES_PER_SECOND + " s");
    }

    // Frames at 60 a second of real time, headless too, until `done` holds (true) or the app ends
    // (true too: the run is over) or `frames` frames' worth of real time has passed (false).
    private boolean framesInRealTimeUntil(java.util.function.BooleanSupplier done, int frames) {
        long deadline = System.nanoTime() + frames * FRAME_NANOS;
        nextFrameNanos = System.nanoTime();
        while (!done.getAsBoolean() && !stopped()) {
            if (System.nanoTime() > deadline) return false;
            scriptedFrames(1);
            if (options.headless()) keepToRealTime();
        }
        return true;
    }

    // Passes the window's events on to the app, or, while a script plays, only notes a close and
    // a new size (the surface has followed the window already, so the app must hear of it).
    private void pollWindow(boolean toApp) {
        float[] event = new float[3];
        for (int kind; (kind = DesktopSurface.pollEvent(event)) != DesktopSurface.EVENT_NONE;) {
            if (kind == DesktopSurface.EVENT_QUIT) windowClosed = true;
            else if (kind == DesktopSurface.EVENT_RESIZE) surfaceResized((int) event[1], (int) event[2]);
            else if (toApp) deliver(kind, (int) event[0], event[1], event[2]);
        }
    }

    private void deliver(int kind, int id, float x, float y) {
        switch (kind) {
            case DesktopSurface.EVENT_TOUCH_BEGIN -> timedTouch(() -> EngineRenderer.nativeTouchesBegin(id, x, y));
            case DesktopSurface.EVENT_TOUCH_MOVE -> timedTouch(() -> EngineRenderer.nativeTouchesMove(new int[] {id}, new float[] {x}, new float[] {y}));
            case DesktopSurface.EVENT_TOUCH_END -> timedTouch(() -> EngineRenderer.nativeTouchesEnd(id, x, y));
            case DesktopSurface.EVENT_TOUCH_CANCEL -> timedTouch(() -> EngineRenderer.nativeTouchesCancel(new int[] {id}, new float[] {x}, new float[] {y}));
            case DesktopSurface.EVENT_BACK -> EngineRenderer.nativeKeyDown(PlayScript.KEY_BACK);
            case DesktopSurface.EVENT_MENU -> EngineRenderer.nativeKeyDown(PlayScript.KEY_MENU);
            case DesktopSurface.EVENT_PAUSE -> toBackground();
            case DesktopSurface.EVENT_RESUME -> toForeground();
            default -> { }
        }
    }

    private void toBackground() {
        if (inBackground) return;
        inBackground = true;
        EngineRenderer.nativeOnPause();
    }

    private void toForeground() {
        if (!inBackground) return;
        inBackground = false;
        EngineRenderer.nativeOnResume();
    }

    // Waits until the next frame is due, 1/60 s after the previous one was; a late frame starts the count anew.
    private void keepToRealTime() {
        nextFrameNanos += FRAME_NANOS;
        long wait = nextFrameNanos - System.nanoTime();
        if (wait > 0) LockSupport.parkNanos(wait);
        else nextFrameNanos = System.nanoTime();
    }

    // Toast texts compare with runs of white space read as one space, as the script's words are.
    private static void expectToast(PlayScript script, PlayScript.Step step) throws PlayScript.ExpectationFailed {
        List<String> shown = Toasts.recent();
        for (String text : shown)
            if (String.join(" ", text.strip().split("\\s+")).equals(step.name())) return;
        List<String> quoted = shown.stream().map(text -> "\"" + text + "\"").toList();
        throw new PlayScript.ExpectationFailed(script.where(step) + ": expect-toast \"" + step.name()
                + "\": no toast with that text was shown during the command before it ("
                + (shown.isEmpty() ? "none was shown" : "shown: " + String.join(", ", quoted)) + ")");
    }

    private static void expectSound(PlayScript script, PlayScript.Step step) throws PlayScript.ExpectationFailed {
        List<String> played = SoundOutput.recent();
        for (String sound : played)
            if (SoundOutput.named(sound, step.name())) return;
        throw new PlayScript.ExpectationFailed(script.where(step) + ": expect-sound " + step.name()
                + ": no sound of that name was played during the command before it ("
                + (played.isEmpty() ? "none was played" : "played: " + String.join(", ", played)) + ")");
    }

    private boolean stopped() {
        return windowClosed || EngineRenderer.nativeIsEnded();
    }

    private String stopReason() {
        return windowClosed ? "the window was closed" : "the app ended";
    }

    private void reportScreenshots() {
        if (!screenshots.isEmpty())
            System.out.println("host: " + screenshots.size() + " screenshot(s) in " + options.out().toAbsolutePath());
    }
}
