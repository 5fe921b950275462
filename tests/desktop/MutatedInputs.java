package kr.co.nuvolk.host;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Random;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import kr.co.nuvolk.LocalPushFiles;
import kr.co.nuvolk.desktop.HostOptions;
import kr.co.nuvolk.desktop.PlayScript;

/**
 * The host's parsers of files and texts it did not write, fed thousands of mutated inputs
 * from a fixed seed: each input must come back as a defined result or a named mistake,
 * never an uncaught exception. Also the hostile files found by hand (deep nesting).
 *
 * <pre>
 *   java -cp host.jar:checks.jar kr.co.nuvolk.host.MutatedInputs json|settings|store|local-push|patcher|play-script|command-line
 * </pre>
 *
 * Prints what failed and exits 1, or exits 0 when every input was answered.
 */
public final class MutatedInputs {
    private static final long SEED = 20261223L;
    private static final int MUTANTS = 3000;
    // What mutations put in: the characters that steer a parser, and a few that should not be there.
    private static final String[] PIECES = {"{", "}", "[", "]", "\"", ",", ":", "\\", "\\u", "-", "e", ".", "0", "9",
            "1e999", "99999999999", "true", "null", " ", "\n", "\u0000", "\uFEFF", "\uD800", "é", "#", "s", "f", "pt", "over"};
    private static final Pattern LINE_AND_COLUMN = Pattern.compile("line \\d+, column \\d+: .+", Pattern.DOTALL);

    private final Random random = new Random(SEED);
    private final List<String> failures = new ArrayList<>();
    private final Path scratch;

    private MutatedInputs(Path scratch) {
        this.scratch = scratch;
    }

    public static void main(String[] args) throws Exception {
        Path scratch = Files.createTempDirectory("mutated-inputs");
        MutatedInputs checks = new MutatedInputs(scratch);
        PrintStream console = System.err;
        ByteArrayOutputStream log = new ByteArrayOutputStream();
        System.setErr(new PrintStream(log, true, StandardCharsets.UTF_8));   // thousands of diagnostics, kept apart
        try {
            checks.run(args[0], log);
        } finally {
            System.setErr(console);
            try (Stream<Path> files = Files.walk(scratch)) {
                files.sorted(Comparator.reverseOrder()).forEach(path -> path.toFile().delete());
            }
        }
        if (checks.failures.isEmpty()) {
            System.out.println("ok: " + args[0] + ", " + MUTANTS + " mutated inputs answered");
            System.exit(0);
        }
        checks.failures.stream().limit(20).forEach(failure -> System.out.println("FAILED: " + failure));
        System.exit(1);
    }

    private void run(String family, ByteArrayOutputStream log) throws Exception {
        switch (family) {
            case "json" -> json();
            case "settings" -> settings(log);
            case "store" -> store(log);
            case "local-push" -> localPush();
            case "patcher" -> patcher();
            case "play-script" -> playScript();
            case "command-line" -> commandLine();
            default -> throw new IllegalArgumentException("no family called " + family);
        }
    }

    // ---- the families ----------------------------------------------------------------

    private void json() {
        String[] seeds = {"{\"a\": [1, -2.5e3, true, null, \"x\\u00e9\\n\"], \"b\": {}}", "[]", "\"text\"", "12345678901234567890",
                nested(Json.MAX_DEPTH, "[", "]")};
        for (String text : mutants(seeds)) {
            try {
                Json.parse(text);
            } catch (Json.JsonError e) {
                if (!LINE_AND_COLUMN.matcher(e.getMessage()).matches()) fail("a JSON mistake without its place: " + e.getMessage(), text);
            } catch (Throwable e) {
                fail("Json.parse threw " + e, text);
            }
        }
        // Nesting: the deepest allowed reads, one more is a named mistake, 100,000 no stack overflow.
        expectParses(nested(Json.MAX_DEPTH, "[", "]"));
        for (int depth : new int[] {Json.MAX_DEPTH + 1, 100_000}) {
            try {
                Json.parse(nested(depth, "{\"a\":", "}"));
                failures.add("JSON nested " + depth + " deep was read");
            } catch (Json.JsonError e) {
                if (!e.getMessage().contains("nested deeper than " + Json.MAX_DEPTH + " levels")) failures.add("deep JSON: " + e.getMessage());
            } catch (Throwable e) {
                failures.add("JSON nested " + depth + " deep threw " + e);
            }
        }
    }

