package kr.co.nuvolk.host;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * A small JSON reader and writer for the host's files (settings, stores, logs) and the
 * patcher's texts.
 *
 * <p>Read values are {@code Map<String, Object>} (members in file order), {@code List<Object>},
 * {@code String}, {@code Long} (whole numbers that fit), {@code Double}, {@code Boolean} or
 * null. A text that is not JSON is a {@link JsonError} saying where; so is nesting deeper
 * than {@link #MAX_DEPTH} arrays and objects (the reader recurses, and a hostile file must
 * not exhaust the stack). Writing takes the same
 * kinds (any {@code Number}); the output is one line.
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

    private final String text;
    private int at;
    private int depth;   // arrays and objects open at {@code at}

    private Json(String text) {
        this.text = text;
    }

    public static Object parse(String text) throws JsonError {
        Json reader = new Json(text);
        reader.skipSpace();
        Object value = reader.value();
        reader.skipSpace();
        if (reader.at != text.length()) throw reader.error("more text after the value");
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
        StringBuilder out = new StringBuilder();
        write(value, out);
        return out.toString();
    }

    private static void write(Object value, StringBuilder out) {
        if (value == null) {
            out.append("null");
        } else if (value instanceof String s) {
            quote(s, out);
        } else if (value instanceof Boolean b) {
            out.append(b);
        } else if (value instanceof Double || value instanceof Float) {
            double d = ((Number) value).doubleValue();
            if (Double.isFinite(d)) out.append(d);
            else out.append("null");   // JSON has no NaN or infinity
        } else if (value instanceof Number n) {
            out.append(n);
        } else if (value instanceof Map<?, ?> map) {
            out.append('{');
            boolean first = true;
            for (Map.Entry<?, ?> member : map.entrySet()) {
                if (!first) out.append(',');
                first = false;
                quote(String.valueOf(member.getKey()), out);
                out.append(':');
                write(member.getValue(), out);
            }
            out.append('}');
        } else if (value instanceof List<?> list) {
            out.append('[');
            for (int i = 0; i < list.size(); i++) {
                if (i > 0) out.append(',');
                write(list.get(i), out);
            }
            out.append(']');
        } else {
            throw new IllegalArgumentException("cannot write a " + value.getClass().getName() + " as JSON");
        }
    }

    private static void quote(String s, StringBuilder out) {
        out.append('"');
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            switch (c) {
                case '"' -> out.append("\\\"");
                case '\\' -> out.append("\\\\");
                case '\n' -> out.append("\\n");
                case '\r' -> out.append("\\r");
                case '\t' -> out.append("\\t");
                default -> {
                    if (c < 0x20) out.append(String.format("\\u%04x", (int) c));
                    else out.append(c);
                }
            }
        }
        out.append('"');
    }

    private Object value() throws JsonError {
        if (at >= text.length()) throw error("the text ends where a value should be");
        char c = text.charAt(at);
        switch (c) {
            case '{':
            case '[':
                if (depth == MAX_DEPTH) throw error("nested deeper than " + MAX_DEPTH + " levels");
                depth++;
                try {
                    return c == '{' ? objectValue() : arrayValue();
                } finally {
                    depth--;
                }
            case '"': return stringValue();
            case 't': return word("true", Boolean.TRUE);
            case 'f': return word("false", Boolean.FALSE);
            case 'n': return word("null", null);
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return number();
                throw error("unexpected character '" + c + "'");
        }
    }

    private Map<String, Object> objectValue() throws JsonError {
        Map<String, Object> members = new LinkedHashMap<>();
        at++;
        skipSpace();
        if (peek() == '}') {
            at++;
            return members;
        }
        for (;;) {
            skipSpace();
            if (peek() != '"') throw error("a member name in quotes was expected");
            String name = stringValue();
            skipSpace();
            expect(':');
            skipSpace();
            members.put(name, value());
            skipSpace();
            if (peek() == ',') {
                at++;
                continue;
            }
            expect('}');
            return members;
        }
    }

    private List<Object> arrayValue() throws JsonError {
        List<Object> elements = new ArrayList<>();
        at++;
        skipSpace();
        if (peek() == ']') {
            at++;
            return elements;
        }
        for (;;) {
            skipSpace();
            elements.add(value());
            skipSpace();
            if (peek() == ',') {
                at++;
                continue;
            }
            expect(']');
            return elements;
        }
    }

    private String stringValue() throws JsonError {
        StringBuilder s = new StringBuilder();
        at++;
        for (;;) {
            if (at >= text.length()) throw error("a text is not closed");
            char c = text.charAt(at++);
            if (c == '"') return s.toString();
            if (c < 0x20) throw error("a control character inside a text");
            if (c != '\\') {
                s.append(c);
                continue;
            }
            if (at >= text.length()) throw error("a text is not closed");
            char escape = text.charAt(at++);
            switch (escape) {
                case '"', '\\', '/' -> s.append(escape);
                case 'b' -> s.append('\b');
                case 'f' -> s.append('\f');
                case 'n' -> s.append('\n');
                case 'r' -> s.append('\r');
                case 't' -> s.append('\t');
                case 'u' -> {
                    if (at + 4 > text.length()) throw error("a \\u escape is cut short");
                    try {
                        s.append((char) Integer.parseInt(text.substring(at, at + 4), 16));
                    } catch (NumberFormatException e) {
                        throw error("a \\u escape has no four hex digits");
                    }
                    at += 4;
                }
                default -> throw error("unknown escape \\" + escape);
            }
        }
    }

    private Object number() throws JsonError {
        int start = at;
        if (peek() == '-') at++;
        digits();
        boolean whole = true;
        if (peek() == '.') {
            at++;
            digits();
            whole = false;
        }
        if (peek() == 'e' || peek() == 'E') {
            at++;
            if (peek() == '+' || peek() == '-') at++;
            digits();
            whole = false;
        }
        String number = text.substring(start, at);
        if (whole) {
            try {
                return Long.parseLong(number);
            } catch (NumberFormatException tooLarge) {
                // falls through to a double
            }
        }
        return Double.parseDouble(number);
    }

    private void digits() throws JsonError {
        int start = at;
        while (at < text.length() && Character.isDigit(text.charAt(at)) && text.charAt(at) < 128) at++;
        if (at == start) throw error("a digit was expected");
    }

    private Object word(String word, Object value) throws JsonError {
        if (!text.startsWith(word, at)) throw error("unexpected word");
        at += word.length();
        return value;
    }

    private char peek() {
        return at < text.length() ? text.charAt(at) : '\0';
    }

    private void expect(char c) throws JsonError {
        if (peek() != c) throw error("'" + c + "' was expected");
        at++;
    }

    private void skipSpace() {
        while (at < text.length() && " \t\r\n".indexOf(text.charAt(at)) >= 0) at++;
    }

    private JsonError error(String problem) {
        int line = 1, column = 1;
        for (int i = 0; i < Math.min(at, text.length()); i++) {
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
