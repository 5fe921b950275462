package kr.co.nuvolk.desktop;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.lang.ProcessBuilder.Redirect;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.stream.Stream;
import javax.imageio.ImageIO;
import kr.co.nuvolk.host.Json;

/**
 * Checks of the desktop host on the real JVM with the real core library and GL surface.
 *
 * <p>One check a process, since the core keeps its application object to the end of the
 * process; the first argument names it, the rest are its data:
 *
 * <pre>
 *   script-steps                    play-script commands become the right touches and frames
 *   start-scene                     the start scene runs and draws after the first frames
 *   environment                     the environment JSON's keys are stored as given
 *   folders WxH LOCALE FOLDER...    the resource folders for that frame size and locale
 *   store-type CMSID TYPE           the store type derived from the build id
 *   second-init                     a lost surface re-inits the app without a second AppShell
 *   lost-surface-redraw             after a lost surface the app draws the same picture again
 *   tag-steps                       positions naming nodes become touches along their targets
 *   tag-touches                     nodes named by tag are found on the screen (wait-for waits for one in real time);
 *                                   a missing one ends the run with exit code 4
 *   bad-scripts                     bad play scripts fail with file:line and exit code 2
 *   patch-at-start                  the app patches as it starts; the store finds the Korean file
 *   message-box                     a box waits for the script's answer and shows in screenshots
 *   toast                           expect-toast sees the toasts of the command before it; screenshots show them
 *   window                          a real window draws the app, also on a new GL context
 *   headless-resize                 a headless surface of a new shape: the running screen is laid out for it
 *   desktop-window                  under a window manager on a 1366 x 768 screen: the window opens whole, the
 *                                   wheel scrolls the menu, another window's focus pauses nothing, a resize
 *                                   to 800 x 1000 lays the menu and the canvas out again (screenshots in the
 *                                   folder colouring.shots names, if any)
 *   sample SCRIPT                   a shipped play script plays through headless
 *   stats                           the stats file: a line per frame, summaries that match them
 *   bad-stats                       a --stats path that cannot be written is a usage error naming it
 *   kept-work-wait                  with no kept work queued the wait before the process ends answers at once
 *   hostile-files                   a store nested 50,000 deep and settings nested 100,000 deep: the app
 *                                   starts, the store is set aside whole, a saved picture stays, memory bounded
 *   preview-screens                 every --start-scene opens its screen, named in the window's title
 *   preview-refused                 a start screen the app cannot show is a usage error naming the option and value
 *   watch                           --watch: a layout source changed under a running canvas shows its new node; a
 *                                   broken layout and a broken pack source are said and the screen stays
 *   kill-while-keeping              the host killed at moments spread over keeping the canvas: the kept picture and
 *                                   its thumbnail are whole, the album and the property store as they were
 * </pre>
 *
 * {@link #check} answers what did not hold; {@code HostCheckCases} runs each as a JUnit test case.
 */
public final class HostChecks {
    // Frames until the intro's cover has finished its one-second entrance and stands still.
    private static final String COVER_SHOWN = "wait 70f\n";

    private final List<String> failures = new ArrayList<>();
    private final Path scratch;

    private HostChecks(Path scratch) {
        this.scratch = scratch;
    }

    /** Runs the check named by {@code args[0]} with its data; answers what did not hold (empty: all held). */
    public static List<String> check(String... args) throws Exception {
        Path scratch = Files.createTempDirectory("host-checks");
        HostChecks checks = new HostChecks(scratch);
        try {
            checks.run(args);
        } finally {
            deleteTree(scratch);
        }
        return checks.failures;
    }

    private void run(String[] args) throws Exception {
        String[] data = Arrays.copyOfRange(args, 1, args.length);
        switch (args[0]) {
            case "script-steps" -> scriptSteps();
            case "intro-cover" -> introCover();
            case "environment" -> environment();
            case "folders" -> folders(data[0], data[1], Arrays.copyOfRange(data, 2, data.length));
            case "store-type" -> storeType(data[0], Integer.parseInt(data[1]));
            case "second-init" -> secondInit();
            case "lost-surface-redraw" -> lostSurfaceRedraw();
            case "tag-steps" -> tagSteps();
            case "tag-touches" -> tagTouches();
            case "bad-scripts" -> badScripts();
            case "patch-at-start" -> patchAtStart();
            case "script-clock" -> scriptClock();
            case "message-box" -> messageBox();
            case "toast" -> toast();
            case "window" -> window();
            case "desktop-window" -> desktopWindow();
            case "headless-resize" -> headlessResize();
            case "sample" -> sample(Path.of(data[0]));
            case "canvas-script" -> canvasScript(Path.of(data[0]));
            case "colouring-script" -> colouringScript(Path.of(data[0]));
            case "moreapps" -> moreApps(Path.of(data[0]));
            case "ways-out-cancelled" -> waysOutCancelled();
            case "ways-out-passed" -> waysOutPassed();
            case "stats" -> stats();
            case "bad-stats" -> badStats();
            case "hostile-files" -> hostileFiles();
            case "kept-work-wait" -> keptWorkWait();
            case "kill-while-keeping" -> killWhileKeeping();
            case "preview-screens" -> previewScreens();
            case "preview-refused" -> previewRefused();
            case "watch" -> watch();
            default -> throw new IllegalArgumentException("no check called " + args[0]);
        }
    }

    private void scriptSteps() throws Exception {
        // On 1080 x 1920 pixels a design point is 1.40625 pixels; positions count from the bottom left.
        PlayScript script = PlayScript.parse("steps.play",
                "wait 1.5s\ntap 0.5 0.25\ntap 100pt 1000pt\ndrag 0pt 0pt 384pt 0pt 384pt 1pt over 2f\nback\n", 1080, 1920);
        List<String> steps = script.steps().stream().map(HostChecks::describe).toList();
        expectEqual(List.of(
                "1 FRAMES 90",
                "2 TOUCH_BEGIN 540.0,1440.0", "2 FRAMES 1", "2 TOUCH_END 540.0,1440.0", "2 FRAMES 1",
                "3 TOUCH_BEGIN 140.625,513.75", "3 FRAMES 1", "3 TOUCH_END 140.625,513.75", "3 FRAMES 1",
                "4 TOUCH_BEGIN 0.0,1920.0", "4 FRAMES 1",
                "4 TOUCH_MOVE 270.70312,1920.0", "4 FRAMES 1",   // half of the path's 541.40625 pixels
                "4 TOUCH_MOVE 540.0,1918.5938", "4 FRAMES 1",
                "4 TOUCH_END 540.0,1918.5938", "4 FRAMES 1",
                "5 KEY 4"), steps, "the steps");

        // Two fingers: a hold takes finger 0 and what touches meanwhile takes 1 (a pinch 1 and 2); a pinch
        // spreads either side of its position (design points), a pan keeps its fingers 160 points apart.
        PlayScript hands = PlayScript.parse("hands.play",
                "hold 0.5 0.5\ntap 0.25 0.5\nrelease\npinch 0.5 0.5 100pt 300pt over 1f\npan 0.5 0.5 0.25 0.5 over 1f\n",
                1080, 1920);
        List<String> handSteps = hands.steps().stream().map(HostChecks::describeFinger).toList();
        expectEqual(List.of(
                "1 TOUCH_BEGIN 0 540.0,960.0", "1 FRAMES 1",
                "2 TOUCH_BEGIN 1 270.0,960.0", "2 FRAMES 1", "2 TOUCH_END 1 270.0,960.0", "2 FRAMES 1",
                "3 TOUCH_END 0 540.0,960.0", "3 FRAMES 1",
                "4 TOUCH_BEGIN 0 469.6875,960.0", "4 TOUCH_BEGIN 1 610.3125,960.0", "4 FRAMES 1",
                "4 TOUCH_MOVE 0 329.0625,960.0", "4 TOUCH_MOVE 1 750.9375,960.0", "4 FRAMES 1",
                "4 TOUCH_END 0 329.0625,960.0", "4 TOUCH_END 1 750.9375,960.0", "4 FRAMES 1",
                "5 TOUCH_BEGIN 0 427.5,960.0", "5 TOUCH_BEGIN 1 652.5,960.0", "5 FRAMES 1",
                "5 TOUCH_MOVE 0 157.5,960.0", "5 TOUCH_MOVE 1 382.5,960.0", "5 FRAMES 1",
                "5 TOUCH_END 0 157.5,960.0", "5 TOUCH_END 1 382.5,960.0", "5 FRAMES 1"), handSteps, "two fingers' steps");
    }

    private static String describeFinger(PlayScript.Step step) {
        if (step.action() == PlayScript.Action.FRAMES) return describe(step);
        return step.line() + " " + step.action() + " " + step.finger() + " " + step.x() + "," + step.y();
    }

    private static String describe(PlayScript.Step step) {
        String what = step.line() + " " + step.action();
        return switch (step.action()) {
            case FRAMES -> what + " " + step.frames();
            case KEY -> what + " " + step.keyCode();
            case TOUCH_BEGIN, TOUCH_MOVE, TOUCH_END -> what + " " + (step.path() == null
                    ? step.x() + "," + step.y()
                    : step.path().stream().map(HostChecks::describe).toList() + "@" + step.along());
            case EXPECT -> what + " " + step.name();
            default -> what;
        };
    }

    private static String describe(PlayScript.Target target) {
        return target.tag() == null ? target.x() + "," + target.y() : target.tag() + target.dx() + "," + target.dy();
    }

