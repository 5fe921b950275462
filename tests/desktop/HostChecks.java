package kr.co.nuvolk.desktop;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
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
 *   bad-scripts                     bad play scripts fail with file:line and exit code 2
 *   window                          a real window draws the app, also on a new GL context
 *   sample SCRIPT                   a shipped play script plays through headless
 *   stats                           the stats file: a line per frame, summaries that match them
 *   bad-stats                       a --stats path that cannot be written is a usage error naming it
 *   hostile-files                   a store nested 50,000 deep and settings nested 100,000 deep: the app
 *                                   starts, the store is set aside whole, a saved picture stays, memory bounded
 * </pre>
 *
 * Each prints what it found and exits 0 when everything held, 1 when anything did not.
 */
public final class HostChecks {
    private static final int COVER_COLOUR = 0xFFECB3;   // the start scene's background, RGB

    private final List<String> failures = new ArrayList<>();
    private final Path scratch;

    private HostChecks(Path scratch) {
        this.scratch = scratch;
    }

    public static void main(String[] args) throws Exception {
        Path scratch = Files.createTempDirectory("host-checks");
        HostChecks checks = new HostChecks(scratch);
        try {
            checks.run(args);
        } finally {
            deleteTree(scratch);
        }
        if (checks.failures.isEmpty()) {
            System.out.println("ok: " + String.join(" ", args));
            System.exit(0);
        }
        checks.failures.forEach(failure -> System.out.println("FAILED: " + failure));
        System.exit(1);
    }

