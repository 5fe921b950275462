package kr.co.nuvolk.desktop;

import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import kr.co.nuvolk.host.Json;
import picocli.CommandLine;
import picocli.CommandLine.Command;
import picocli.CommandLine.Model.OptionSpec;
import picocli.CommandLine.Option;

/**
 * The desktop host's command line.
 *
 * <p>picocli reads the options (a mistyped one is answered with the options it may have meant);
 * the values are checked here, each mistake one line naming the option.
 *
 * <p>The library and asset paths come from an option, else a system property
 * (colouring.core.library, colouring.desktop.library, colouring.assets), which the build's
 * launcher {@code build/colouring-host} sets. The environment handed to the app names a
 * Google build unless told otherwise.
 *
 * <pre>
 *   HostOptions options = HostOptions.parse("--headless", "--script", "assets/play/sample.play");
 *   options.environmentJson();   // {"cmsid":"colouringbook_google_kr","marketid":"google",...}
 * </pre>
 */
public record HostOptions(
        boolean help,
        boolean headless,
        int width,
        int height,
        float scale,
        Path script,
        int frames,
        Path out,
        Path writable,
        Path assets,
        String cmsid,
        String marketid,
        String publishstore,
        List<String> locales,
        int dpi,
        Path coreLibrary,
        Path desktopLibrary,
        Path stats,
        boolean statsFinish,
        boolean moreApps,
        String moreAppsData,
        String startScene,
        int picture,
        int tab,
        int tool,
        boolean watch,
        Path sources) {

    /** The screens --start-scene opens; those that show a picture, and those with draw menus. */
    public static final List<String> START_SCREENS = List.of("canvas", "ending", "menu", "new-page", "moreapps", "gate");
    private static final List<String> PICTURE_SCREENS = List.of("canvas", "ending", "menu", "new-page");
    private static final List<String> DRAWING_SCREENS = List.of("canvas", "new-page");
    /** Not asked: --picture's 0, --tab's and --tool's -1. */
    public static final int NO_PICTURE = 0;
    public static final int NOT_ASKED = -1;

    public static final String USAGE = String.join("\n",
            "usage: DesktopHost [options]",
            "  --headless            draw without a window (needs --script or --frames)",
            "  --size WxH            surface size in pixels (default 1080x1920 in a window, 540x960 headless)",
            "  --scale f             window size per surface pixel (default: the largest window the screen has room for)",
            "  --script file         play the script (docs/play-script.md), then exit",
            "  --frames n            run n frames, save final.png, then exit",
            "  --out folder          screenshots and the app's files (default ./out)",
            "  --files folder        the app's writable folder (default <out>/files)",
            "  --assets folder       the asset root (default: the build's content pack, build/content-pack)",
            "  --cmsid id            build id (default colouringbook_google_kr)",
            "  --marketid id         market id (default google)",
            "  --publishstore id     publishing store (default google)",
            "  --locales a,b         preferred locales, e.g. ko-KR,en-US (default from LANGUAGE / LANG)",
            "  --dpi n               screen density (default 480)",
            "  --core-library file   libcolouringbook.so (or -Dcolouring.core.library)",
            "  --desktop-library file  libcolouring_desktop.so (or -Dcolouring.desktop.library)",
            "  --stats file          write frame statistics as JSON lines (docs/performance.md)",
            "  --stats-finish        also time each frame up to glFinish (needs --stats)",
            "  --moreapps            show the more-apps scene over the picture menu; its close button removes it",
            "  --moreapps-data url   the more-apps version file to refresh the catalogue from (implies --moreapps)",
            "  --start-scene screen  open this screen first instead of the intro cover: canvas, ending, menu,",
            "                        new-page (the canvas's new-page question), moreapps or gate (the grown-up's gate)",
            "  --picture n           the picture of the canvas, new-page or ending, the menu's entry scrolled into view",
            "  --tab n               the canvas's draw menu, from 0 (crayon, paint, glitter, sticker)",
            "  --tool n              the tool of that draw menu, from 0",
            "  --watch               build the content pack again when a source changes and reload the screen",
            "  --sources folder      the content pack's sources --watch watches (default: the build's assets/)",
            "  --help                this text",
            "",
            "in the window:",
            "  mouse                 a finger: press, drag and let go; the wheel or a trackpad scrolls lists",
            "  Escape                the phone's back key",
            "  Menu or F10           the phone's menu key",
            "  F11                   fullscreen and back",
            "  the window may be resized: the app lays its screens out for the new shape",
            "  minimising it sends the app to the background, as a phone's home button does");

    /** Options that do not make sense; the message is one line saying which and why. */
    public static final class UsageError extends Exception {
        private static final long serialVersionUID = 1L;

        UsageError(String problem) {
            super(problem);
        }
    }

    private static final Pattern SIZE = Pattern.compile("(\\d{1,5})x(\\d{1,5})");
    private static final int MAX_SURFACE_SIDE = 8192;
    private static final String WINDOW_SIZE = "1080x1920";
    private static final String HEADLESS_SIZE = "540x960";

    /** The command line as picocli reads it: every value as its text, checked with the host's own words below. */
    @Command(name = "colouring-host")
    private static final class Given {
        @Option(names = "--help") boolean help;
        @Option(names = "--headless") boolean headless;
        @Option(names = "--size") String size;
        @Option(names = "--scale") String scale;
        @Option(names = "--script") String script;
        @Option(names = "--frames") String frames;
        @Option(names = "--out") String out = "out";
        @Option(names = "--files") String files;
        @Option(names = "--assets") String assets;
        @Option(names = "--cmsid") String cmsid = "colouringbook_google_kr";
        @Option(names = "--marketid") String marketid = "google";
        @Option(names = "--publishstore") String publishstore = "google";
        @Option(names = "--locales") String locales;
        @Option(names = "--dpi") String dpi = "480";
        @Option(names = "--core-library") String coreLibrary;
        @Option(names = "--desktop-library") String desktopLibrary;
        @Option(names = "--stats") String stats;
        @Option(names = "--stats-finish") boolean statsFinish;
        @Option(names = "--moreapps") boolean moreApps;
        @Option(names = "--moreapps-data") String moreAppsData = "";
        @Option(names = "--start-scene") String startScene = "";
        @Option(names = "--picture") String picture;
        @Option(names = "--tab") String tab;
        @Option(names = "--tool") String tool;
        @Option(names = "--watch") boolean watch;
        @Option(names = "--sources") String sources;
    }

    public static HostOptions parse(String... args) throws UsageError {
        Given given = read(args);
        String size = given.size != null ? given.size : given.headless ? HEADLESS_SIZE : WINDOW_SIZE;
        Matcher sides = SIZE.matcher(size);
        if (!sides.matches()) throw new UsageError("--size wants WIDTHxHEIGHT in pixels, like 1080x1920, not \"" + size + "\"");
        int width = Integer.parseInt(sides.group(1));
        int height = Integer.parseInt(sides.group(2));
        if (width < 1 || height < 1 || width > MAX_SURFACE_SIDE || height > MAX_SURFACE_SIDE)
            throw new UsageError("--size " + size + ": each side must be 1 to " + MAX_SURFACE_SIDE + " pixels");
        float scale = DesktopSurface.FIT_TO_SCREEN;
        if (given.scale != null) {
            scale = number("--scale", given.scale);
            if (!(scale > 0 && scale <= 4)) throw new UsageError("--scale " + given.scale + ": must be above 0 and at most 4");
        }
        int frames = 0;
        if (given.frames != null) {
            frames = count("--frames", given.frames);
            if (frames < 1) throw new UsageError("--frames " + given.frames + ": must be at least 1");
        }
        int dpi = count("--dpi", given.dpi);
        if (dpi < 1) throw new UsageError("--dpi " + given.dpi + ": must be at least 1");
        if (!given.startScene.isEmpty() && !START_SCREENS.contains(given.startScene))
            throw new UsageError("--start-scene " + given.startScene + ": no such screen; it opens "
                    + String.join(", ", START_SCREENS));
        int picture = shownBy("--picture", given.picture, 1, PICTURE_SCREENS, given.startScene, NO_PICTURE);
        int tab = shownBy("--tab", given.tab, 0, DRAWING_SCREENS, given.startScene, NOT_ASKED);
        int tool = shownBy("--tool", given.tool, 0, DRAWING_SCREENS, given.startScene, NOT_ASKED);
        Path sources = located(path("--sources", given.sources), "colouring.asset.sources");
        if (given.sources != null && !given.watch) throw new UsageError("--sources " + given.sources + " needs --watch: only the watch reads it");
        if (given.watch && sources == null)
            throw new UsageError("--watch needs --sources folder: the content pack's sources are not known");
        Path script = path("--script", given.script);
        Path stats = path("--stats", given.stats);
        if (script != null && frames > 0) throw new UsageError("choose --script or --frames, not both");
        if (given.statsFinish && stats == null) throw new UsageError("--stats-finish needs --stats file: it times frames for the stats file");
        Path out = path("--out", given.out);
        Path writable = path("--files", given.files);
        return new HostOptions(given.help, given.headless, width, height, scale, script, frames, out,
                writable != null ? writable : out.resolve("files"),
                located(path("--assets", given.assets), "colouring.assets"),
                given.cmsid, given.marketid, given.publishstore,
                given.locales == null ? null : Arrays.asList(given.locales.split(",")), dpi,
                located(path("--core-library", given.coreLibrary), "colouring.core.library"),
                located(path("--desktop-library", given.desktopLibrary), "colouring.desktop.library"),
                stats, given.statsFinish,
                given.moreApps || !given.moreAppsData.isEmpty() || given.startScene.equals("moreapps"), given.moreAppsData,
                given.startScene, picture, tab, tool, given.watch, sources);
    }

    // A number of a start screen's: at least `lowest`, for one of `screens`; `absent` when not given.
    private static int shownBy(String option, String text, int lowest, List<String> screens, String screen, int absent)
            throws UsageError {
        if (text == null) return absent;
        int number = count(option, text);
        if (number < lowest) throw new UsageError(option + " " + text + ": must be at least " + lowest);
        if (!screens.contains(screen))
            throw new UsageError(option + " " + text + " needs --start-scene " + String.join(" or ", screens)
                    + (screen.isEmpty() ? "" : ", not " + screen));
        return number;
    }

    /** The option and value an environment key of the start screen came from ("--picture 42"), for the core's refusal. */
    public String startOption(String key) {
        return switch (key) {
            case "start_picture" -> "--picture " + picture;
            case "start_tab" -> "--tab " + tab;
            case "start_tool" -> "--tool " + tool;
            default -> "--start-scene " + startScene;
        };
    }

    // The options as given; picocli's mistakes said the way the host says them.
    private static Given read(String[] args) throws UsageError {
        Given given = new Given();
        CommandLine line = new CommandLine(given);
        line.setOverwrittenOptionsAllowed(true);   // a later option replaces an earlier one, as in most tools
        line.setUnmatchedOptionsArePositionalParams(false);
        try {
            line.parseArgs(args);
        } catch (CommandLine.UnmatchedArgumentException e) {
            throw new UsageError(unknownOption(e));
        } catch (CommandLine.MissingParameterException e) {
            String option = e.getMissing().isEmpty() ? "an option" : ((OptionSpec) e.getMissing().get(0)).longestName();
            throw new UsageError(option + " needs a value");
        } catch (CommandLine.ParameterException e) {
            throw new UsageError(e.getMessage());
        }
        return given;
    }

    // unknown option "--sise" (did you mean --size?)
    private static String unknownOption(CommandLine.UnmatchedArgumentException e) {
        String first = e.getUnmatched().isEmpty() ? "" : e.getUnmatched().get(0);
        String named = first.contains("=") && first.startsWith("--") ? first.substring(0, first.indexOf('=')) : first;
        List<String> suggestions = e.getSuggestions().stream().filter(option -> option.startsWith("--")).toList();
        return "unknown option \"" + named + "\"" + (suggestions.isEmpty() ? "" : " (did you mean " + String.join(" or ", suggestions) + "?)");
    }

    /** The environment handed to the app at its launch: a JSON object of texts. */
    public String environmentJson() {
        return "{\"cmsid\":" + Json.write(cmsid) + ",\"marketid\":" + Json.write(marketid)
                + ",\"publishstore\":" + Json.write(publishstore)
                + (startScene.isEmpty() ? "" : ",\"start_scene\":" + Json.write(startScene))
                + (picture == NO_PICTURE ? "" : ",\"start_picture\":" + Json.write(Integer.toString(picture)))
                + (tab == NOT_ASKED ? "" : ",\"start_tab\":" + Json.write(Integer.toString(tab)))
                + (tool == NOT_ASKED ? "" : ",\"start_tool\":" + Json.write(Integer.toString(tool))) + "}";
    }

    // The option's path; null when the option was not given.
    private static Path path(String option, String given) throws UsageError {
        if (given == null) return null;
        try {
            return Path.of(given);
        } catch (InvalidPathException e) {
            throw new UsageError(option + " \"" + given + "\" is not a path (" + e.getReason() + ")");
        }
    }

    private static float number(String option, String text) throws UsageError {
        try {
            return Float.parseFloat(text);
        } catch (NumberFormatException e) {
            throw new UsageError(option + " wants a number, not \"" + text + "\"");
        }
    }

    private static int count(String option, String text) throws UsageError {
        try {
            return Integer.parseInt(text);
        } catch (NumberFormatException e) {
            throw new UsageError(option + " wants a whole number, not \"" + text + "\"");
        }
    }

    // The option's path, else the system property's; null when neither names one.
    private static Path located(Path given, String property) {
        if (given != null) return given;
        String path = System.getProperty(property);
        return path != null ? Path.of(path) : null;
    }
}