    private void tagSteps() throws Exception {
        PlayScript script = PlayScript.parse("tags.play",
                "tap tag:play+10,-5.5\ndrag tag:game-draw 0pt 0pt over 2f\nexpect tag:play\n", 1080, 1920);
        List<String> steps = script.steps().stream().map(HostChecks::describe).toList();
        expectEqual(List.of(
                "1 TOUCH_BEGIN [play10.0,-5.5]@0.0", "1 FRAMES 1", "1 TOUCH_END [play10.0,-5.5]@1.0", "1 FRAMES 1",
                "2 TOUCH_BEGIN [game-draw0.0,0.0, 0.0,1920.0]@0.0", "2 FRAMES 1",
                "2 TOUCH_MOVE [game-draw0.0,0.0, 0.0,1920.0]@0.5", "2 FRAMES 1",
                "2 TOUCH_MOVE [game-draw0.0,0.0, 0.0,1920.0]@1.0", "2 FRAMES 1",
                "2 TOUCH_END [game-draw0.0,0.0, 0.0,1920.0]@1.0", "2 FRAMES 1",
                "3 EXPECT play"), steps, "the steps");
        // 1.40625 pixels a point: 10 points right and 5.5 down (y goes up in points, down in pixels).
        float[] at = PlayScript.placeOnSurface(script.steps().get(0).path().get(0), new float[] {100, 200}, 1080);
        expectEqual("114.0625,207.73438", at[0] + "," + at[1], "the tapped pixels");
    }

    private void tagTouches() throws Exception {
        DesktopHost host = openHeadless("--size", "540x960");
        host.play(script("wait 2f\n"));
        expect(HostProbe.addTouchableNode("probe", 100, 200, 40, 20), "a probe node joins the running scene");
        // 540 pixels for 768 points: the centre (120, 210) lies at 84.375 px across, 960 - 147.65625 px down.
        float[] centre = SceneNodes.findTouchable("probe");
        expectEqual("84.375,812.34375", centre == null ? null : centre[0] + "," + centre[1], "the probe's centre in pixels");
        expectEqual(null, SceneNodes.findTouchable("absent"), "a tag no node carries");
        host.play(script("expect tag:probe\ntap tag:probe+5,5\ndrag tag:probe 0.5 0.5\n"));
        // A tried line whose node is missing is skipped whole (its frames too); the lines after it play.
        long framesBefore = host.scriptFramesPlayed();
        host.play(script("try tap tag:absent\ntry drag tag:absent 0.5 0.5 over 10f\ntry pinch tag:absent 100pt 200pt\n"
                + "try answer 0\ntry tap tag:probe\nwait 3f\n"));
        expectEqual(5L, host.scriptFramesPlayed() - framesBefore, "the frames of the tried tap on the probe and the wait alone");
        try {
            host.play(script("try tap tag:absent\nexpect tag:absent\n"));
            expect(false, "an expect after a tried line still fails the run");
        } catch (PlayScript.ExpectationFailed e) {
            expectEqual("check.play:2: no visible, touchable node tagged \"absent\" is on the screen", e.getMessage(),
                    "the failure names the untried line");
        }
        try {
            host.play(script("wait 1f\nexpect tag:absent\n"));
            expect(false, "expecting an absent node fails the run");
        } catch (PlayScript.ExpectationFailed e) {
            expectEqual("check.play:2: no visible, touchable node tagged \"absent\" is on the screen", e.getMessage(),
                    "the failure names the line and the tag");
        }
        // wait-for passes frames in real time: an absent node is given up on after the wait's
        // real duration, however fast the headless frames go.
        long before = System.nanoTime();
        try {
            host.play(script("wait-for tag:probe 1s\nwait-for tag:absent 1s\n"));
            expect(false, "waiting for an absent node fails the run");
        } catch (PlayScript.ExpectationFailed e) {
            expectEqual("check.play:2: wait-for: no visible, touchable node tagged \"absent\" came on the screen within 1 s",
                    e.getMessage(), "the failed wait names the line, the tag and the wait");
        }
        double waited = (System.nanoTime() - before) / 1e9;
        expect(waited >= 1 && waited < 10, "wait-for waited its second of real time, not " + waited + " s");
        host.close();

        Path file = scratch.resolve("absent.play");
        Files.writeString(file, "wait 1f\ntap tag:absent\n");
        int exit = DesktopHost.run("--headless", "--size", "540x960", "--script", file.toString(), "--out", scratch.toString());
        expectEqual(DesktopHost.EXIT_EXPECTATION_FAILED, exit, "the exit code of a run that taps an absent node");
    }

    private void introCover() throws Exception {
        DesktopHost host = openHeadless("--size", "540x960");
        host.play(script(COVER_SHOWN + "screenshot start\n"));
        expectEqual("IntroCoverScene", HostProbe.runningSceneClass(), "the running scene's class once the cover shows");
        BufferedImage start = ImageIO.read(scratch.resolve("start.png").toFile());
        expectEqual(540 + "x" + 960, start.getWidth() + "x" + start.getHeight(), "the screenshot's size");
        expectShowsCover(start, "start.png");
        host.close();
    }

    private void environment() throws Exception {
        String market = "market \"quoted\" \\ and\ttabbed";
        DesktopHost host = openHeadless("--cmsid", "colouringbook_google_kr", "--marketid", market, "--publishstore", "store");
        host.play(script("wait 1f\n"));
        expectEqual("colouringbook_google_kr", HostProbe.environmentValue("cmsid"), "cmsid");
        expectEqual(market, HostProbe.environmentValue("marketid"), "marketid, with characters JSON escapes");
        expectEqual("store", HostProbe.environmentValue("publishstore"), "publishstore");
        expectEqual(null, HostProbe.environmentValue("absent"), "a key the environment lacks");
        host.close();
    }

    private void folders(String size, String locale, String[] expected) throws Exception {
        DesktopHost host = openHeadless("--size", size, "--locales", locale);
        host.play(script("wait 1f\n"));
        expectEqual(List.of(expected), List.of(HostProbe.resolutionFolders()),
                "the resource folders of a " + size + " frame in " + locale);
        host.close();
    }

    private void storeType(String cmsid, int expected) throws Exception {
        DesktopHost host = openHeadless("--cmsid", cmsid);
        host.play(script("wait 1f\n"));
        expectEqual(expected, HostProbe.storeType(), "the store type of " + cmsid);
        host.close();
    }

    private void secondInit() throws Exception {
        DesktopHost host = openHeadless("--size", "540x960");
        host.play(script(COVER_SHOWN + "screenshot before\n"));
        long shell = HostProbe.appShellAddress();
        long scene = HostProbe.runningSceneAddress();
        expect(shell != 0, "an AppShell exists after the first native init");
        host.play(script("surface-lost\nwait 2f\nscreenshot after\n"));
        expectEqual(shell, HostProbe.appShellAddress(), "the AppShell after the second native init");
        expectEqual(scene, HostProbe.runningSceneAddress(), "the running scene after the second native init (no new launch)");
        expectShowsCover(ImageIO.read(scratch.resolve("after.png").toFile()), "after.png");
        host.close();
    }

    private void lostSurfaceRedraw() throws Exception {
        DesktopHost host = openHeadless("--size", "540x960");
        host.play(script(COVER_SHOWN + "screenshot before\nsurface-lost\nwait 2f\nscreenshot after\n"));
        expectSamePixels("before.png", "after.png");
        host.close();
    }

    private record BadScript(String text, int line, String problem) {}

    private void badScripts() throws Exception {
        List<BadScript> cases = List.of(
                new BadScript("wait 1s\njump 0.5 0.5\n", 2, "unknown command \"jump\""),
                new BadScript("wait 1x\n", 1, "\"1x\" is not a duration"),
                new BadScript("wait 2f\ntap 0.5 abc\n", 2, "\"abc\" is not a position"),
                new BadScript("wait 2f\n# a comment\n\ntap 1.5 0.5\n", 4, "x 1.5 is off the screen"),
                new BadScript("wait 2f\ntap 384pt 2000pt\n", 2, "y 2000pt is off the screen"),
                new BadScript("wait 2f\ntap 0.5\n", 2, "tap takes a position"),
                new BadScript("wait 2f\ndrag 0.1 0.1 0.9\n", 2, "drag needs two positions or more"),
                new BadScript("wait 2f\ntap tag:\n", 2, "\"tag:\" is not a node"),
                new BadScript("wait 2f\ndrag tag:a\n", 2, "drag needs two positions or more"),
                new BadScript("wait 2f\nexpect tag:a+1,2\n", 2, "expect takes a node without an offset"),
                new BadScript("wait 2f\nexpect 0.5 0.5\n", 2, "expect takes a node"),
                new BadScript("background\ntap 0.5 0.5\n", 2, "tap in the background"),
                new BadScript("screenshot start\n", 1, "screenshot before a frame was drawn"),
                new BadScript("wait 1f\nscreenshot a\nscreenshot a\n", 3, "screenshot \"a\" was already taken at line 2"),
                new BadScript("wait 1f\nmark fast stroke\n", 2, "mark takes a name"),
                new BadScript("mark a/b\n", 1, "\"a/b\" is not a mark name"),
                new BadScript("wait 1f\nanswer yes\n", 2, "\"yes\" is not a button index"),
                new BadScript("wait 1f\ntry wait 1s\n", 2, "try comes before one of tap, drag, pinch, pan or answer"),
                new BadScript("wait 1f\ntry\n", 2, "try comes before one of tap"),
                new BadScript("wait 1f\ntry try tap 0.5 0.5\n", 2, "try comes before one of tap"),
                new BadScript("wait 1f\ntry tap 0.5\n", 2, "tap takes a position"),
                new BadScript("background\ntry tap tag:a\n", 2, "tap in the background"),
                new BadScript("wait 1f\nanswer\n", 2, "answer takes the index of a button"),
                new BadScript("background\nanswer 0\n", 2, "answer in the background"),
                new BadScript("wait 1f\nexpect-toast\n", 2, "expect-toast takes the toast's text"),
                new BadScript("wait 1f\nhold 0.5 0.5\ntap 0.2 0.2\n", 2, "the finger held here is never released"),
                new BadScript("wait 1f\nrelease\n", 2, "release without a held finger"),
                new BadScript("hold 0.5 0.5\nhold 0.2 0.2\nrelease\n", 2, "a finger is held already (line 1)"),
                new BadScript("hold 0.5 0.5\nbackground\n", 2, "background while a finger is held (line 1)"),
                new BadScript("wait 1f\npinch 0.5 0.5 100 300\n", 2, "\"100\" is not a distance between the fingers"),
                new BadScript("wait 1f\npinch 0.5 0.5 100pt\n", 2, "pinch takes a position"),
                new BadScript("wait 1f\npinch 0.01 0.5 100pt 300pt\n", 2, "a finger of this line would be off the screen"),
                new BadScript("wait 1f\npan 0.5 0.5\n", 2, "pan takes two positions"),
                new BadScript("wait 1f\nwait-for tag:menu_1\n", 2, "wait-for takes a node and the longest wait, like tag:menu_1 20s"),
                new BadScript("wait-for tag:menu_1+5,0 2s\n", 1, "wait-for takes a node without an offset"),
                new BadScript("wait-for tag:menu_1 forever\n", 1, "\"forever\" is not a duration"),
                // Durations have a bound: these once ran for ever and ran out of memory.
                new BadScript("wait 99999999999s\n", 1, "\"99999999999s\" is too long: a duration is at most 600s (36000f)"),
                new BadScript("wait 1f\ndrag 0.1 0.1 0.9 0.9 over 99999999s\n", 2, "\"99999999s\" is too long"),
                new BadScript("wait 36001f\n", 1, "\"36001f\" is too long"),
                // A byte-order mark is no part of the first command.
                new BadScript("\uFEFFwait 1f\njump\n", 2, "unknown command \"jump\""));
        for (int i = 0; i < cases.size(); i++) {
            BadScript bad = cases.get(i);
            Path file = scratch.resolve("bad" + i + ".play");
            Files.writeString(file, bad.text());
            Path out = scratch.resolve("out" + i);
            Process host = new ProcessBuilder(javaWithThisClassPath("kr.co.nuvolk.desktop.DesktopHost",
                    "--headless", "--script", file.toString(), "--out", out.toString())).start();
            String errors = new String(host.getErrorStream().readAllBytes(), StandardCharsets.UTF_8);
            int exit = host.waitFor();
            String wanted = file + ":" + bad.line() + ": " + bad.problem();
            expectEqual(DesktopHost.EXIT_USAGE, exit, "the exit code for \"" + wanted + "\"");
            expect(errors.contains(wanted), "the error names \"" + wanted + "\"; it said: " + errors.strip());
            expect(!Files.exists(out), "nothing ran for the bad script " + file);
        }
    }

