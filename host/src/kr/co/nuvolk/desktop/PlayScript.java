package kr.co.nuvolk.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * A play script: what a person does with the app, one command a line (docs/play-script.md).
 *
 * <p>Reading a script checks all of it before anything runs, against the surface it will
 * play on: an unknown command, a bad number, a position off the screen, or a command that
 * cannot happen (a tap while the app is in the background) is a {@link ScriptError} naming
 * the file and line. The commands become simple steps the host carries out in order: frames,
 * touches (view pixels, origin top left, y down), keys, going to the background and back,
 * screenshots, a lost GL surface and marks in the stats file. Frames are 1/60 s.
 *
 * <pre>
 *   PlayScript script = PlayScript.read(Path.of("assets/play/sample.play"), 1080, 1920);
 *   for (PlayScript.Step step : script.steps()) ...
 * </pre>
 */
public final class PlayScript {
    /** The app's design width in points; the design height follows the surface's aspect ratio. */
    public static final float DESIGN_WIDTH = 768;
    public static final int FRAMES_PER_SECOND = 60;
    public static final int KEY_BACK = 4;
    public static final int KEY_MENU = 82;

    /** How long a drag takes when the script does not say. */
    private static final int DEFAULT_DRAG_FRAMES = 15;

    public enum Action { FRAMES, TOUCH_BEGIN, TOUCH_MOVE, TOUCH_END, KEY, BACKGROUND, FOREGROUND, SCREENSHOT, SURFACE_LOST, MARK }

    /**
     * One thing the host does. {@code frames} counts frames for FRAMES; {@code keyCode} is the
     * phone's key code for KEY; {@code x} and {@code y} are view pixels for touches;
     * {@code name} is the screenshot's, the key's or the mark's name.
     */
    public record Step(int line, Action action, int frames, int keyCode, float x, float y, String name) {
        static Step of(int line, Action action) {
            return new Step(line, action, 0, 0, 0, 0, null);
        }

        static Step ofFrames(int line, int count) {
            return new Step(line, Action.FRAMES, count, 0, 0, 0, null);
        }

        static Step touch(int line, Action action, float[] at) {
            return new Step(line, action, 0, 0, at[0], at[1], null);
        }
    }

    /** A script that cannot be played; the message is "file:line: problem". */
    public static final class ScriptError extends Exception {
        private static final long serialVersionUID = 1L;

        ScriptError(String message) {
            super(message);
        }
    }

    private static final String COMMANDS = "wait, tap, drag, back, menu, background, foreground, screenshot, surface-lost, mark";
    /** The longest duration a wait or drag may ask for: ten minutes of frames. */
    public static final int MAX_DURATION_FRAMES = 10 * 60 * FRAMES_PER_SECOND;
    private static final Pattern NUMBER = Pattern.compile("\\d+(?:\\.\\d+)?");
    private static final Pattern COORDINATE = Pattern.compile("(" + NUMBER.pattern() + ")(pt)?");
    private static final Pattern SECONDS = Pattern.compile("(" + NUMBER.pattern() + ")s");
    private static final Pattern FRAMES = Pattern.compile("(\\d+)f");
    private static final Pattern SHOT_NAME = Pattern.compile("[A-Za-z0-9_][A-Za-z0-9_.-]*");

    private final String name;
    private final List<Step> steps;

    private PlayScript(String name, List<Step> steps) {
        this.name = name;
        this.steps = List.copyOf(steps);
    }

    public static PlayScript read(Path file, int surfaceWidth, int surfaceHeight) throws ScriptError {
        String text;
        try {
            text = Files.readString(file, StandardCharsets.UTF_8);
        } catch (IOException e) {
            throw new ScriptError(file + ": cannot read the script (" + e.getMessage() + ")");
        }
        return parse(file.toString(), text, surfaceWidth, surfaceHeight);
    }

    /** Reads a script's text; {@code name} is what its errors call it. */
    public static PlayScript parse(String name, String text, int surfaceWidth, int surfaceHeight) throws ScriptError {
        return new Parser(name, surfaceWidth, surfaceHeight).parse(text);
    }

    /** The script of a plain run: {@code frames} frames, then a screenshot. */
    public static PlayScript framesThenScreenshot(int frames, String shotName) {
        return new PlayScript("--frames", List.of(Step.ofFrames(0, frames), new Step(0, Action.SCREENSHOT, 0, 0, 0, 0, shotName)));
    }

    public String name() {
        return name;
    }

    public List<Step> steps() {
        return steps;
    }

    /** "file:line" of a step, for messages. */
    public String where(Step step) {
        return name + ":" + step.line();
    }

