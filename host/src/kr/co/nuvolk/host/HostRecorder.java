package kr.co.nuvolk.host;

import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Function;
import java.util.function.Supplier;

/**
 * The host's recording mode: every call the core makes into a host class is written down
 * with its arguments, every callback the host delivers too, and the host can be told what a
 * method answers.
 *
 * <p>Lines: a call {@code ZoGameProperty.getInt("x", 5)}, a delivered callback
 * {@code -> ZoGameMsgBox.onZoGameMsgBoxResult(1, 0)}, and the host's own diagnostic lines
 * ({@code W/ZoGameProperty: ...}). Texts are quoted as JSON strings; a null is
 * {@code null}.
 *
 * <p>A told answer is a text read by the method's result type ("7", "true", "2.5", any
 * text), or null for a text result: the method answers it and does none of its own work. Told
 * for a method without a result, any answer means: only record the call. Answers stay until
 * the recording restarts; the recording lasts as long as the process.
 *
 * <pre>
 *   HostRecorder.start();
 *   HostRecorder.answer("ZoGameProperty.getInt", "7");
 *   ... the core calls ZoGameProperty.getInt("x", 5), which answers 7
 *   HostRecorder.lines();   // ["ZoGameProperty.getInt(\"x\", 5)"]
 * </pre>
 *
 * <p>Thread-safe: downloads record from their own threads.
 */
public final class HostRecorder {
    private static final Object LOCK = new Object();
    private static boolean recording;
    private static final List<String> LINES = new ArrayList<>();
    private static final Map<String, String> ANSWERS = new HashMap<>();   // method → told answer (may be null)
    private static Path file;   // also written here when set

    private HostRecorder() {}

    /** Starts a new recording: no lines, no told answers. */
    public static void start() {
        synchronized (LOCK) {
            recording = true;
            LINES.clear();
            ANSWERS.clear();
        }
    }

    /** Starts a recording that is also appended to {@code logFile}, one line each. */
    public static void startInto(Path logFile) {
        start();
        synchronized (LOCK) {
            file = logFile;
        }
    }

    /** The lines so far, oldest first. */
    public static String[] lines() {
        synchronized (LOCK) {
            return LINES.toArray(new String[0]);
        }
    }

    /** From now on {@code method} ("ZoGameProperty.getInt") answers {@code value}. */
    public static void answer(String method, String value) {
        synchronized (LOCK) {
            ANSWERS.put(method, value);
        }
    }

    /** A host method with a result: recorded, then the told answer or the method's own work. */
    public static <T> T call(String method, Function<String, T> readAnswer, Supplier<T> work, Object... args) {
        boolean isTold;
        String told;
        synchronized (LOCK) {   // never held during the work, which may take long
            if (recording) add(method + arguments(args));
            isTold = recording && ANSWERS.containsKey(method);
            told = isTold ? ANSWERS.get(method) : null;
        }
        if (!isTold) return work.get();
        if (told == null) return null;
        try {
            return readAnswer.apply(told);
        } catch (RuntimeException e) {
            HostLog.warn("HostRecorder", "the told answer \"" + told + "\" does not fit " + method + "; it does its own work");
            return work.get();
        }
    }

    /** A host method without a result: recorded, then its work unless told to only record. */
    public static void run(String method, Runnable work, Object... args) {
        boolean isTold;
        synchronized (LOCK) {
            if (recording) add(method + arguments(args));
            isTold = recording && ANSWERS.containsKey(method);
        }
        if (!isTold) work.run();
    }

    /** A callback the host delivers to the core. */
    public static void callback(String name, Object... args) {
        synchronized (LOCK) {
            if (recording) add("-> " + name + arguments(args));
        }
    }

    /** One of the host's diagnostic lines. */
    static void note(String line) {
        synchronized (LOCK) {
            if (recording) add(line);
        }
    }

    private static void add(String line) {
        LINES.add(line);
        if (file == null) return;
        try {
            HostFiles.appendLine(file, line);
        } catch (IOException e) {
            System.err.println("W/HostRecorder: cannot write the recording " + file + ": " + e.getMessage());
            file = null;
        }
    }

    /** Readers of told answers, by result type; a text that does not fit throws. */
    public static boolean asBoolean(String told) {
        if (told.equals("true")) return true;
        if (told.equals("false")) return false;
        throw new IllegalArgumentException("not true or false");
    }

    public static int asInt(String told) { return Integer.parseInt(told.trim()); }
    public static long asLong(String told) { return Long.parseLong(told.trim()); }
    public static float asFloat(String told) { return Float.parseFloat(told.trim()); }
    public static double asDouble(String told) { return Double.parseDouble(told.trim()); }
    public static String asText(String told) { return told; }

    static String arguments(Object... args) {
        StringBuilder text = new StringBuilder("(");
        for (int i = 0; i < args.length; i++) {
            if (i > 0) text.append(", ");
            Object arg = args[i];
            if (arg instanceof String s) text.append(Json.write(s));
            else if (arg instanceof byte[] bytes) text.append("byte[").append(bytes.length).append(']');
            else text.append(arg);
        }
        return text.append(')').toString();
    }
}