    // A start screen: the options, a node the script expects there (null: none has a tag) and the title's layout.
    private record Preview(String options, String tag, String layout) {}

    private void previewScreens() throws Exception {
        List<Preview> cases = List.of(
                new Preview("--start-scene canvas --picture 3 --tab 1 --tool 2", "tool_2", "game/game_canvas.ccbi"),
                new Preview("--start-scene new-page --picture 11", null, "game/game_new_page.ccbi"),
                new Preview("--start-scene ending --picture 4", null, "game/game_share_menu.ccbi"),
                new Preview("--start-scene menu --picture 11", "menu_11", "main/main_top.ccbi"),
                new Preview("--start-scene gate", "kidslock_answer_1", "kidslock/kidslock_popup.ccbi"),
                new Preview("--start-scene moreapps", "moreapps_close", "the more-apps page"));
        for (int i = 0; i < cases.size(); i++) {
            Preview preview = cases.get(i);
            Path script = scratch.resolve("preview" + i + ".play");
            Files.writeString(script, "wait 1s\n" + (preview.tag() == null ? "" : "expect tag:" + preview.tag() + "\n"));
            List<String> args = new ArrayList<>(List.of(preview.options().split(" ")));
            args.addAll(List.of("--headless", "--script", script.toString(), "--out", scratch.resolve("out" + i).toString()));
            HostRun run = runHost(args);
            expectEqual(DesktopHost.EXIT_OK, run.exit(), "the exit code of " + preview.options() + " (" + run.errors() + ")");
            String title = "host: the window's title is now \"" + DesktopHost.APP_NAME + " \u2014 " + preview.layout() + "\"";
            expect(run.output().contains(title), preview.options() + " shows " + preview.layout() + " in the title: " + run.output());
        }
    }

    private record HostRun(int exit, String output, String errors) {}

    private HostRun runHost(List<String> args) throws Exception {
        Path output = Files.createTempFile(scratch, "host", ".out"), errors = Files.createTempFile(scratch, "host", ".err");
        Process host = new ProcessBuilder(javaWithThisClassPath("kr.co.nuvolk.desktop.DesktopHost", args.toArray(new String[0])))
                .redirectOutput(output.toFile()).redirectError(errors.toFile()).start();
        int exit = host.waitFor();
        return new HostRun(exit, Files.readString(output), Files.readString(errors));
    }

    // A start screen the app refuses: the options and what the host's one line says.
    private record Refused(String options, String said) {}

    private void previewRefused() throws Exception {
        List<Refused> cases = List.of(
                new Refused("--start-scene canvas --picture 42", "host: --picture 42: config/menu_setting.txt has no picture of that menu_id"),
                new Refused("--start-scene ending --picture 101", "host: --picture 101: config/menu_setting.txt has no picture"),
                new Refused("--start-scene menu --picture 7777", "host: --picture 7777: config/menu_setting.txt has no picture-menu entry"),
                new Refused("--start-scene canvas --tab 4", "host: --tab 4: config/menu_setting.txt has draw menus 0 to 3"),
                new Refused("--start-scene new-page --picture 11 --tool 13", "host: --tool 13: draw menu 0 of picture 11 has tools 0 to"),
                new Refused("--start-scene canvas --tab 1 --tool 99", "host: --tool 99: draw menu 1 of picture"),
                new Refused("--start-scene drawing", "host: --start-scene drawing: no such screen"),
                new Refused("--start-scene gate --tool 1", "host: --tool 1 needs --start-scene canvas or new-page, not gate"),
                new Refused("--picture 3", "host: --picture 3 needs --start-scene"),
                new Refused("--start-scene canvas --picture 0", "host: --picture 0: must be at least 1"),
                new Refused("--start-scene canvas --tab one", "host: --tab wants a whole number, not \"one\""),
                new Refused("--sources assets", "host: --sources assets needs --watch"));
        for (Refused refused : cases) {
            List<String> args = new ArrayList<>(List.of(refused.options().split(" ")));
            args.addAll(List.of("--headless", "--frames", "3", "--out", scratch.resolve("refused").toString()));
            HostRun run = runHost(args);
            expectEqual(DesktopHost.EXIT_USAGE, run.exit(), "the exit code of " + refused.options());
            List<String> hostLines = run.errors().lines().filter(line -> line.startsWith("host: ")).toList();
            expect(hostLines.size() == 1 && hostLines.get(0).startsWith(refused.said()),
                    refused.options() + " is refused in one line starting \"" + refused.said() + "\": " + run.errors());
            expect(!Files.exists(scratch.resolve("refused/final.png")), "nothing was drawn for " + refused.options());
        }
    }

    // The running canvas under --watch on a copy of the sources and the pack: a node added to its
    // layout shows once the pack is built again; a broken layout, then a broken sound recipe, are
    // said in a toast and on standard error, and the screen with the node stays.
    private void watch() throws Exception {
        Path sources = scratch.resolve("assets"), pack = scratch.resolve("pack");
        Path builtPack = Path.of(System.getProperty("colouring.assets"));
        copyTree(Path.of(System.getProperty("colouring.source"), "assets"), sources);
        copyTree(builtPack, pack);
        Path builtWork = builtPack.resolveSibling(builtPack.getFileName() + "-work");
        if (Files.isDirectory(builtWork)) copyTree(builtWork, pack.resolveSibling("pack-work"));
        Path layout = sources.resolve("layouts/game/game_canvas.ccbi");
        Path script = scratch.resolve("watch.play");
        Files.writeString(script, """
                wait 1s
                expect tag:draw
                wait-reload 60s
                expect tag:watched_node
                wait-reload 60s
                expect tag:watched_node
                wait-reload 60s
                expect tag:watched_node
                """);
        Path output = scratch.resolve("watch.out"), errors = scratch.resolve("watch.err");
        Process host = new ProcessBuilder(javaWithThisClassPath("kr.co.nuvolk.desktop.DesktopHost", "--headless",
                "--start-scene", "canvas", "--watch", "--sources", sources.toString(), "--assets", pack.toString(),
                "--script", script.toString(), "--out", scratch.resolve("out").toString()))
                .redirectOutput(output.toFile()).redirectError(errors.toFile()).start();
        try {
            awaitLine(output, "host: watching ", 1);
            String canvas = Files.readString(layout);
            // The new node inside the drawing area, which takes touches: a script can find it.
            Files.writeString(layout, canvas.replace("\"id\": \"draw\",", "\"id\": \"draw\",\n\"children\": [{\"class\": \"Node\", "
                    + "\"id\": \"watched\", \"memberVariable\": \"@tag(watched_node);\", "
                    + "\"properties\": {\"contentSize\": [100, 100], \"position\": [300, 300]}}],"));
            awaitLine(output, "was reloaded from the new content pack", 1);
            Files.writeString(layout, "{ \"root\": ");
            awaitLine(output, "host: a source under ", 2);
            awaitLine(errors, "host: the screen stays as it was", 1);
            Files.writeString(sources.resolve("sounds/recipes.json"), "{");
            awaitLine(errors, "host: the screen stays as it was", 2);
            expect(host.waitFor(60, java.util.concurrent.TimeUnit.SECONDS), "the host ended after its script");
        } finally {
            host.destroyForcibly();
        }
        String said = Files.readString(errors);
        expectEqual(DesktopHost.EXIT_OK, host.exitValue(), "the exit code under --watch (" + said + ")");
        expect(said.contains("host: the screen could not be made from the new content pack:\nLayoutReader: game/game_canvas.ccbi: not valid JSON"),
                "the broken layout is named: " + said);
        expect(said.contains("host: the content pack could not be built:\ncontent pack: " + sources.resolve("sounds/recipes.json")),
                "the broken recipes are named: " + said);
        String shown = Files.readString(output);
        expect(shown.contains("I/HostClientProxy: toast \"the content pack could not be built:")
                || said.contains("I/HostClientProxy: toast \"the content pack could not be built:"), "the failure is shown as a toast");
    }