    private static final class Parser {
        private final String file;
        private final float width;              // surface pixels
        private final float height;             // surface pixels
        private final float pixelsPerPoint;
        private final List<Step> steps = new ArrayList<>();
        private final Map<String, Integer> shotLines = new HashMap<>();
        private int line;
        private boolean inBackground;
        private boolean drawnOnSurface;         // a frame was drawn on the current surface

        Parser(String file, int surfaceWidth, int surfaceHeight) {
            this.file = file;
            this.width = surfaceWidth;
            this.height = surfaceHeight;
            this.pixelsPerPoint = surfaceWidth / DESIGN_WIDTH;
        }

        PlayScript parse(String text) throws ScriptError {
            if (text.startsWith("\uFEFF")) text = text.substring(1);   // a byte-order mark some editors write
            String[] lines = text.split("\n", -1);
            for (line = 1; line <= lines.length; line++) {
                String content = lines[line - 1];
                int comment = content.indexOf('#');
                if (comment >= 0) content = content.substring(0, comment);
                content = content.strip();
                if (!content.isEmpty()) command(content.split("\\s+"));
            }
            return new PlayScript(file, steps);
        }

        private void command(String[] words) throws ScriptError {
            String command = words[0];
            switch (command) {
                case "wait" -> {
                    arguments(words, 1, "a duration, like 1s or 30f");
                    frames(duration(words[1]));
                }
                case "tap" -> {
                    arguments(words, 2, "a position, like 0.5 0.5 or 384pt 683pt");
                    onScreen(command);
                    float[] at = position(words[1], words[2]);
                    steps.add(Step.touch(line, Action.TOUCH_BEGIN, at));
                    frames(1);
                    steps.add(Step.touch(line, Action.TOUCH_END, at));
                    frames(1);
                }
                case "drag" -> drag(words);
                case "back" -> key(words, KEY_BACK);
                case "menu" -> key(words, KEY_MENU);
                case "background" -> {
                    arguments(words, 0, null);
                    if (inBackground) throw error("the app is in the background already");
                    inBackground = true;
                    steps.add(Step.of(line, Action.BACKGROUND));
                }
                case "foreground" -> {
                    arguments(words, 0, null);
                    if (!inBackground) throw error("the app is in the foreground already");
                    inBackground = false;
                    steps.add(Step.of(line, Action.FOREGROUND));
                }
                case "screenshot" -> screenshot(words);
                case "mark" -> mark(words);
                case "surface-lost" -> {
                    arguments(words, 0, null);
                    drawnOnSurface = false;
                    steps.add(Step.of(line, Action.SURFACE_LOST));
                }
                default -> throw error("unknown command \"" + command + "\" (the commands are " + COMMANDS + ")");
            }
        }

        // drag X Y X Y [X Y ...] [over DURATION]
        private void drag(String[] words) throws ScriptError {
            int frames = DEFAULT_DRAG_FRAMES;
            int end = words.length;
            if (end >= 3 && words[end - 2].equals("over")) {
                frames = duration(words[end - 1]);
                if (frames < 1) throw error("a drag must last at least one frame");
                end -= 2;
            }
            int coordinates = end - 1;
            if (coordinates < 4 || coordinates % 2 != 0)
                throw error("drag needs two positions or more, each as X Y, then optionally \"over\" and a duration"
                        + " (like drag 0.2 0.5 0.8 0.5 over 0.5s)");
            onScreen("drag");
            List<float[]> path = new ArrayList<>();
            for (int i = 1; i < end; i += 2) path.add(position(words[i], words[i + 1]));

            steps.add(Step.touch(line, Action.TOUCH_BEGIN, path.get(0)));
            frames(1);
            float length = pathLength(path);
            for (int frame = 1; frame <= frames; frame++) {
                steps.add(Step.touch(line, Action.TOUCH_MOVE, alongPath(path, length * frame / frames)));
                frames(1);
            }
            steps.add(Step.touch(line, Action.TOUCH_END, path.get(path.size() - 1)));
            frames(1);
        }

        private void key(String[] words, int keyCode) throws ScriptError {
            arguments(words, 0, null);
            onScreen(words[0]);
            steps.add(new Step(line, Action.KEY, 0, keyCode, 0, 0, words[0]));
        }

        private void screenshot(String[] words) throws ScriptError {
            arguments(words, 1, "a name, like start");
            String shot = words[1];
            if (!SHOT_NAME.matcher(shot).matches())
                throw error("\"" + shot + "\" is not a screenshot name: use letters, digits, '_', '-' and '.'");
            if (inBackground) throw error("screenshot in the background: the app draws nothing there");
            if (!drawnOnSurface) throw error("screenshot before a frame was drawn on the surface: wait a frame first");
            Integer earlier = shotLines.putIfAbsent(shot, line);
            if (earlier != null) throw error("screenshot \"" + shot + "\" was already taken at line " + earlier);
            steps.add(new Step(line, Action.SCREENSHOT, 0, 0, 0, 0, shot));
        }

