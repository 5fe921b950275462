package kr.co.nuvolk.host;

import com.google.gson.stream.JsonReader;
import com.google.gson.stream.JsonToken;
import com.google.gson.stream.JsonWriter;
import com.google.gson.stream.MalformedJsonException;
import java.io.EOFException;
import java.io.IOException;
import java.io.StringReader;
import java.io.StringWriter;
import java.io.UncheckedIOException;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * JSON for the host's files (settings, stores, logs) and the patcher's texts, read and written
 * by Gson's strict streaming reader and writer.
 *
 * <p>Read values are {@code Map<String, Object>} (members in file order), {@code List<Object>},
 * {@code String}, {@code Long} (whole numbers that fit), {@code Double}, {@code Boolean} or
 * null. A text that is not JSON is a {@link JsonError} saying where and what, in the host's
 * own words ("line 1, column 28: a member name in quotes was expected"); so is nesting deeper
 * than {@link #MAX_DEPTH} arrays and objects (the reader recurses, and a hostile file must not
 * exhaust the stack). Writing takes the same kinds (any {@code Number}); the output is one line.
 *
 * <pre>
 *   Map&lt;String, Object&gt; settings = Json.object(Json.parse(text), "settings");
 *   String line = Json.write(Map.of("event", "select_menu"));
 * </pre>
 */
public final class Json {
    /** A text that is not the JSON it should be. */
    public static final class JsonError extends Exception {
        private static final long serialVersionUID = 1L;

        JsonError(String message) {
            super(message);
        }
    }

    /** The deepest nesting of arrays and objects a text may have. */
    public static final int MAX_DEPTH = 256;

    private static final Pattern WHOLE_NUMBER = Pattern.compile("-?\\d+");
    // Gson's messages end "at line L column C path P".
    private static final Pattern WHERE = Pattern.compile("(.*?) at line (\\d+) column (\\d+) path (\\S*)");
    // Gson's mistakes in the host's words; the rest are said by where they stop (see problem()).
    private static final Map<String, String> PROBLEMS = Map.of(
            "Unterminated string", "a text is not closed",
            "Expected ':'", "':' was expected",
            "Unterminated array", "',' or ']' was expected",
            "Unterminated object", "',' or '}' was expected",
            "Expected name", "a member name in quotes was expected",
            "Invalid escape sequence", "unknown escape",
            "Unterminated escape sequence", "a \\u escape has no four hex digits",
            "Malformed Unicode escape", "a \\u escape has no four hex digits",
            "Expected value", "unexpected text where a value should be");

    private Json() {}

    public static Object parse(String text) throws JsonError {
        JsonReader reader = new JsonReader(new StringReader(text));
        reader.setLenient(false);
        Object value;
        try {
            value = value(reader, 0);
        } catch (IOException | IllegalStateException | NumberFormatException e) {
            throw translated(e, text);
        }
        try {
            if (reader.peek() != JsonToken.END_DOCUMENT) throw located(reader.toString(), "more text after the value");
        } catch (IOException e) {
            throw translated(e, text, "more text after the value");
        }
        int control = firstControlCharacter(text);
        if (control >= 0) throw at(text, control, "a control character inside a text");
        return value;
    }

    /** The value as an object; a JsonError naming {@code what} when it is something else. */
    @SuppressWarnings("unchecked")
    public static Map<String, Object> object(Object value, String what) throws JsonError {
        if (value instanceof Map<?, ?> map) return (Map<String, Object>) map;
        throw new JsonError(what + " is not a JSON object");
    }

    /** The value as an array; a JsonError naming {@code what} when it is something else. */
    @SuppressWarnings("unchecked")
    public static List<Object> array(Object value, String what) throws JsonError {
        if (value instanceof List<?> list) return (List<Object>) list;
        throw new JsonError(what + " is not a JSON array");
    }

    public static String write(Object value) {
        StringWriter out = new StringWriter();
        try (JsonWriter writer = new JsonWriter(out)) {
            writer.setHtmlSafe(false);
            writer.setSerializeNulls(true);
            write(value, writer);
        } catch (IOException e) {
            throw new UncheckedIOException(e);   // a StringWriter does not fail
        }
        return out.toString();
    }

    private static void write(Object value, JsonWriter writer) throws IOException {
        if (value == null) {
            writer.nullValue();
        } else if (value instanceof String s) {
            writer.value(s);
        } else if (value instanceof Boolean b) {
            writer.value(b.booleanValue());
        } else if (value instanceof Double || value instanceof Float) {
            double d = ((Number) value).doubleValue();
            if (Double.isFinite(d)) writer.value(d);
            else writer.nullValue();   // JSON has no NaN or infinity
        } else if (value instanceof Number n) {
            writer.value(n);
        } else if (value instanceof Map<?, ?> map) {
            writer.beginObject();
            for (Map.Entry<?, ?> member : map.entrySet()) {
                writer.name(String.valueOf(member.getKey()));
                write(member.getValue(), writer);
            }
            writer.endObject();
        } else if (value instanceof List<?> list) {
            writer.beginArray();
            for (Object element : list) write(element, writer);
            writer.endArray();
        } else {
            throw new IllegalArgumentException("cannot write a " + value.getClass().getName() + " as JSON");
        }
    }