    // Waits (at most 120 s) until the file has `count` lines containing `text`.
    private static void awaitLine(Path file, String text, int count) throws Exception {
        long deadline = System.nanoTime() + java.util.concurrent.TimeUnit.SECONDS.toNanos(120);
        while (System.nanoTime() < deadline) {
            if (Files.readString(file).lines().filter(line -> line.contains(text)).count() >= count) return;
            Thread.sleep(100);
        }
        throw new AssertionError(file + " never had " + count + " line(s) with \"" + text + "\": " + Files.readString(file));
    }

    private void hostileFiles() throws Exception {
        Path out = scratch.resolve("out"), files = out.resolve("files");
        Path store = files.resolve("host/properties.json"), picture = files.resolve("my_picture_1.png");
        Files.createDirectories(store.getParent());
        String deepStore = "{\"format\": 1, \"values\": " + "{\"k\":".repeat(50_000) + "}".repeat(50_000) + "}";
        Files.writeString(store, deepStore);
        Files.writeString(files.resolve("host-settings.json"), "{\"device\": " + "[".repeat(100_000) + "]".repeat(100_000) + "}");
        byte[] saved = {(byte) 0x89, 'P', 'N', 'G', 1, 2, 3};
        Files.write(picture, saved);

        int exit = DesktopHost.run("--headless", "--size", "540x960", "--frames", "3", "--out", out.toString());
        expectEqual(DesktopHost.EXIT_OK, exit, "the exit code with hostile files");
        List<Path> aside;
        try (var listing = Files.list(store.getParent())) {
            aside = listing.filter(p -> p.getFileName().toString().startsWith("properties.json.corrupt-")).toList();
        }
        expect(aside.size() == 1 && Files.readString(aside.get(0)).equals(deepStore), "the deep store is set aside whole: " + aside);
        expect(Arrays.equals(Files.readAllBytes(picture), saved), "the picture saved before is untouched");
        long peakMegabytes = peakResidentKilobytes() / 1024;
        System.out.println("peak resident size with hostile files: " + peakMegabytes + " MB");
        expect(peakMegabytes < 600, "the peak resident size " + peakMegabytes + " MB is under 600 MB");
    }

    // Seconds from the canvas's showing (the host's line naming its layout) to the host's SIGKILL, one run
    // each: the first before the first keeps, the others spread over the keeping at uneven steps, so they
    // land at different moments of a write. Counted from the canvas, not the process's start, so that a
    // busy machine's slow start of the JVM does not move every kill before the first stroke.
    private static final double[] KILL_AFTER_SECONDS = {0, 0.3, 0.63, 0.97, 1.31, 1.69, 2.1, 2.55};
    private static final byte[] PNG_END = {0, 0, 0, 0, 'I', 'E', 'N', 'D', (byte) 0xAE, 0x42, 0x60, (byte) 0x82};

    // The host killed (SIGKILL) while it keeps the canvas, at the moments above, each run in a fresh copy of
    // a writable folder holding a saved album picture, a property store and picture 1's kept work. Its script
    // draws a stroke and goes to the background and back, over and over: every background keeps. After each
    // kill work/picture-1.png and its thumbnail are whole PNGs of their sizes (the previous copy or a newer
    // one, never a cut one; the writes' unfinished copies, "*.partial", may be left beside them), and the
    // album picture and the property store are as they were (the store's visit count may be one more).
    private void killWhileKeeping() throws Exception {
        Path prepared = scratch.resolve("prepared");
        Path prepare = scratch.resolve("colour-and-save.play");
        Files.writeString(prepare, "wait 0.8s\nexpect tag:draw\n"
                + "drag tag:draw-250,-250 tag:draw-100,150 tag:draw+50,-200 tag:draw+250,200 over 0.6s\nwait 0.5s\n"
                + "tap 695pt 1304pt\nwait 2.5s\n");   // save: into the album, then the ending (the canvas keeps as it goes)
        int exit = DesktopHost.run("--headless", "--size", "540x960", "--start-scene", "canvas", "--script",
                prepare.toString(), "--out", scratch.resolve("prepare-out").toString(), "--files", prepared.toString());
        expectEqual(DesktopHost.EXIT_OK, exit, "the exit code of the run that colours and saves");
        Path work = Path.of("work", "picture-1.png"), thumb = Path.of("work", "picture-1-thumb.png");
        Path store = Path.of("host", "properties.json");
        List<Path> album = relativeFilesUnder(prepared, Path.of("host", "album"));
        BufferedImage workBefore = wholePng(prepared.resolve(work)), thumbBefore = wholePng(prepared.resolve(thumb));
        if (album.size() != 1 || workBefore == null || thumbBefore == null) {
            failures.add("the preparing run left one album picture and picture 1's work kept whole: album " + album
                    + ", work " + workBefore + ", thumbnail " + thumbBefore);
            return;
        }
        byte[] albumBytes = Files.readAllBytes(prepared.resolve(album.get(0)));
        byte[] workBytes = Files.readAllBytes(prepared.resolve(work)), thumbBytes = Files.readAllBytes(prepared.resolve(thumb));
        // Values of each kind beside the visit count the canvas sets, which no visit touches.
        Map<String, Object> values = storedValues(prepared.resolve(store));
        values.put("kill_check_flag", Map.of("type", "bool", "value", true));
        values.put("kill_check_name", Map.of("type", "string", "value", "the cat, half \"done\""));
        values.put("kill_check_ratio", Map.of("type", "double", "value", "0.25"));
        Files.writeString(prepared.resolve(store), Json.write(Map.of("format", 1, "values", values)));
        values = storedValues(prepared.resolve(store));
        long visits = visitCount(values);

        StringBuilder draw = new StringBuilder("wait 0.3s\nexpect tag:draw\n");
        for (int i = 0; i < 400; i++) {
            int dx = -250 + i * 37 % 500;
            draw.append(String.format("drag tag:draw%+d,-200 tag:draw%+d,200 over 3f\nbackground\nforeground\nwait 1f\n", dx, -dx));
        }
        Path script = scratch.resolve("draw-and-leave.play");
        Files.writeString(script, draw);

        int newer = 0;
        for (int run = 0; run < KILL_AFTER_SECONDS.length; run++) {
            String what = String.format("run %d (killed %.2f s after the canvas showed)", run + 1, KILL_AFTER_SECONDS[run]);
            Path files = scratch.resolve("files-" + run), log = scratch.resolve("host-" + run + ".log");
            copyTree(prepared, files);
            Process host = new ProcessBuilder(javaWithThisClassPath("kr.co.nuvolk.desktop.DesktopHost",
                    "--headless", "--size", "540x960", "--start-scene", "canvas", "--script", script.toString(),
                    "--out", scratch.resolve("out-" + run).toString(), "--files", files.toString()))
                    .redirectErrorStream(true).redirectOutput(Redirect.to(log.toFile())).start();
            awaitLine(log, "game/game_canvas.ccbi\"", 1);
            long start = System.nanoTime();
            long sleep = start + (long) (KILL_AFTER_SECONDS[run] * 1e9) - System.nanoTime();
            if (sleep > 0) Thread.sleep(sleep / 1_000_000, (int) (sleep % 1_000_000));
            boolean running = host.isAlive();
            host.destroyForcibly();
            host.waitFor();
            if (!running) {
                List<String> lines = Files.readAllLines(log);
                failures.add(what + ": the host had already ended (exit " + host.exitValue() + ") before the kill: "
                        + String.join("\n", lines.subList(Math.max(0, lines.size() - 10), lines.size())));
                continue;
            }

            BufferedImage kept = wholePng(files.resolve(work)), keptThumb = wholePng(files.resolve(thumb));
            expect(kept != null, what + ": work/picture-1.png is a whole PNG");
            expect(keptThumb != null, what + ": work/picture-1-thumb.png is a whole PNG");
            if (kept != null) expectEqual(size(workBefore), size(kept), what + ": the kept canvas's size");
            if (keptThumb != null) expectEqual(size(thumbBefore), size(keptThumb), what + ": the kept thumbnail's size");
            boolean workNewer = kept != null && !Arrays.equals(workBytes, Files.readAllBytes(files.resolve(work)));
            boolean thumbNewer = keptThumb != null && !Arrays.equals(thumbBytes, Files.readAllBytes(files.resolve(thumb)));
            if (workNewer) newer++;
            List<String> left = new ArrayList<>();
            try (var listing = Files.list(files.resolve("work"))) {
                listing.map(path -> path.getFileName().toString()).sorted().forEach(left::add);
            }
            for (String name : left)
                expect(name.equals("picture-1.png") || name.equals("picture-1-thumb.png") || name.endsWith(".partial"),
                        what + ": work/ holds only picture 1's files and unfinished copies, not " + name);

            expectEqual(album, relativeFilesUnder(files, Path.of("host", "album")), what + ": the album's pictures");
            expect(Arrays.equals(albumBytes, Files.readAllBytes(files.resolve(album.get(0)))),
                    what + ": the album picture is byte for byte as saved");
            try (var listing = Files.list(files.resolve("host"))) {
                // An unfinished write of the store ("properties.json.tmp") may be left by the kill;
                // a store set aside as broken may not.
                expectEqual(List.of(), listing.map(path -> path.getFileName().toString())
                        .filter(name -> name.startsWith("properties.json.") && !name.equals("properties.json.tmp"))
                        .toList(), what + ": files beside the property store");
            }
            try {
                Map<String, Object> now = storedValues(files.resolve(store));
                long visitsNow = visitCount(now);
                expect(visitsNow == visits || visitsNow == visits + 1,
                        what + ": the visit count is " + visits + " or one more, not " + visitsNow);
                Map<String, Object> others = new LinkedHashMap<>(now), othersBefore = new LinkedHashMap<>(values);
                others.remove("play_coloring_count");
                othersBefore.remove("play_coloring_count");
                expectEqual(othersBefore, others, what + ": the property store's other values");
            } catch (Json.JsonError | RuntimeException e) {
                failures.add(what + ": the property store cannot be read: " + e);
            }
            System.out.println(what + ": picture-1.png " + describe(kept, workNewer, files.resolve(work))
                    + ", thumbnail " + describe(keptThumb, thumbNewer, files.resolve(thumb)) + "; work/ holds " + left);
        }
        expect(newer > 0, "some run found a newer canvas than the prepared one (the runs kept their strokes)");
    }