        // mark NAME: the frames from here on count as NAME in the stats file, up to the next mark.
        private void mark(String[] words) throws ScriptError {
            arguments(words, 1, "a name, like stroke");
            String mark = words[1];
            if (!SHOT_NAME.matcher(mark).matches())
                throw error("\"" + mark + "\" is not a mark name: use letters, digits, '_', '-' and '.'");
            steps.add(new Step(line, Action.MARK, 0, 0, 0, 0, mark));
        }

        private void frames(int count) {
            if (count == 0) return;
            steps.add(Step.ofFrames(line, count));
            if (!inBackground) drawnOnSurface = true;
        }

        private void arguments(String[] words, int wanted, String what) throws ScriptError {
            int given = words.length - 1;
            if (given == wanted) return;
            if (wanted == 0) throw error(words[0] + " takes nothing after it");
            throw error(words[0] + " takes " + what);
        }

        private void onScreen(String command) throws ScriptError {
            if (inBackground) throw error(command + " in the background: the app is not on the screen");
        }

        // Seconds ("1.5s", rounded to whole frames) or frames ("90f"), at most MAX_DURATION_FRAMES.
        private int duration(String text) throws ScriptError {
            double frames;
            Matcher seconds = SECONDS.matcher(text);
            Matcher whole = FRAMES.matcher(text);
            if (seconds.matches()) frames = Math.rint(Double.parseDouble(seconds.group(1)) * FRAMES_PER_SECOND);
            else if (whole.matches()) frames = Double.parseDouble(whole.group(1));
            else throw error("\"" + text + "\" is not a duration: write seconds (1.5s) or whole frames (90f)");
            if (frames > MAX_DURATION_FRAMES)
                throw error("\"" + text + "\" is too long: a duration is at most " + MAX_DURATION_FRAMES / FRAMES_PER_SECOND
                        + "s (" + MAX_DURATION_FRAMES + "f)");
            return (int) frames;
        }

        // A position as view pixels. Each coordinate is a fraction of the screen (0 to 1) or
        // design points ("384pt"), both from the bottom-left corner with y up, as scenes place nodes.
        private float[] position(String xText, String yText) throws ScriptError {
            float designHeight = height / pixelsPerPoint;
            float x = coordinate(xText, "x", width, DESIGN_WIDTH);
            float y = coordinate(yText, "y", height, designHeight);
            return new float[] {x, height - y};
        }

        // The coordinate in pixels from the left or bottom edge.
        private float coordinate(String text, String axis, float pixels, float points) throws ScriptError {
            Matcher coordinate = COORDINATE.matcher(text);
            if (!coordinate.matches())
                throw error("\"" + text + "\" is not a position: write a fraction of the screen from 0 to 1 (0.5)"
                        + " or design points (384pt)");
            float value = Float.parseFloat(coordinate.group(1));
            boolean inPoints = coordinate.group(2) != null;
            if (inPoints) {
                if (value > points)
                    throw error(axis + " " + text + " is off the screen: " + axis + " goes from 0 to "
                            + formatPoints(points) + "pt on a " + (int) width + " x " + (int) height + " surface");
                return value * pixelsPerPoint;
            }
            if (value > 1)
                throw error(axis + " " + text + " is off the screen: fractions go from 0 to 1 (for design points write "
                        + text + "pt)");
            return value * pixels;
        }

        private ScriptError error(String problem) {
            return new ScriptError(file + ":" + line + ": " + problem);
        }
    }

    private static String formatPoints(float points) {
        return points == Math.rint(points) ? String.valueOf((int) points) : String.format(Locale.ROOT, "%.1f", points);
    }

    private static float pathLength(List<float[]> path) {
        float length = 0;
        for (int i = 1; i < path.size(); i++) length += distance(path.get(i - 1), path.get(i));
        return length;
    }

    // The point `distance` along the path from its start (its end when past it).
    private static float[] alongPath(List<float[]> path, float distance) {
        for (int i = 1; i < path.size(); i++) {
            float[] from = path.get(i - 1), to = path.get(i);
            float segment = distance(from, to);
            if (distance <= segment && segment > 0) {
                float t = distance / segment;
                return new float[] {from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t};
            }
            distance -= segment;
        }
        return path.get(path.size() - 1);
    }

    private static float distance(float[] a, float[] b) {
        return (float) Math.hypot(b[0] - a[0], b[1] - a[1]);
    }
}
