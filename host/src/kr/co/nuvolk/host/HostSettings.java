package kr.co.nuvolk.host;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * What a phone would take from the device, for the desktop host: one JSON file, every member
 * optional, each with a default (docs/desktop-host.md lists them).
 *
 * <p>A missing file means all defaults. A file that is not JSON, an unknown member or a
 * member of the wrong kind is reported (naming the file and the member) and the default
 * stands in; the host never stops over its settings.
 *
 * <pre>
 *   HostSettings settings = HostSettings.read(Path.of("files/host-settings.json"));
 *   settings.region();   // "US" unless the file says otherwise
 * </pre>
 */
public final class HostSettings {
    private static final String TAG = "HostSettings";

    /** A companion app the desktop pretends is installed. */
    public record App(String urlScheme, String packageName) {}

    // device
    private String osVersion = "13";
    private String device = "desktop";
    private String appVersion = "1.0.0";
    private String countryCode = "US";
    private String region = "US";
    private int networkState = 1;
    private boolean tvMode = false;
    private String timeZone = "";
    private double navigationBarHeight = 0;
    // what the device refuses and offers
    private final Set<String> deniedPermissions = new LinkedHashSet<>();
    private final List<App> installedApps = new ArrayList<>();
    private final Set<Integer> shareTargets = new LinkedHashSet<>(List.of(0, 1, 2, 3, 5));
    // headless answers
    private final List<Integer> messageBoxAnswers = new ArrayList<>();
    private String inputBoxText = "";
    // content
    private String contentServer = "";
    private final List<String> fileRoots = new ArrayList<>();
    private int timeoutSeconds = 30;
    private int patchCycleSeconds = 10;   // a whole patch cycle ends by then, whatever the server does
    // recording
    private boolean recording = false;
    private String recordingFile = "";
    private final Map<String, String> recordingAnswers = new LinkedHashMap<>();

    private final String source;   // the file, for diagnostics

    private HostSettings(String source) {
        this.source = source;
    }

    /** The settings of the file; the defaults where it is missing, unreadable or wrong. */
    public static HostSettings read(Path file) {
        HostSettings settings = new HostSettings(file.toString());
        String text;
        try {
            text = Files.readString(file, StandardCharsets.UTF_8);
        } catch (NoSuchFileException e) {
            return settings;
        } catch (IOException e) {
            HostLog.warn(TAG, file + ": cannot be read (" + e.getMessage() + "); using the defaults");
            return settings;
        }
        try {
            settings.apply(Json.object(Json.parse(text), "the settings"));
        } catch (Json.JsonError e) {
            HostLog.warn(TAG, file + ": " + e.getMessage() + "; using the defaults");
            return new HostSettings(file.toString());
        } catch (RuntimeException e) {
            HostLog.warn(TAG, file + ": cannot be read as settings (" + e + "); using the defaults");
            return new HostSettings(file.toString());
        }
        return settings;
    }

    public String osVersion() { return osVersion; }
    public String device() { return device; }
    public String appVersion() { return appVersion; }
    public String countryCode() { return countryCode; }
    public String region() { return region; }
    public int networkState() { return networkState; }
    public boolean tvMode() { return tvMode; }
    /** An IANA zone id, or "" for the desktop's own zone. */
    public String timeZone() { return timeZone; }
    public float navigationBarHeight() { return (float) navigationBarHeight; }
    public Set<String> deniedPermissions() { return deniedPermissions; }
    public List<App> installedApps() { return installedApps; }
    public Set<Integer> shareTargets() { return shareTargets; }
    public List<Integer> messageBoxAnswers() { return messageBoxAnswers; }
    public String inputBoxText() { return inputBoxText; }
    /** A folder, an http(s) address, or "" for the sample content pack's server folder. */
    public String contentServer() { return contentServer; }
    public List<String> fileRoots() { return fileRoots; }
    public int timeoutSeconds() { return timeoutSeconds; }
    public int patchCycleSeconds() { return patchCycleSeconds; }
    public boolean recording() { return recording; }
    public String recordingFile() { return recordingFile; }
    public Map<String, String> recordingAnswers() { return recordingAnswers; }