    // The image in the file when it is a PNG that ends with its end chunk and decodes; null otherwise.
    private static BufferedImage wholePng(Path file) {
        try {
            byte[] bytes = Files.readAllBytes(file);
            if (bytes.length < PNG_END.length
                    || !Arrays.equals(PNG_END, Arrays.copyOfRange(bytes, bytes.length - PNG_END.length, bytes.length)))
                return null;
            return ImageIO.read(new java.io.ByteArrayInputStream(bytes));
        } catch (IOException | RuntimeException e) {
            return null;
        }
    }

    private static String size(BufferedImage image) {
        return image.getWidth() + "x" + image.getHeight();
    }

    private static String describe(BufferedImage image, boolean newer, Path file) throws IOException {
        if (image == null) return Files.exists(file) ? "BROKEN (" + Files.size(file) + " bytes)" : "ABSENT";
        return size(image) + " " + (newer ? "newer" : "as prepared") + " (" + Files.size(file) + " bytes)";
    }

    private static Map<String, Object> storedValues(Path store) throws Exception {
        Map<String, Object> root = Json.object(Json.parse(Files.readString(store)), "the property store");
        return new LinkedHashMap<>(Json.object(root.get("values"), "the property store's values"));
    }

    private static long visitCount(Map<String, Object> values) throws Exception {
        Object value = Json.object(values.get("play_coloring_count"), "the visit count").get("value");
        return value instanceof Long count ? count : -1;
    }

    // The files under root/folder, as paths relative to root, sorted.
    private static List<Path> relativeFilesUnder(Path root, Path folder) throws IOException {
        return filesUnder(root.resolve(folder)).stream().map(root::relativize).toList();
    }

    private static void copyTree(Path from, Path to) throws IOException {
        try (Stream<Path> paths = Files.walk(from)) {
            for (Path path : paths.sorted().toList()) {
                Path target = to.resolve(from.relativize(path).toString());
                if (Files.isDirectory(path)) Files.createDirectories(target);
                else Files.copy(path, target, java.nio.file.StandardCopyOption.COPY_ATTRIBUTES);   // with its times
            }
        }
    }

    // The process's peak resident size (VmHWM), 0 when the system does not say.
    private static long peakResidentKilobytes() throws Exception {
        for (String line : Files.readAllLines(Path.of("/proc/self/status")))
            if (line.startsWith("VmHWM:")) return Long.parseLong(line.replaceAll("\\D", ""));
        return 0;
    }

    // The host's own clock follows a script: a minute of waiting is a minute to the app, however
    // fast the frames went, in the background too (no frames are drawn there).
    private void scriptClock() throws Exception {
        DesktopHost host = openHeadless("--size", "540x960");
        host.play(script("wait 1f\n"));
        double before = kr.co.nuvolk.ZoGameUtils.timeFrom1970();
        long wallBefore = System.nanoTime();
        host.play(script("background\nwait 61s\nforeground\nwait 1s\n"));
        double played = kr.co.nuvolk.ZoGameUtils.timeFrom1970() - before;
        double wall = (System.nanoTime() - wallBefore) / 1e9;
        expect(played >= 62 && played < 62.5, "the app's time since 1970 moved by the script's 62 s, not " + played);
        expect(wall < 60, "the check ran faster than the time it played (" + wall + " s), or it would prove nothing");
    }

    private void patchAtStart() throws Exception {
        Path server = Files.createDirectories(scratch.resolve("server"));
        Files.writeString(server.resolve("banner.png"), "plain banner");
        Files.writeString(server.resolve("banner-ko.png"), "korean banner");
        Files.writeString(server.resolve("listconfig.json"), "{\"config\": [" + fileEntry("banner_item_1_img", "banner.png", "plain banner")
                + ", " + fileEntry("banner_item_1_img-ko", "banner-ko.png", "korean banner") + "]}");
        Path files = Files.createDirectories(scratch.resolve("files"));
        Files.writeString(files.resolve("host-settings.json"), "{\"content\": {\"server\": " + kr.co.nuvolk.host.Json.write(server.toString()) + "}}");

        DesktopHost host = openHeadless("--size", "540x960", "--files", files.toString(), "--locales", "ko-KR");
        long deadline = System.nanoTime() + 10_000_000_000L;
        while (!HostProbe.isPatchComplete() && System.nanoTime() < deadline) host.play(script("wait 1f\n"));
        expect(HostProbe.isPatchComplete(), "the patch cycle the start scene began completed");
        String path = HostProbe.configFilePath("Banner_Item_1_Img");
        expectEqual("korean banner", path.isEmpty() ? "(no path)" : Files.readString(Path.of(path)),
                "the Korean banner's downloaded file, found through the configuration store");
        String applied = Files.readString(files.resolve("host/patch/applied.json"));
        expect(!applied.contains("\"banner.png\""), "the plain banner is not downloaded for a Korean device: " + applied);
        host.close();
    }

    // A "file" entry of a list configuration, its file object written as the value's text.
    private static String fileEntry(String key, String url, String bytes) throws Exception {
        String md5 = java.util.HexFormat.of().formatHex(java.security.MessageDigest.getInstance("MD5")
                .digest(bytes.getBytes(StandardCharsets.UTF_8)));
        String object = "{\"url\": \"" + url + "\", \"size\": " + bytes.length() + ", \"checksum\": \"" + md5 + "\"}";
        return "{\"k\": \"" + key + "\", \"vt\": \"file\", \"v\": " + kr.co.nuvolk.host.Json.write(object) + "}";
    }

    private void messageBox() throws Exception {
        DesktopHost host = openHeadless("--size", "540x960");
        kr.co.nuvolk.host.HostRecorder.start();
        host.play(script(COVER_SHOWN + "screenshot plain\n"));
        showBox(7, "Review", "Do you like colouring?", "Later", "Yes");
        host.play(script("wait 1f\nscreenshot box\nanswer 1\nwait 1f\nscreenshot after\n"));

        BufferedImage plain = ImageIO.read(scratch.resolve("plain.png").toFile());
        BufferedImage box = ImageIO.read(scratch.resolve("box.png").toFile());
        expectNear(dimmed(plain.getRGB(2, 2)), box.getRGB(2, 2), 2, "box.png: the picture around the box is dimmed");
        expectEqual(0xFFFFFF, box.getRGB(270, 480 - 60) & 0xFFFFFF, "box.png: the box's white panel is in the middle");
        expect(!sameRow(plain, box, 480 + 60), "box.png: the buttons are drawn across the panel's lower part");
        expectSamePixels("plain.png", "after.png");
        expect(kr.co.nuvolk.host.HostRecorder.lines().length > 0
                && List.of(kr.co.nuvolk.host.HostRecorder.lines()).contains("-> ZoGameMsgBox.onZoGameMsgBoxResult(7, 1)"),
                "the answer reached the core once, with the box's sequence id and the button pressed");

        expectPlayFails(host, "wait 1f\nanswer 0\n", "check.play:2: answer 0: no message box is showing");
        showBox(8, "Install", "Get the farm app?", "No", "Yes");
        expectPlayFails(host, "answer 2\n", "check.play:1: answer 2: the message box \"Install\" has 2 button(s): 0 \"No\", 1 \"Yes\"");
        host.close();
    }

    private void toast() throws Exception {
        DesktopHost host = openHeadless("--size", "540x960");
        host.play(script(COVER_SHOWN + "screenshot plain\n"));
        kr.co.nuvolk.anicommon.HostClientProxy.onMessageFromClient("toast", "Saved to  the album");
        // The toast came before the first command, which is an expect-toast: it looks at that time.
        host.play(script("expect-toast Saved to the album\nexpect-toast Saved   to the album\nwait 1f\nscreenshot shown\n"
                + "wait 2s\nscreenshot gone\n"));
        BufferedImage shown = ImageIO.read(scratch.resolve("shown.png").toFile());
        expectEqual(0x323232, shown.getRGB(270, 960 * 4 / 5 + 3) & 0xFFFFFF, "shown.png: the toast's label near the bottom");
        expect((ImageIO.read(scratch.resolve("gone.png").toFile()).getRGB(270, 960 * 4 / 5 + 3) & 0xFFFFFF) != 0x323232,
                "gone.png: the toast's label is gone (the intro has moved on meanwhile, so the screen is not plain.png's)");
        expectPlayFails(host, "wait 1f\nexpect-toast Saved to the album\n",
                "check.play:2: expect-toast \"Saved to the album\": no toast with that text was shown during the command"
                        + " before it (none was shown)");
        host.close();
    }

    private static void showBox(int seqId, String title, String message, String... buttons) {
        kr.co.nuvolk.ZoGameMsgBox.reset();
        for (String button : buttons) kr.co.nuvolk.ZoGameMsgBox.addBtn(button);
        kr.co.nuvolk.ZoGameMsgBox.showMsgBox(title, message, seqId, 0);
    }