    private static Object value(JsonReader reader, int depth) throws IOException, JsonError {
        JsonToken token = reader.peek();
        switch (token) {
            case BEGIN_OBJECT, BEGIN_ARRAY -> {
                if (depth == MAX_DEPTH) throw located(reader.toString(), "nested deeper than " + MAX_DEPTH + " levels");
                return token == JsonToken.BEGIN_OBJECT ? objectValue(reader, depth + 1) : arrayValue(reader, depth + 1);
            }
            case STRING -> {
                return reader.nextString();
            }
            case NUMBER -> {
                return number(reader.nextString());
            }
            case BOOLEAN -> {
                return reader.nextBoolean();
            }
            case NULL -> {
                reader.nextNull();
                return null;
            }
            default -> throw located(reader.toString(), "the text ends where a value should be");
        }
    }

    private static Map<String, Object> objectValue(JsonReader reader, int depth) throws IOException, JsonError {
        Map<String, Object> members = new LinkedHashMap<>();
        reader.beginObject();
        while (reader.hasNext()) {
            String name = reader.nextName();
            members.put(name, value(reader, depth));
        }
        reader.endObject();
        return members;
    }

    private static List<Object> arrayValue(JsonReader reader, int depth) throws IOException, JsonError {
        List<Object> elements = new ArrayList<>();
        reader.beginArray();
        while (reader.hasNext()) elements.add(value(reader, depth));
        reader.endArray();
        return elements;
    }

    private static Object number(String literal) {
        if (WHOLE_NUMBER.matcher(literal).matches()) {
            try {
                return Long.parseLong(literal);
            } catch (NumberFormatException tooLarge) {
                // falls through to a double
            }
        }
        return Double.parseDouble(literal);
    }

    private static JsonError translated(Exception e, String text) {
        return translated(e, text, null);
    }

    // Gson's exception as a JsonError at its place; `strictProblem` names a strict-mode refusal there.
    private static JsonError translated(Exception e, String text, String strictProblem) {
        String message = e.getMessage() == null ? "" : e.getMessage();
        Matcher where = WHERE.matcher(message);
        if (!where.find()) return new JsonError("line 1, column 1: " + (message.isEmpty() ? "not JSON" : message));
        return new JsonError("line " + where.group(2) + ", column " + where.group(3) + ": "
                + problem(e, where.group(1), where.group(4), text, strictProblem));
    }

    private static String problem(Exception e, String gsonWords, String path, String text, String strictProblem) {
        if (e instanceof EOFException) return endOfText(path, text);
        if (e instanceof MalformedJsonException && gsonWords.startsWith("Use JsonReader.setLenient"))
            return strictProblem != null ? strictProblem : "unexpected text (no JSON value, name or mark)";
        return PROBLEMS.getOrDefault(gsonWords, gsonWords);
    }

    // What was missing where the text ended: a name in an object after '{' or ',', a value
    // after ':', '[' or an array's ',', else the close of the array or object that is open.
    private static String endOfText(String path, String text) {
        String stripped = text.stripTrailing();
        char last = stripped.isEmpty() ? ' ' : stripped.charAt(stripped.length() - 1);
        boolean inObject = path.length() > 1 && !path.endsWith("]");
        if (inObject && (last == '{' || last == ',')) return "a member name in quotes was expected";
        if (stripped.isEmpty() || last == ':' || last == '[' || last == ',') return "the text ends where a value should be";
        return inObject ? "'}' was expected" : "']' was expected";
    }

    // A reader's "JsonReader at line L column C path P" as the place of the problem.
    private static JsonError located(String readerPlace, String problem) {
        Matcher where = Pattern.compile("line (\\d+) column (\\d+)").matcher(readerPlace);
        if (!where.find()) return new JsonError(problem);
        return new JsonError("line " + where.group(1) + ", column " + where.group(2) + ": " + problem);
    }

    // Gson takes control characters inside texts as they are; JSON wants them escaped. Outside
    // a text the reader refuses them itself, so one found in a text that read well is in a text.
    private static int firstControlCharacter(String text) {
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return i;
        }
        return -1;
    }

    private static JsonError at(String text, int index, String problem) {
        int line = 1, column = 1;
        for (int i = 0; i < index; i++) {
            if (text.charAt(i) == '\n') {
                line++;
                column = 1;
            } else {
                column++;
            }
        }
        return new JsonError("line " + line + ", column " + column + ": " + problem);
    }
}
