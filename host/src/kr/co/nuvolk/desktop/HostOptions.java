package kr.co.nuvolk.desktop;

import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The desktop host's command line.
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
        String startScene) {

    public static final String USAGE = String.join("\n",
            "usage: DesktopHost [options]",
            "  --headless            draw without a window (needs --script or --frames)",
            "  --size WxH            surface size in pixels (default 1080x1920)",
            "  --scale f             window size per surface pixel (default 0.5)",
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
            "  --start-scene canvas  open the colouring canvas first instead of the start scene (for play scripts)",
            "  --help                this text");

    /** Options that do not make sense; the message is one line saying which and why. */
    public static final class UsageError extends Exception {
        private static final long serialVersionUID = 1L;

        UsageError(String problem) {
            super(problem);
        }
    }

    private static final Pattern SIZE = Pattern.compile("(\\d{1,5})x(\\d{1,5})");
    private static final int MAX_SURFACE_SIDE = 8192;

    public static HostOptions parse(String... args) throws UsageError {
        boolean help = false, headless = false, statsFinish = false, moreApps = false;
        String moreAppsData = "";
        int width = 1080, height = 1920, frames = 0, dpi = 480;
        float scale = 0.5f;
        Path script = null, out = Path.of("out"), writable = null, assets = null, core = null, desktop = null, stats = null;
        String startScene = "";
        String cmsid = "colouringbook_google_kr", marketid = "google", publishstore = "google";
        List<String> locales = null;
        for (int i = 0; i < args.length; i++) {
            String option = args[i];
            switch (option) {
                case "--help" -> help = true;
                case "--headless" -> headless = true;
                case "--size" -> {
                    String given = value(args, i++);
                    Matcher size = SIZE.matcher(given);
                    if (!size.matches()) throw new UsageError("--size wants WIDTHxHEIGHT in pixels, like 1080x1920, not \"" + given + "\"");
                    width = Integer.parseInt(size.group(1));
                    height = Integer.parseInt(size.group(2));
                    if (width < 1 || height < 1 || width > MAX_SURFACE_SIDE || height > MAX_SURFACE_SIDE)
                        throw new UsageError("--size " + given + ": each side must be 1 to " + MAX_SURFACE_SIDE + " pixels");
                }
                case "--scale" -> {
                    String given = value(args, i++);
                    scale = number(option, given);
                    if (!(scale > 0 && scale <= 4)) throw new UsageError("--scale " + given + ": must be above 0 and at most 4");
                }
                case "--script" -> script = path(args, i++);
                case "--frames" -> {
                    String given = value(args, i++);
                    frames = count(option, given);
                    if (frames < 1) throw new UsageError("--frames " + given + ": must be at least 1");
                }
                case "--out" -> out = path(args, i++);
                case "--files" -> writable = path(args, i++);
                case "--assets" -> assets = path(args, i++);
                case "--cmsid" -> cmsid = value(args, i++);
                case "--marketid" -> marketid = value(args, i++);
                case "--publishstore" -> publishstore = value(args, i++);
                case "--locales" -> locales = Arrays.asList(value(args, i++).split(","));
                case "--dpi" -> {
                    String given = value(args, i++);
                    dpi = count(option, given);
                    if (dpi < 1) throw new UsageError("--dpi " + given + ": must be at least 1");
                }
                case "--core-library" -> core = path(args, i++);
                case "--desktop-library" -> desktop = path(args, i++);
                case "--stats" -> stats = path(args, i++);
                case "--stats-finish" -> statsFinish = true;
                case "--moreapps" -> moreApps = true;
                case "--moreapps-data" -> {
                    moreAppsData = value(args, i++);
                    moreApps = true;
                }
                case "--start-scene" -> {
                    startScene = value(args, i++);
                    if (!startScene.equals("canvas")) throw new UsageError("--start-scene " + startScene + ": the only scene it opens is \"canvas\"");
                }
                default -> throw new UsageError("unknown option \"" + option + "\"");
            }
        }
        if (script != null && frames > 0) throw new UsageError("choose --script or --frames, not both");
        if (statsFinish && stats == null) throw new UsageError("--stats-finish needs --stats file: it times frames for the stats file");
        return new HostOptions(help, headless, width, height, scale, script, frames, out,
                writable != null ? writable : out.resolve("files"),
                located(assets, "colouring.assets"),
                cmsid, marketid, publishstore, locales, dpi,
                located(core, "colouring.core.library"),
                located(desktop, "colouring.desktop.library"),
                stats, statsFinish, moreApps, moreAppsData, startScene);
    }

    /** The environment handed to the app at its launch: a JSON object of texts. */
    public String environmentJson() {
        return "{\"cmsid\":" + jsonText(cmsid) + ",\"marketid\":" + jsonText(marketid)
                + ",\"publishstore\":" + jsonText(publishstore)
                + (startScene.isEmpty() ? "" : ",\"start_scene\":" + jsonText(startScene)) + "}";
    }

    static String jsonText(String text) {
        StringBuilder json = new StringBuilder("\"");
        for (char c : text.toCharArray()) {
            switch (c) {
                case '"' -> json.append("\\\"");
                case '\\' -> json.append("\\\\");
                case '\n' -> json.append("\\n");
                case '\t' -> json.append("\\t");
                default -> {
                    if (c < 0x20) json.append(String.format("\\u%04x", (int) c));
                    else json.append(c);
                }
            }
        }
        return json.append('"').toString();
    }

    private static String value(String[] args, int optionIndex) throws UsageError {
        if (optionIndex + 1 >= args.length) throw new UsageError(args[optionIndex] + " needs a value");
        return args[optionIndex + 1];
    }

    private static Path path(String[] args, int optionIndex) throws UsageError {
        String given = value(args, optionIndex);
        try {
            return Path.of(given);
        } catch (InvalidPathException e) {
            throw new UsageError(args[optionIndex] + " \"" + given + "\" is not a path (" + e.getReason() + ")");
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