    private void expectPlayFails(DesktopHost host, String text, String wanted) throws Exception {
        try {
            host.play(script(text));
            failures.add("the play of \"" + text.strip() + "\" did not fail");
        } catch (PlayScript.ExpectationFailed e) {
            expectEqual(wanted, e.getMessage(), "the play's mistake");
        }
    }

    // A colour under the box's dim: black at half alpha over it.
    private static int dimmed(int rgb) {
        int r = (rgb >> 16 & 0xFF) * (255 - 128) / 255, g = (rgb >> 8 & 0xFF) * (255 - 128) / 255, b = (rgb & 0xFF) * (255 - 128) / 255;
        return r << 16 | g << 8 | b;
    }

    private void expectNear(int expected, int actual, int tolerance, String what) {
        for (int shift : new int[] {16, 8, 0})
            if (Math.abs((expected >> shift & 0xFF) - (actual >> shift & 0xFF)) > tolerance) {
                failures.add(what + String.format(": expected about #%06X, got #%06X", expected & 0xFFFFFF, actual & 0xFFFFFF));
                return;
            }
    }

    private static boolean sameRow(BufferedImage a, BufferedImage b, int y) {
        for (int x = 0; x < a.getWidth(); x++)
            if (a.getRGB(x, y) != b.getRGB(x, y)) return false;
        return true;
    }

    private void window() throws Exception {
        Path file = scratch.resolve("window.play");
        Files.writeString(file, COVER_SHOWN + "screenshot before\nsurface-lost\nwait 3f\nscreenshot after\n");
        int exit = DesktopHost.run("--size", "540x960", "--scale", "0.5", "--script", file.toString(),
                "--out", scratch.toString());
        expectEqual(DesktopHost.EXIT_OK, exit, "the window run's exit code");
        for (String shot : List.of("before.png", "after.png"))
            expectShowsCover(ImageIO.read(scratch.resolve(shot).toFile()), shot);
    }

    private void headlessResize() throws Exception {
        DesktopHost host = DesktopHost.open(HostOptions.parse("--headless", "--size", "540x960", "--out", scratch.toString()));
        try {
            host.play(PlayScript.parse("menu.play", "wait 4.5s\nexpect tag:menu_1\n", 540, 960));
            float[] narrow = SceneNodes.findTouchable("menu_1");
            host.resizeSurface(800, 1000);
            host.play(PlayScript.parse("wide.play", "wait 3f\nexpect tag:menu_1\nscreenshot wide\n", 540, 960));
            float[] wide = SceneNodes.findTouchable("menu_1");
            BufferedImage shot = ImageIO.read(scratch.resolve("wide.png").toFile());
            expectEqual("800x1000", shot.getWidth() + "x" + shot.getHeight(), "the screenshot of the new surface");
            expectEqual("MainScene", HostProbe.runningSceneClass(), "the picture menu runs on");
            // Laid out anew, not the old screen stretched: the first panel is not where a stretch would put it.
            expect(Math.abs(wide[1] - narrow[1] * 1000 / 960) > 20, "the menu is laid out for the new shape: "
                    + Arrays.toString(narrow) + " -> " + Arrays.toString(wide));
        } finally {
            host.close();
        }
    }

    private void desktopWindow() throws Exception {
        Process manager = new ProcessBuilder("openbox").redirectErrorStream(true).redirectOutput(Redirect.DISCARD).start();
        try {
            Thread.sleep(700);   // the window manager takes the screen
            DesktopHost host = DesktopHost.open(HostOptions.parse("--size", "540x960", "--out", scratch.toString()));
            try {
                windowOnTheScreen(host);
            } finally {
                host.close();
            }
        } finally {
            manager.destroy();
        }
    }

    private void windowOnTheScreen(DesktopHost host) throws Exception {
        host.play(PlayScript.parse("menu.play", "wait 4.5s\nexpect tag:menu_1\n", 540, 960));
        String window = command("xdotool", "search", "--class", "colouring-book").lines().findFirst().orElse("");
        int[] frame = numbers(command("xprop", "-id", window, "_NET_FRAME_EXTENTS"));   // left, right, top, bottom
        String geometry = command("xwininfo", "-id", window);
        int x = field(geometry, "Absolute upper-left X"), y = field(geometry, "Absolute upper-left Y");
        int width = field(geometry, "Width"), height = field(geometry, "Height");
        expect(x - frame[0] >= 0 && y - frame[2] >= 0 && x + width + frame[1] <= 1366 && y + height + frame[3] <= 768,
                "the window and its frame lie on the 1366 x 768 screen: " + x + "," + y + " " + width + "x" + height
                        + " frame " + Arrays.toString(frame));
        expect(Math.abs(width * 16 / 9f - height) < 2, "the window keeps the surface's shape: " + width + "x" + height);

        float[] before = SceneNodes.findTouchable("menu_1");
        command("xdotool", "mousemove", "--window", window, String.valueOf(width / 2), String.valueOf(height / 2));
        for (int notch = 0; notch < 3; notch++) command("xdotool", "click", "5");   // through XTEST, as a real wheel
        javax.swing.JFrame other = new javax.swing.JFrame("another window");
        javax.swing.SwingUtilities.invokeAndWait(() -> {
            other.setSize(300, 200);
            other.setVisible(true);
            other.toFront();
        });
        host.runInteractive(90);   // the window's input reaches the app only outside a script
        host.play(PlayScript.parse("scroll.play", "wait 2f\nscreenshot menu-scrolled\n", 540, 960));
        float[] after = SceneNodes.findTouchable("menu_1");
        expect(after == null || after[1] < before[1] - 50, "the wheel scrolled the menu: " + Arrays.toString(before)
                + " -> " + Arrays.toString(after));
        expect(!host.inBackground(), "another window's focus does not send the app to the background");
        javax.swing.SwingUtilities.invokeAndWait(other::dispose);

        command("xdotool", "windowsize", window, "800", "1000");
        host.runInteractive(30);
        host.play(PlayScript.parse("resized.play", "wait 1s\nexpect tag:menu_1\nscreenshot menu-resized\n"
                + "tap tag:menu_3\nwait 3s\nexpect tag:draw\nscreenshot canvas-resized\n", 540, 960));
        BufferedImage menu = ImageIO.read(scratch.resolve("menu-resized.png").toFile());
        expectEqual(0.8f, Math.round(100f * menu.getWidth() / menu.getHeight()) / 100f, "the resized surface is 800 x 1000's shape");
        String shots = System.getProperty("colouring.shots");
        if (shots != null) {
            Files.createDirectories(Path.of(shots));
            for (String shot : List.of("menu-scrolled", "menu-resized", "canvas-resized"))
                Files.copy(scratch.resolve(shot + ".png"), Path.of(shots, shot + ".png"), java.nio.file.StandardCopyOption.REPLACE_EXISTING);
        }
    }

    private static String command(String... words) throws IOException, InterruptedException {
        Process process = new ProcessBuilder(words).redirectErrorStream(true).start();
        String out = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        process.waitFor();
        return out;
    }

    private static int[] numbers(String text) {
        return java.util.regex.Pattern.compile("\\d+").matcher(text.substring(text.indexOf('=') + 1)).results()
                .mapToInt(match -> Integer.parseInt(match.group())).toArray();
    }

    private static int field(String xwininfo, String name) {
        return xwininfo.lines().filter(line -> line.strip().startsWith(name + ":")).findFirst()
                .map(line -> Integer.parseInt(line.substring(line.indexOf(':') + 1).strip())).orElse(-1);
    }

    private void sample(Path script) throws Exception {
        int exit = DesktopHost.run("--headless", "--size", "540x960", "--script", script.toString(),
                "--out", scratch.toString());
        expectEqual(DesktopHost.EXIT_OK, exit, "the exit code of " + script);
        expectEndedWithNothingAlive(script);
        for (PlayScript.Step step : PlayScript.read(script, 540, 960).steps())
            if (step.action() == PlayScript.Action.SCREENSHOT)
                expect(Files.exists(scratch.resolve(step.name() + ".png")), "the screenshot " + step.name() + " was saved");
        // The car saved once and shared once; then the empty page opened from the list as it was left.
        expectEqual(1, filesUnder(scratch.resolve("files/host/album")).size(), "pictures in the album");
        expectEqual(1L, filesUnder(scratch.resolve("files/host/shared")).stream()
                .filter(path -> path.toString().endsWith(".png")).count(), "shared pictures");
        String log = Files.readString(scratch.resolve("files/host/weblog.jsonl"));
        expect(log.contains("\"event\":\"select_menu\",\"params\":{\"item\":\"3\"}"), "the car was picked: " + log);
        expect(log.contains("\"event\":\"select_menu\",\"params\":{\"item\":\"11\"}"), "the empty page was picked: " + log);
        // Each tab's tools reached, the strips' last cells (magic crayon, magic paint) among them.
        for (String tool : new String[] {"crayon_13", "glitter_1", "paint_1", "paint_13", "sticker_1"})
            expect(log.contains("\"event\":\"select_tool_sub\",\"params\":{\"type\":\"" + tool + "\""),
                    "the tool " + tool + " was chosen: " + log);
        // The empty page's colouring is kept for its next visit; the car's went with its new page.
        Path work = scratch.resolve("files/work");
        BufferedImage kept = ImageIO.read(work.resolve("picture-11.png").toFile());
        expect(kept != null && kept.getWidth() > 0, "the empty page's work is kept as a whole PNG");
        expect(Files.exists(work.resolve("picture-11-thumb.png")), "the empty page's work has its thumbnail");
        expect(!Files.exists(work.resolve("picture-3.png")), "the car's work went with its new page");
    }