    private void apply(Map<String, Object> root) {
        Section top = new Section("", root);
        top.section("device", device -> {
            osVersion = device.text("osVersion", osVersion);
            this.device = device.text("device", this.device);
            appVersion = device.text("appVersion", appVersion);
            countryCode = device.text("countryCode", countryCode);
            region = device.text("region", region);
            networkState = device.whole("networkState", networkState);
            tvMode = device.flag("tvMode", tvMode);
            timeZone = device.text("timeZone", timeZone);
            navigationBarHeight = device.number("navigationBarHeight", navigationBarHeight);
        });
        top.section("permissions", permissions -> deniedPermissions.addAll(permissions.texts("denied")));
        top.list("apps", (where, element) -> {
            if (element instanceof Map<?, ?>) {
                Section app = new Section(where, castObject(element));
                installedApps.add(new App(app.text("urlScheme", ""), app.text("packageName", "")));
                app.reportUnknown();
            } else {
                complain(where, "is not an object like {\"urlScheme\": \"...\", \"packageName\": \"...\"}");
            }
        });
        if (root.get("shareTargets") instanceof List<?>) shareTargets.clear();   // the list given replaces the default
        top.list("shareTargets", (where, element) -> {
            if (element instanceof Long code) shareTargets.add(code.intValue());
            else complain(where, "is not a whole number");
        });
        top.section("messageBoxes", boxes -> {
            boxes.list("answers", (where, element) -> {
                if (element instanceof Long index && index >= 0) messageBoxAnswers.add(index.intValue());
                else complain(where, "is not a button index (0 or more)");
            });
            inputBoxText = boxes.text("inputText", inputBoxText);
        });
        top.section("content", content -> {
            contentServer = content.text("server", contentServer);
            fileRoots.addAll(content.texts("fileRoots"));
            timeoutSeconds = Math.max(1, content.whole("timeoutSeconds", timeoutSeconds));
            patchCycleSeconds = Math.max(1, content.whole("patchCycleSeconds", patchCycleSeconds));
        });
        top.section("recording", rec -> {
            recording = rec.flag("enabled", recording);
            recordingFile = rec.text("file", recordingFile);
            rec.section("answers", answers -> {
                for (String method : List.copyOf(answers.members.keySet())) {
                    Object value = answers.member(method);
                    if (value == null || value instanceof String) recordingAnswers.put(method, (String) value);
                    else if (value instanceof Boolean || value instanceof Number) recordingAnswers.put(method, String.valueOf(value));
                    else complain(answers.where(method), "is not a text, a number, true/false or null");
                }
            });
        });
        top.reportUnknown();
    }

    private void complain(String where, String problem) {
        HostLog.warn(TAG, source + ": " + where + " " + problem + "; it is left out");
    }

    @SuppressWarnings("unchecked")
    private static Map<String, Object> castObject(Object value) {
        return (Map<String, Object>) value;
    }

    /** One object of the file, read member by member; what is never read is reported. */
    private final class Section {
        final String path;
        final Map<String, Object> members;
        final Set<String> read = new LinkedHashSet<>();

        Section(String path, Map<String, Object> members) {
            this.path = path;
            this.members = members;
        }

        String where(String member) {
            return "\"" + (path.isEmpty() ? member : path + "." + member) + "\"";
        }

        Object member(String name) {
            read.add(name);
            return members.get(name);
        }

        String text(String name, String fallback) {
            Object value = member(name);
            if (value == null) return fallback;
            if (value instanceof String s) return s;
            wrong(name, "a text");
            return fallback;
        }

        int whole(String name, int fallback) {
            Object value = member(name);
            if (value == null) return fallback;
            if (value instanceof Long n && n >= Integer.MIN_VALUE && n <= Integer.MAX_VALUE) return n.intValue();
            wrong(name, "a whole number");
            return fallback;
        }

        double number(String name, double fallback) {
            Object value = member(name);
            if (value == null) return fallback;
            if (value instanceof Number n) return n.doubleValue();
            wrong(name, "a number");
            return fallback;
        }

        boolean flag(String name, boolean fallback) {
            Object value = member(name);
            if (value == null) return fallback;
            if (value instanceof Boolean b) return b;
            wrong(name, "true or false");
            return fallback;
        }

        List<String> texts(String name) {
            List<String> texts = new ArrayList<>();
            list(name, (where, element) -> {
                if (element instanceof String s) texts.add(s);
                else complain(where, "is not a text");
            });
            return texts;
        }

        void list(String name, java.util.function.BiConsumer<String, Object> each) {
            Object value = member(name);
            if (value == null) return;
            if (!(value instanceof List<?> list)) {
                wrong(name, "a list");
                return;
            }
            for (int i = 0; i < list.size(); i++) each.accept(where(name) + "[" + i + "]", list.get(i));
        }

        void section(String name, java.util.function.Consumer<Section> reader) {
            Object value = member(name);
            if (value == null) return;
            if (!(value instanceof Map<?, ?>)) {
                wrong(name, "an object");
                return;
            }
            Section inner = new Section(path.isEmpty() ? name : path + "." + name, castObject(value));
            reader.accept(inner);
            inner.reportUnknown();
        }

        void reportUnknown() {
            for (String name : members.keySet())
                if (!read.contains(name)) HostLog.warn(TAG, source + ": unknown setting " + where(name) + " is ignored");
        }

        private void wrong(String name, String kind) {
            HostLog.warn(TAG, source + ": " + where(name) + " should be " + kind + "; the default is used");
        }
    }
}