    private void settings(ByteArrayOutputStream log) throws Exception {
        String good = "{\"device\": {\"region\": \"KR\", \"networkState\": 2, \"navigationBarHeight\": 48.5},"
                + " \"permissions\": {\"denied\": [\"android.permission.CAMERA\"]}, \"apps\": [{\"urlScheme\": \"a://\", \"packageName\": \"p\"}],"
                + " \"messageBoxes\": {\"answers\": [0, 1]}, \"content\": {\"server\": \"\", \"timeoutSeconds\": 5}}";
        Path file = scratch.resolve("host-settings.json");
        for (String text : mutants(new String[] {good})) {
            write(file, text);
            try {
                HostSettings settings = HostSettings.read(file);
                if (settings == null || settings.region() == null) fail("settings without a region", text);
            } catch (Throwable e) {
                fail("HostSettings.read threw " + e, text);
            }
        }
        // A settings file nested 100,000 deep once killed the host: now the defaults stand in, and the log says so.
        Files.writeString(file, "{\"device\": " + nested(100_000, "[", "]") + "}");
        String defaultRegion = HostSettings.read(scratch.resolve("missing.json")).region();
        try {
            expect(HostSettings.read(file).region().equals(defaultRegion), "deep settings fall back to the default region");
            expect(log.toString(StandardCharsets.UTF_8).contains(file + ": line 1, column"), "deep settings are reported with the file");
        } catch (Throwable e) {
            failures.add("deep settings threw " + e);
        }
    }

    private void store(ByteArrayOutputStream log) throws Exception {
        String good = "{\"format\": 1, \"values\": {\"count\": {\"type\": \"int\", \"value\": 5}, \"name\": {\"type\": \"string\", \"value\": \"é\"},"
                + " \"on\": {\"type\": \"bool\", \"value\": true}, \"ratio\": {\"type\": \"double\", \"value\": \"0.25\"}}}";
        int n = 0;
        for (String text : mutants(new String[] {good})) {
            Path file = scratch.resolve("store-" + n++ + ".json");
            write(file, text);
            try {
                PropertyStore store = new PropertyStore(file);
                store.getInt("count", 0);
                store.getString("name", "");
                store.getBool("on", false);
                store.getDouble("ratio", 0);
                store.getDouble("count", 0);
                store.setInt("after", 1);   // the app goes on writing
                if (new PropertyStore(file).getInt("after", 0) != 1) fail("the store lost a value written after loading", text);
            } catch (Throwable e) {
                fail("PropertyStore threw " + e, text);
            }
            deleteFamily(file);
        }
        // A store nested 50,000 deep once killed every later launch: now it is set aside whole and the app starts empty.
        Path file = scratch.resolve("properties.json");
        String deep = "{\"format\": 1, \"values\": " + nested(50_000, "{\"k\":", "}") + "}";
        Files.writeString(file, deep);
        try {
            PropertyStore store = new PropertyStore(file);
            expect(store.getInt("k", -1) == -1, "the deep store starts empty");
            List<Path> aside = siblings(file, "properties.json.corrupt-");
            expect(aside.size() == 1 && Files.readString(aside.get(0)).equals(deep), "the deep store is set aside byte for byte");
            expect(log.toString(StandardCharsets.UTF_8).contains(file + " is damaged (line 1, column"), "the deep store is reported with the file");
            store.setInt("launches", 1);
            expect(new PropertyStore(file).getInt("launches", 0) == 1, "the next launch reads the new store");
        } catch (Throwable e) {
            failures.add("the deep store threw " + e);
        }
    }

    private void localPush() throws Exception {
        String good = "{\"format\": 1, \"pushes\": [{\"key\": \"reminder_1\", \"fireTime\": \"20240202100000\", \"message\": \"m\","
                + " \"number\": 1, \"extra\": \"\"}]}";
        int n = 0;
        for (String text : mutants(new String[] {good})) {
            Path file = scratch.resolve("local-push-" + n++ + ".json");
            write(file, text);
            try {
                if (LocalPushFiles.read(file) == null) fail("no schedule", text);
            } catch (Throwable e) {
                fail("the local-push reader threw " + e, text);
            }
            deleteFamily(file);
        }
    }

    private void patcher() throws Exception {
        String applied = "{\"files\": {\"http://x/a.png\": {\"file\": \"" + HostFiles.hashedName("http://x/a.png")
                + "\", \"size\": 12, \"checksum\": \"abc\"}}}";
        int n = 0;
        for (String text : mutants(new String[] {applied})) {
            Path folder = Files.createDirectories(scratch.resolve("patch-" + n++));
            write(folder.resolve("applied.json"), text);
            write(folder.resolve(PatchCycle.LIST_CONFIG_NAME), text);
            try {
                PatchCycle cycle = new PatchCycle(folder, null, 10_000);
                cycle.patchFilePath("http://x/a.png");
                cycle.patchFilePath(text);
                if (cycle.listConfig() == null) fail("no list configuration", text);
            } catch (Throwable e) {
                fail("the patcher's files threw " + e, text);
            }
        }
    }