    // The wait the host does before its process ends, through the desktop library it loaded.
    private void keptWorkWait() throws Exception {
        int exit = DesktopHost.run("--headless", "--frames", "2", "--out", scratch.toString());
        expectEqual(DesktopHost.EXIT_OK, exit, "the exit code of a two-frame run");
        long start = System.nanoTime();
        expect(KeptWorkWait.nativeWaitUntilWritten(KeptWorkWait.LONGEST_WAIT_SECONDS), "nothing queued: written");
        long waitedMillis = (System.nanoTime() - start) / 1_000_000;
        expect(waitedMillis < 500, "nothing queued: answered at once, not after " + waitedMillis + " ms");
    }

    // The canvas route: a stroke, a lost surface that gives the same picture back, a second stroke.
    private void canvasScript(Path script) throws Exception {
        int exit = DesktopHost.run("--headless", "--size", "540x960", "--start-scene", "canvas",
                "--script", script.toString(), "--out", scratch.toString());
        expectEqual(DesktopHost.EXIT_OK, exit, "the exit code of " + script);
        expectEndedWithNothingAlive(script);
        expectSamePixels("first-stroke.png", "after-surface-lost.png");
        BufferedImage before = ImageIO.read(scratch.resolve("after-surface-lost.png").toFile());
        BufferedImage after = ImageIO.read(scratch.resolve("second-stroke.png").toFile());
        expect(!Arrays.equals(before.getRGB(0, 0, 540, 960, null, 0, 540), after.getRGB(0, 0, 540, 960, null, 0, 540)),
                "the second stroke drew on the canvas after the lost surface");
    }

    // From the canvas to the ending and home: the saved picture is in the album, one share went
    // out, and both screens sent their leave events.
    private void colouringScript(Path script) throws Exception {
        int exit = DesktopHost.run("--headless", "--size", "540x960", "--start-scene", "canvas",
                "--script", script.toString(), "--out", scratch.toString());
        expectEqual(DesktopHost.EXIT_OK, exit, "the exit code of " + script);
        expectEndedWithNothingAlive(script);
        List<Path> saved = filesUnder(scratch.resolve("files/host/album"));
        expectEqual(1, saved.size(), "pictures in the album " + saved);
        expect(saved.get(0).getFileName().toString().matches("\\d{14}\\.png"), "the album picture's name " + saved);
        BufferedImage picture = ImageIO.read(saved.get(0).toFile());
        expect(picture != null && picture.getWidth() > 0, "the album picture is a PNG");
        expectEqual(1L, filesUnder(scratch.resolve("files/host/shared")).stream()
                .filter(path -> path.toString().endsWith(".png")).count(), "shared pictures");
        String log = Files.readString(scratch.resolve("files/host/weblog.jsonl"));
        expect(log.contains("\"event\":\"game_draw_register_succ\""), "the web log has the album's success");
        // One leave event a visit, with the first button that sent it: the undo.
        expect(log.matches("(?s).*\"event\":\"game_draw\"[^\n]*\"last_act\":\"btnundo\".*"), "the canvas's leave event");
        expect(log.matches("(?s).*\"event\":\"game_ending\"[^\n]*\"last_act\":\"btnhome\".*"), "the ending left home");
    }

    private static List<Path> filesUnder(Path folder) throws IOException {
        if (!Files.isDirectory(folder)) return List.of();
        try (var walk = Files.walk(folder)) {
            return walk.filter(Files::isRegularFile).sorted().toList();
        }
    }

    // The script expects the scene's nodes and closes it; the web log tells it came and went.
    private void moreApps(Path script) throws Exception {
        // The page comes over the picture menu, once the intro cover has given way to it.
        int exit = DesktopHost.run("--headless", "--size", "1920x1080", "--moreapps", "--script", script.toString(),
                "--out", scratch.toString());
        expectEqual(DesktopHost.EXIT_OK, exit, "the exit code of " + script);
        expectEndedWithNothingAlive(script);
        String log = Files.readString(scratch.resolve("files/host/weblog.jsonl"));
        for (String event : new String[] {"ccma_scene_enter", "ccma_click_link", "ccma_show_lock", "ccma_go_install_app",
                "ccma_scene_leave"})
            expect(log.contains("\"event\":\"" + event + "\""), "the web log has " + event);
        expect(log.contains("\"result\":\"succ\""), "the script passed the parental gate: " + log);
    }

    // Every way out of the app a child can tap, in one play: the house-ad banner, the free-gift
    // panel's install popup, the canvas's jump, the ending's three shares, the review's rate and
    // the MORE panel's install box. "GATE" is where the grown-up's gate shows; lines starting
    // "cancelled:" play only where it was cancelled (they close what the way out left open).
    private static final String WAYS_OUT = """
            wait 4.7s
            tap 0.5 0.03
            wait 0.6s
            GATE
            tap tag:menu_101
            wait 1.5s
            tap 384pt 576pt
            wait 0.6s
            GATE
            cancelled: back
            wait 2.5s
            tap tag:menu_3
            wait 1.5s
            tap 320pt 1304pt
            wait 1.5s
            tap 384pt 576pt
            wait 0.6s
            GATE
            cancelled: back
            tap 704pt 1304pt
            wait 2.5s
            tap 204pt 354pt
            wait 0.6s
            GATE
            tap 384pt 354pt
            wait 0.6s
            GATE
            tap 564pt 354pt
            wait 0.6s
            GATE
            tap 70pt 1295pt
            wait 1.5s
            tap tag:menu_3
            wait 1.5s
            tap 64pt 1304pt
            wait 1.5s
            answer 0
            wait 0.6s
            GATE
            tap tag:menu_102
            wait 1s
            answer 0
            wait 0.6s
            GATE
            """;

    // Behind cancelled gates the host hears of no way out.
    private void waysOutCancelled() throws Exception {
        Path out = scratch.resolve("cancelled");
        playWaysOut(out, "expect tag:kidslock_answer_1\nback\nwait 0.5s\n");
        expectEqual(List.of(), appLaunches(out), "app launches and store pages behind cancelled gates");
        expectEqual(List.of(), sharedPictures(out), "shares behind cancelled gates");
        String log = Files.readString(out.resolve("files/host/weblog.jsonl"));
        for (String event : new String[] {"_click_freedownload", "review_go", "shareTryCount"})
            expect(!log.contains(event), "no " + event + " behind a cancelled gate");
    }

    // Past each passed gate the host hears of its way out exactly once.
    private void waysOutPassed() throws Exception {
        Path out = scratch.resolve("passed");
        playWaysOut(out, "expect tag:kidslock_answer_1\ntap tag:kidslock_answer_1\ntap tag:kidslock_answer_2\n"
                + "tap tag:kidslock_answer_3\nwait 1s\n");
        List<String> launches = appLaunches(out);
        expectEqual(5, launches.size(), "one app launch or store page a passed gate: " + launches);
        // The banner's app is drawn at random; the others are the panels' apps and the app's own store page.
        expectEqual(1L, launches.stream().filter(line -> line.contains("\"installFrom\":\"housead\"")).count(),
                "one store page from the house-ad banner: " + launches);
        List<String> others = launches.stream().filter(line -> !line.contains("\"housead\"")).toList();
        for (String way : new String[] {"\"appId\":\"kr.example.piano\"", "\"appId\":\"kr.example.puzzle\"",
                "\"market\":\"google\""})
            expectEqual(1L, others.stream().filter(line -> line.contains(way)).count(), "one record with " + way);
        expectEqual(3, sharedPictures(out).size(), "one share a passed gate");
        expect(Files.readString(out.resolve("files/host/weblog.jsonl")).contains("\"review_go\""),
                "the rating went to the store");
    }

    private void playWaysOut(Path out, String gate) throws Exception {
        StringBuilder text = new StringBuilder();
        for (String line : WAYS_OUT.split("\n")) {
            if (line.equals("GATE")) text.append(gate);
            else if (line.startsWith("cancelled: ")) text.append(gate.contains("back") ? line.substring(11) + "\n" : "");
            else text.append(line).append('\n');
        }
        Path script = scratch.resolve(out.getFileName() + ".play");
        Files.writeString(script, text);
        int exit = DesktopHost.run("--headless", "--size", "540x960", "--script", script.toString(),
                "--out", out.toString());
        expectEqual(DesktopHost.EXIT_OK, exit, "the exit code of the ways out " + out.getFileName());
    }

    private static List<String> appLaunches(Path out) throws IOException {
        Path file = out.resolve("files/host/app-launch.jsonl");
        return Files.exists(file) ? Files.readAllLines(file).stream().filter(line -> !line.isBlank()).toList() : List.of();
    }

    private static List<Path> sharedPictures(Path out) throws IOException {
        return filesUnder(out.resolve("files/host/shared")).stream().filter(path -> path.toString().endsWith(".png"))
                .toList();
    }

