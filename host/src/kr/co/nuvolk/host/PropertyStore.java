package kr.co.nuvolk.host;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The app's persistent key-value store: bool, int, double and text values under text keys.
 *
 * <p>The file ({@code <writable>/host/properties.json}) is
 * {@code {"format": 1, "values": {"key": {"type": "int", "value": 5}, ...}}}; doubles are
 * kept as their exact decimal text. Every change rewrites the file atomically (a temporary
 * file renamed over it). A file that cannot be read as such a store is moved aside (to
 * {@code properties.json.corrupt-<time>}) and the app starts with an empty store, whatever the
 * reason it fails (not JSON, nested too deep, wrong kinds); the host
 * says so. A getter answers its default for a missing key, and for a key holding another type.
 *
 * <pre>
 *   PropertyStore store = new PropertyStore(folder.resolve("properties.json"));
 *   store.setInt("play_coloring_count", 3);
 *   store.getInt("play_coloring_count", 0);   // 3, also after a restart
 * </pre>
 */
public final class PropertyStore {
    private static final String TAG = "ZoGameProperty";
    private static final int FORMAT = 1;

    private record Value(String type, Object value) {}

    private final Path file;
    private final Map<String, Value> values = new LinkedHashMap<>();

    public PropertyStore(Path file) {
        this.file = file;
        load();
    }

    public void setBool(String key, boolean value) { put(key, new Value("bool", value)); }
    public void setInt(String key, int value) { put(key, new Value("int", (long) value)); }
    public void setDouble(String key, double value) { put(key, new Value("double", Double.toString(value))); }
    public void setString(String key, String value) { put(key, new Value("string", value)); }

    public boolean getBool(String key, boolean defaultValue) {
        Value v = typed(key, "bool");
        return v == null ? defaultValue : (Boolean) v.value();
    }

    public int getInt(String key, int defaultValue) {
        Value v = typed(key, "int");
        return v == null ? defaultValue : ((Long) v.value()).intValue();
    }

    public double getDouble(String key, double defaultValue) {
        Value v = typed(key, "double");
        return v == null ? defaultValue : Double.parseDouble((String) v.value());
    }

    public String getString(String key, String defaultValue) {
        Value v = typed(key, "string");
        return v == null ? defaultValue : (String) v.value();
    }

    private synchronized Value typed(String key, String type) {
        Value v = values.get(String.valueOf(key));
        if (v == null) return null;
        if (!v.type().equals(type)) {
            HostLog.warn(TAG, "\"" + key + "\" holds a value of type " + v.type() + ", not " + type + "; answering the default");
            return null;
        }
        return v;
    }

    private synchronized void put(String key, Value value) {
        if (key == null) {
            HostLog.warn(TAG, "a value without a key is not stored");
            return;
        }
        values.put(key, value);
        save();
    }

    private void save() {
        Map<String, Object> stored = new LinkedHashMap<>();
        values.forEach((key, v) -> {
            Map<String, Object> entry = new LinkedHashMap<>();
            entry.put("type", v.type());
            entry.put("value", v.value());
            stored.put(key, entry);
        });
        Map<String, Object> root = new LinkedHashMap<>();
        root.put("format", FORMAT);
        root.put("values", stored);
        try {
            HostFiles.writeAtomically(file, Json.write(root));
        } catch (IOException e) {
            HostLog.warn(TAG, "cannot write " + file + " (" + e.getMessage() + "); the value is kept until the app ends");
        }
    }

    private void load() {
        String text;
        try {
            text = Files.readString(file, StandardCharsets.UTF_8);
        } catch (NoSuchFileException e) {
            return;
        } catch (IOException e) {
            setAside("it cannot be read: " + e.getMessage());
            return;
        }
        try {
            read(text);
        } catch (Json.JsonError e) {
            values.clear();
            setAside(e.getMessage());
        } catch (RuntimeException e) {
            // Any other failure to read it is damage too: the app must still start.
            values.clear();
            setAside("it cannot be read as a store: " + e);
        }
    }

    private void read(String text) throws Json.JsonError {
        Map<String, Object> root = Json.object(Json.parse(text), "the store");
        if (!Long.valueOf(FORMAT).equals(root.get("format"))) throw new Json.JsonError("it has no \"format\": " + FORMAT);
        for (Map.Entry<String, Object> member : Json.object(root.get("values"), "\"values\"").entrySet()) {
            Map<String, Object> entry = Json.object(member.getValue(), "the value of \"" + member.getKey() + "\"");
            values.put(member.getKey(), checked(member.getKey(), entry.get("type"), entry.get("value")));
        }
    }

    private static Value checked(String key, Object type, Object value) throws Json.JsonError {
        boolean fits = switch (String.valueOf(type)) {
            case "bool" -> value instanceof Boolean;
            case "int" -> value instanceof Long n && n >= Integer.MIN_VALUE && n <= Integer.MAX_VALUE;
            case "double" -> value instanceof String s && isDouble(s);
            case "string" -> value instanceof String;
            default -> false;
        };
        if (!fits) throw new Json.JsonError("the value of \"" + key + "\" is not a stored value of type " + type);
        return new Value((String) type, value);
    }

    private static boolean isDouble(String text) {
        try {
            Double.parseDouble(text);
            return true;
        } catch (NumberFormatException e) {
            return false;
        }
    }

    private void setAside(String reason) {
        try {
            Path aside = HostFiles.moveAside(file);
            HostLog.warn(TAG, file + " is damaged (" + reason + "); it was moved to " + aside
                    + " and the app starts with an empty store");
        } catch (IOException e) {
            HostLog.warn(TAG, file + " is damaged (" + reason + ") and cannot be moved aside (" + e.getMessage()
                    + "); the app starts with an empty store and will write over it");
        }
    }
}