    private void playScript() {
        String good = "wait 1.5s\ntap 0.5 0.25\ntap 100pt 1000pt # a comment\ndrag 0pt 0pt 384pt 0pt 0.5 0.5 over 2f\n"
                + "back\nmenu\nbackground\nwait 3f\nforeground\nwait 1f\nscreenshot start\nmark stroke\nsurface-lost\nwait 1f\n"
                + "hold tag:tool_3\ndrag 0.2 0.5 0.4 0.5\nrelease\npinch tag:draw+10,-5 100pt 300pt over 4f\npan 0.5 0.5 0.4 0.6\n"
                + "wait-reload 30s\nwait-for tag:menu_1 15s\ntry tap tag:play+4,-2\ntry pinch tag:draw 100pt 200pt\ntry answer 1\n";
        for (String text : mutants(new String[] {good})) {
            try {
                PlayScript.parse("mutant.play", text, 540, 960);
            } catch (PlayScript.ScriptError e) {
                if (!e.getMessage().matches("(?s)mutant\\.play:\\d+: .+")) fail("a script mistake without its line: " + e.getMessage(), text);
            } catch (Throwable e) {
                fail("PlayScript.parse threw " + e, text);
            }
        }
    }

    private void commandLine() {
        String good = "--headless --size 540x960 --scale 0.5 --frames 3 --out out --locales ko-KR,en --dpi 320 --cmsid c --marketid m";
        String preview = "--start-scene new-page --picture 3 --tab 1 --tool 2 --watch --sources assets --frames 3";
        for (String text : mutants(new String[] {good, preview})) {
            String[] args = text.isBlank() ? new String[0] : text.strip().split(" +");
            try {
                HostOptions.parse(args);
            } catch (HostOptions.UsageError e) {
                if (e.getMessage() == null || e.getMessage().isBlank()) fail("a usage error without a reason", text);
            } catch (Throwable e) {
                fail("HostOptions.parse threw " + e, Arrays.toString(args));
            }
        }
    }

    // ---- mutation ---------------------------------------------------------------------

    private List<String> mutants(String[] seeds) {
        List<String> mutants = new ArrayList<>();
        for (int i = 0; i < MUTANTS; i++) {
            String text = seeds[random.nextInt(seeds.length)];
            int edits = 1 + random.nextInt(4);
            for (int e = 0; e < edits; e++) text = mutate(text);
            mutants.add(text);
        }
        return mutants;
    }

    private String mutate(String text) {
        int at = text.isEmpty() ? 0 : random.nextInt(text.length() + 1);
        int end = Math.min(text.length(), at + 1 + random.nextInt(8));
        String piece = PIECES[random.nextInt(PIECES.length)];
        return switch (random.nextInt(6)) {
            case 0 -> text.substring(0, at) + piece + text.substring(at);                        // insert
            case 1 -> text.substring(0, at) + text.substring(end);                               // delete
            case 2 -> text.substring(0, at) + piece + text.substring(end);                       // replace
            case 3 -> text.substring(0, end) + text.substring(at, end) + text.substring(end);   // repeat a span
            case 4 -> text.substring(0, at);                                                     // cut short
            default -> text.substring(0, at) + nested(1 + random.nextInt(400), "[", "") + text.substring(at);   // open deep
        };
    }

    private static String nested(int depth, String open, String close) {
        return open.repeat(depth) + close.repeat(depth);
    }

    // ---- helpers --------------------------------------------------------------------

    // The text as UTF-8 (a lone surrogate becomes '?'); now and then with a byte that is no UTF-8 at all.
    private void write(Path file, String text) throws Exception {
        byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
        if (random.nextInt(10) == 0 && bytes.length > 0) bytes[random.nextInt(bytes.length)] = (byte) 0xFF;
        Files.write(file, bytes);
    }

    private void expectParses(String text) {
        try {
            Json.parse(text);
        } catch (Throwable e) {
            failures.add("JSON " + text.length() + " characters long did not read: " + e);
        }
    }

    private void expect(boolean held, String what) {
        if (!held) failures.add(what);
    }

    private void fail(String what, String input) {
        String shown = input.length() > 200 ? input.substring(0, 200) + "..." : input;
        failures.add(what + " on input: " + shown.replace("\n", "\\n"));
    }

    private static List<Path> siblings(Path file, String prefix) throws Exception {
        try (Stream<Path> files = Files.list(file.getParent())) {
            return files.filter(path -> path.getFileName().toString().startsWith(prefix)).toList();
        }
    }

    // The file and whatever was moved aside beside it.
    private static void deleteFamily(Path file) throws Exception {
        for (Path path : siblings(file, file.getFileName().toString())) Files.deleteIfExists(path);
    }
}