    private void stats() throws Exception {
        // 3 frames, a mark, a drag of 1 + 4 + 1 frames, another mark, 2 frames: 11 frames.
        Path script = scratch.resolve("stats.play");
        Files.writeString(script, "wait 3f\nmark stroke\ndrag 0.2 0.2 0.8 0.2 over 4f\nmark rest\nwait 2f\n");
        Path file = scratch.resolve("stats.jsonl");
        int exit = DesktopHost.run("--headless", "--size", "540x960", "--script", script.toString(),
                "--out", scratch.resolve("out").toString(), "--stats", file.toString(), "--stats-finish");
        expectEqual(DesktopHost.EXIT_OK, exit, "the exit code of the stats run");

        List<Map<String, Object>> frames = new ArrayList<>(), summaries = new ArrayList<>();
        Map<String, Object> startup = null;
        for (String line : Files.readAllLines(file)) {
            Map<String, Object> member = Json.object(Json.parse(line), "a stats line");
            if (member.containsKey("frame")) frames.add(member);
            else if (member.containsKey("summary")) summaries.add(member);
            else if (member.containsKey("startup")) startup = Json.object(member.get("startup"), "startup");
        }
        expectEqual(11, frames.size(), "frame lines");
        for (int i = 0; i < frames.size(); i++) {
            Map<String, Object> frame = frames.get(i);
            expectEqual((long) i + 1, frame.get("frame"), "the number of frame line " + (i + 1));
            expect(Math.abs(number(frame, "appTime") - (i + 1) / 60.0) < 1e-5, "frame " + (i + 1) + "'s app time: " + frame.get("appTime"));
            expect(number(frame, "finishMs") >= number(frame, "callMs"), "frame " + (i + 1) + ": the time to glFinish includes the call");
            expect(number(frame, "presentMs") >= number(frame, "finishMs"), "frame " + (i + 1) + ": the time to the present includes glFinish");
            expect(number(frame, "callMs") >= number(frame, "touchMs"), "frame " + (i + 1) + ": the call's time includes the touch calls");
            expectEqual(i < 3 ? null : i < 9 ? "stroke" : "rest", frame.get("mark"), "frame " + (i + 1) + "'s mark");
            expectEqual("IntroCoverScene", frame.get("scene"), "frame " + (i + 1) + "'s scene");
        }
        expect(frames.subList(3, 9).stream().anyMatch(frame -> number(frame, "touchMs") > 0),
                "the drag's frames count the time of its touch calls");
        // The first frame is the movie's (the host's player covers the screen); the cover draws from the second on.
        expect(number(frames.get(1), "drawCalls") > 0, "the cover's first frame counts its draw calls");

        expectEqual(List.of("scene IntroCoverScene 1 11", "mark stroke 4 6", "mark rest 10 2", "run null 1 11"),
                summaries.stream().map(s -> s.get("summary") + " " + s.get("name") + " " + s.get("firstFrame") + " " + s.get("frames")).toList(),
                "the summaries: kind, name, first frame, frames");
        for (Map<String, Object> summary : summaries) {
            int first = ((Long) summary.get("firstFrame")).intValue();
            List<Map<String, Object>> covered = frames.subList(first - 1, first - 1 + ((Long) summary.get("frames")).intValue());
            expectSummaryOf(covered, summary, 540 * 960);
        }

        expect(startup != null, "the start-up line has figures once the first scene drew");
        if (startup != null) {
            expectEqual(2L, startup.get("frames"), "frames to the first scene's first drawing (the movie's frame, then the cover)");
            expect(number(startup, "ms") > 0 && number(startup, "coreMs") <= number(startup, "ms"),
                    "the core's share is part of the start-up time: " + startup);
        }
    }

    // The summary's figures are those of its frame lines.
    private void expectSummaryOf(List<Map<String, Object>> frames, Map<String, Object> summary, long surfacePixels)
            throws Exception {
        String what = "summary " + summary.get("summary") + " " + summary.get("name") + ": ";
        for (String time : List.of("callMs", "finishMs", "presentMs", "touchMs")) {
            Map<String, Object> figures = Json.object(summary.get(time), time);
            double[] sorted = frames.stream().mapToDouble(frame -> number(frame, time)).sorted().toArray();
            int n = sorted.length;
            expectClose((sorted[(n - 1) / 2] + sorted[n / 2]) / 2, number(figures, "median"), what + time + " median");
            expectClose(sorted[(int) Math.ceil(n * 0.95) - 1], number(figures, "p95"), what + time + " p95");
        }
        double touched = frames.stream().mapToDouble(frame -> number(frame, "touchMs")).sum();
        double presented = frames.stream().mapToDouble(frame -> number(frame, "presentMs")).sum();
        expect(Math.abs(touched / presented - number(summary, "touchShare")) < 1e-3, what + "the touch calls' share");
        expectClose(max(frames, "pixelsShaded") / surfacePixels, number(summary, "overdrawMax"), what + "overdraw");
        expectEqual(max(frames, "drawCalls"), number(summary, "drawCallsMax"), what + "draw calls");
        expectEqual(max(frames, "peakTextureBytes"), number(summary, "peakTextureBytes"), what + "peak texture bytes");
        expectEqual(number(frames.get(0), "liveObjects"), number(summary, "liveObjectsAtEntry"), what + "live objects at entry");
        expectEqual(number(frames.get(frames.size() - 1), "liveObjects"), number(summary, "liveObjectsAtExit"),
                what + "live objects at exit");
    }

    private void badStats() throws Exception {
        Path folder = Files.createDirectories(scratch.resolve("a-folder"));
        Path missing = scratch.resolve("missing").resolve("stats.jsonl");
        List<List<String>> cases = List.of(
                List.of("--stats", missing.toString(), "the folder " + missing.getParent() + " does not exist"),
                List.of("--stats", folder.toString(), "it is a folder"),
                List.of("--stats-finish", "", "--stats-finish needs --stats file"));
        for (List<String> bad : cases) {
            Path out = scratch.resolve("out-" + cases.indexOf(bad));
            List<String> args = new ArrayList<>(List.of("--headless", "--frames", "1", "--out", out.toString(), bad.get(0)));
            if (!bad.get(1).isEmpty()) args.add(bad.get(1));
            Process host = new ProcessBuilder(javaWithThisClassPath("kr.co.nuvolk.desktop.DesktopHost",
                    args.toArray(new String[0]))).start();
            String errors = new String(host.getErrorStream().readAllBytes(), StandardCharsets.UTF_8);
            int exit = host.waitFor();
            String wanted = bad.get(1).isEmpty() ? bad.get(2) : "--stats " + bad.get(1) + ": cannot write the stats file: " + bad.get(2);
            expectEqual(DesktopHost.EXIT_USAGE, exit, "the exit code for " + args);
            expect(errors.contains(wanted), "the error says \"" + wanted + "\"; it said: " + errors.strip());
            expect(!Files.exists(out), "nothing ran for " + args);
        }
        expect(!Files.exists(missing.getParent()), "the missing folder was not made");
    }

    private static double number(Map<String, Object> line, String key) {
        return ((Number) line.get(key)).doubleValue();
    }

    private static double max(List<Map<String, Object>> frames, String key) {
        return frames.stream().mapToDouble(frame -> number(frame, key)).max().orElse(Double.NaN);
    }

    private void expectClose(double expected, double actual, String what) {
        if (Math.abs(expected - actual) > 1e-3) failures.add(what + ": expected " + expected + ", got " + actual);
    }

    // ---- helpers ---------------------------------------------------------------------------

    private DesktopHost openHeadless(String... options) throws Exception {
        List<String> args = new ArrayList<>(List.of("--headless", "--out", scratch.toString(), "--locales", "en-US"));
        args.addAll(List.of(options));
        return DesktopHost.open(HostOptions.parse(args.toArray(new String[0])));
    }

    private static PlayScript script(String text) throws PlayScript.ScriptError {
        return PlayScript.parse("check.play", text, 540, 960);
    }

    private void expectShowsCover(BufferedImage shot, String name) {
        expect((shot.getRGB(2, 2) & 0xFFFFFF) != 0, name + ": the cover's picture, not the black behind it, in the top-left corner");
        expect(!isOneColour(shot), name + ": the cover shows its picture (the screenshot is not one colour)");
    }

    private void expectSamePixels(String first, String second) throws IOException {
        BufferedImage a = ImageIO.read(scratch.resolve(first).toFile());
        BufferedImage b = ImageIO.read(scratch.resolve(second).toFile());
        boolean same = a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight()
                && Arrays.equals(a.getRGB(0, 0, a.getWidth(), a.getHeight(), null, 0, a.getWidth()),
                        b.getRGB(0, 0, b.getWidth(), b.getHeight(), null, 0, b.getWidth()));
        expect(same, second + " shows the same pixels as " + first);
    }

    private static boolean isOneColour(BufferedImage image) {
        int first = image.getRGB(0, 0);
        for (int y = 0; y < image.getHeight(); y++)
            for (int x = 0; x < image.getWidth(); x++)
                if (image.getRGB(x, y) != first) return false;
        return true;
    }

    // A command line running `mainClass` on this JVM with this class path and the colouring.* properties.
    private static List<String> javaWithThisClassPath(String mainClass, String... args) {
        return javaWithThisClassPath(List.of(), mainClass, args);
    }

    /** As {@link #javaWithThisClassPath(String, String...)}, with these options of the JVM besides. */
    static List<String> javaWithThisClassPath(List<String> jvmOptions, String mainClass, String... args) {
        List<String> command = new ArrayList<>(List.of(Path.of(System.getProperty("java.home"), "bin", "java").toString()));
        command.addAll(jvmOptions);
        command.addAll(List.of("-cp", System.getProperty("colouring.classpath", System.getProperty("java.class.path"))));
        System.getProperties().stringPropertyNames().stream().filter(name -> name.startsWith("colouring."))
                .forEach(name -> command.add("-D" + name + "=" + System.getProperty(name)));
        command.add(mainClass);
        command.addAll(List.of(args));
        return command;
    }

    // A whole run's end (EngineRenderer.nativeOnDestroy, called as the host closes): the application
    // object is gone and no engine object is left alive. The objects meant to live for the whole
    // process hold none (docs/desktop-host.md, "The app's end"), so the list is empty.
    private void expectEndedWithNothingAlive(Path script) {
        expectEqual(0L, HostProbe.appShellAddress(), "the application object after " + script + " ended");
        expectEqual(List.of(), List.of(HostProbe.liveObjects()), "the engine objects alive after " + script + " ended");
    }

    private void expect(boolean holds, String what) {
        if (!holds) failures.add(what);
    }

    private void expectEqual(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual)) failures.add(what + ": expected " + expected + ", got " + actual);
    }

    private static void deleteTree(Path root) throws IOException {
        try (Stream<Path> paths = Files.walk(root)) {
            for (Path path : paths.sorted(Comparator.reverseOrder()).toList()) Files.delete(path);
        }
    }
}