    private void run(String[] args) throws Exception {
        String[] data = Arrays.copyOfRange(args, 1, args.length);
        switch (args[0]) {
            case "script-steps" -> scriptSteps();
            case "start-scene" -> startScene();
            case "environment" -> environment();
            case "folders" -> folders(data[0], data[1], Arrays.copyOfRange(data, 2, data.length));
            case "store-type" -> storeType(data[0], Integer.parseInt(data[1]));
            case "second-init" -> secondInit();
            case "lost-surface-redraw" -> lostSurfaceRedraw();
            case "bad-scripts" -> badScripts();
            case "window" -> window();
            case "sample" -> sample(Path.of(data[0]));
            case "stats" -> stats();
            case "bad-stats" -> badStats();
            case "hostile-files" -> hostileFiles();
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
    }

    private static String describe(PlayScript.Step step) {
        String what = step.line() + " " + step.action();
        return switch (step.action()) {
            case FRAMES -> what + " " + step.frames();
            case KEY -> what + " " + step.keyCode();
            case TOUCH_BEGIN, TOUCH_MOVE, TOUCH_END -> what + " " + step.x() + "," + step.y();
            default -> what;
        };
    }

    private void startScene() throws Exception {
        DesktopHost host = openHeadless("--size", "540x960");
        host.play(script("wait 3f\nscreenshot start\n"));
        expectEqual("StartScene", HostProbe.runningSceneClass(), "the running scene's class after 3 frames");
        BufferedImage start = ImageIO.read(scratch.resolve("start.png").toFile());
        expectEqual(540 + "x" + 960, start.getWidth() + "x" + start.getHeight(), "the screenshot's size");
        expectShowsStartScene(start, "start.png");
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
        host.play(script("wait 2f\nscreenshot before\n"));
        long shell = HostProbe.appShellAddress();
        long scene = HostProbe.runningSceneAddress();
        expect(shell != 0, "an AppShell exists after the first native init");
        host.play(script("surface-lost\nwait 2f\nscreenshot after\n"));
        expectEqual(shell, HostProbe.appShellAddress(), "the AppShell after the second native init");
        expectEqual(scene, HostProbe.runningSceneAddress(), "the running scene after the second native init (no new launch)");
        expectShowsStartScene(ImageIO.read(scratch.resolve("after.png").toFile()), "after.png");
        host.close();
    }

    private void lostSurfaceRedraw() throws Exception {
        DesktopHost host = openHeadless("--size", "540x960");
        host.play(script("wait 2f\nscreenshot before\nsurface-lost\nwait 2f\nscreenshot after\n"));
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
                new BadScript("background\ntap 0.5 0.5\n", 2, "tap in the background"),
                new BadScript("screenshot start\n", 1, "screenshot before a frame was drawn"),
                new BadScript("wait 1f\nscreenshot a\nscreenshot a\n", 3, "screenshot \"a\" was already taken at line 2"),
                new BadScript("wait 1f\nmark fast stroke\n", 2, "mark takes a name"),
                new BadScript("mark a/b\n", 1, "\"a/b\" is not a mark name"),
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

    // The process's peak resident size (VmHWM), 0 when the system does not say.
    private static long peakResidentKilobytes() throws Exception {
        for (String line : Files.readAllLines(Path.of("/proc/self/status")))
            if (line.startsWith("VmHWM:")) return Long.parseLong(line.replaceAll("\\D", ""));
        return 0;
    }

    private void window() throws Exception {
        Path file = scratch.resolve("window.play");
        Files.writeString(file, "wait 3f\nscreenshot before\nsurface-lost\nwait 3f\nscreenshot after\n");
        int exit = DesktopHost.run("--size", "540x960", "--scale", "0.5", "--script", file.toString(),
                "--out", scratch.toString());
        expectEqual(DesktopHost.EXIT_OK, exit, "the window run's exit code");
        for (String shot : List.of("before.png", "after.png"))
            expectShowsStartScene(ImageIO.read(scratch.resolve(shot).toFile()), shot);
    }

    private void sample(Path script) throws Exception {
        int exit = DesktopHost.run("--headless", "--size", "540x960", "--script", script.toString(),
                "--out", scratch.toString());
        expectEqual(DesktopHost.EXIT_OK, exit, "the exit code of " + script);
        for (PlayScript.Step step : PlayScript.read(script, 540, 960).steps())
            if (step.action() == PlayScript.Action.SCREENSHOT)
                expect(Files.exists(scratch.resolve(step.name() + ".png")), "the screenshot " + step.name() + " was saved");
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
            expectEqual(i < 3 ? null : i < 9 ? "stroke" : "rest", frame.get("mark"), "frame " + (i + 1) + "'s mark");
            expectEqual("StartScene", frame.get("scene"), "frame " + (i + 1) + "'s scene");
        }
        expect(number(frames.get(0), "drawCalls") > 0, "the first frame counts its draw calls");

        expectEqual(List.of("scene StartScene 1 11", "mark stroke 4 6", "mark rest 10 2", "run null 1 11"),
                summaries.stream().map(s -> s.get("summary") + " " + s.get("name") + " " + s.get("firstFrame") + " " + s.get("frames")).toList(),
                "the summaries: kind, name, first frame, frames");
        for (Map<String, Object> summary : summaries) {
            int first = ((Long) summary.get("firstFrame")).intValue();
            List<Map<String, Object>> covered = frames.subList(first - 1, first - 1 + ((Long) summary.get("frames")).intValue());
            expectSummaryOf(covered, summary, 540 * 960);
        }

        expect(startup != null, "the start-up line has figures once the start scene drew");
        if (startup != null) {
            expectEqual(1L, startup.get("frames"), "frames to the start scene's first drawing");
            expect(number(startup, "ms") > 0 && number(startup, "coreMs") <= number(startup, "ms"),
                    "the core's share is part of the start-up time: " + startup);
        }
    }

    // The summary's figures are those of its frame lines.
    private void expectSummaryOf(List<Map<String, Object>> frames, Map<String, Object> summary, long surfacePixels)
            throws Exception {
        String what = "summary " + summary.get("summary") + " " + summary.get("name") + ": ";
        for (String time : List.of("callMs", "finishMs")) {
            Map<String, Object> figures = Json.object(summary.get(time), time);
            double[] sorted = frames.stream().mapToDouble(frame -> number(frame, time)).sorted().toArray();
            int n = sorted.length;
            expectClose((sorted[(n - 1) / 2] + sorted[n / 2]) / 2, number(figures, "median"), what + time + " median");
            expectClose(sorted[(int) Math.ceil(n * 0.95) - 1], number(figures, "p95"), what + time + " p95");
        }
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

    private void expectShowsStartScene(BufferedImage shot, String name) {
        expectEqual(COVER_COLOUR, shot.getRGB(2, 2) & 0xFFFFFF, name + ": the cover colour in the top-left corner");
        expect(!isOneColour(shot), name + ": the title is drawn on the cover (the picture is not one colour)");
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
        List<String> command = new ArrayList<>(List.of(
                Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-cp", System.getProperty("java.class.path")));
        System.getProperties().stringPropertyNames().stream().filter(name -> name.startsWith("colouring."))
                .forEach(name -> command.add("-D" + name + "=" + System.getProperty(name)));
        command.add(mainClass);
        command.addAll(List.of(args));
        return command;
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
