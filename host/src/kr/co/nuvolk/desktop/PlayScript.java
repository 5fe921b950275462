package kr.co.nuvolk.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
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
 * <p>A position may also name a node of the running scene by its string tag ("tag:play",
 * "tag:play+10,-5" in design points from its centre). Such a line's touches carry their
 * {@link Target}s and are placed as the line starts to play, where the node is then; an
 * {@code expect tag:NAME} step checks that such a node is on the screen.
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

    /** The finger a hold puts down: the first, as a hand resting before the other one touches. */
    public static final int HELD_FINGER = 0;
    /** How long a drag takes when the script does not say. */
    private static final int DEFAULT_DRAG_FRAMES = 15;

    public enum Action {
        FRAMES, TOUCH_BEGIN, TOUCH_MOVE, TOUCH_END, KEY, BACKGROUND, FOREGROUND, SCREENSHOT, SURFACE_LOST, MARK, EXPECT,
        ANSWER, EXPECT_TOAST, EXPECT_SOUND, WAIT_RELOAD, WAIT_FOR;

        /** Whether the step checks what the command before it did (and so does not start a command of its own). */
        public boolean looksBack() {
            return this == EXPECT_TOAST || this == EXPECT_SOUND;
        }
    }

    /**
     * Where a touch lands: {@code x} and {@code y} in surface pixels, or, when {@code tag} is
     * set, the centre of the running scene's touchable node of that tag moved by {@code dx} and
     * {@code dy} design points (y up), found as the step plays.
     */
    public record Target(String tag, float dx, float dy, float x, float y) {
        static Target pixels(float[] at) {
            return new Target(null, 0, 0, at[0], at[1]);
        }
    }

    /**
     * One thing the host does. {@code frames} counts frames for FRAMES, and the longest wait
     * (in frames of real time) for WAIT_RELOAD and WAIT_FOR; {@code keyCode} is the
     * phone's key code for KEY; {@code x} and {@code y} are view pixels for touches;
     * {@code name} is the screenshot's, the key's or the mark's name, the tag an EXPECT or a WAIT_FOR looks for,
     * or the toast text EXPECT_TOAST looks for; an ANSWER step's button index is {@link #button}.
     * A touch of a line that names a node has no pixels yet: {@code path} holds the line's
     * targets and {@code along} how far along them (0 to 1) the touch is. {@code finger} is the
     * touch's finger id: 0 for the first finger down, 1 and 2 for fingers added while others are down.
     */
    public record Step(int line, Action action, int frames, int keyCode, float x, float y, String name,
            List<Target> path, float along, int finger) {
        Step(int line, Action action, int frames, int keyCode, float x, float y, String name) {
            this(line, action, frames, keyCode, x, y, name, null, 0, 0);
        }

        static Step answer(int line, int button) {
            return new Step(line, Action.ANSWER, 0, button, 0, 0, null);
        }

        /** The button an ANSWER step presses (kept where a KEY step keeps its key: a step presses one thing). */
        public int button() {
            return keyCode;
        }

        static Step of(int line, Action action) {
            return new Step(line, action, 0, 0, 0, 0, null);
        }

        static Step ofFrames(int line, int count) {
            return new Step(line, Action.FRAMES, count, 0, 0, 0, null);
        }

        static Step touch(int line, Action action, float[] at, int finger) {
            return new Step(line, action, 0, 0, at[0], at[1], null, null, 0, finger);
        }

        static Step touchAlong(int line, Action action, List<Target> path, float along, int finger) {
            return new Step(line, action, 0, 0, 0, 0, null, List.copyOf(path), along, finger);
        }
    }

    /** A check of the running app that failed while the script played; the message is "file:line: problem". */
    public static final class ExpectationFailed extends Exception {
        private static final long serialVersionUID = 1L;

        ExpectationFailed(String message) {
            super(message);
        }
    }

    /** A script that cannot be played; the message is "file:line: problem". */
    public static final class ScriptError extends Exception {
        private static final long serialVersionUID = 1L;

        ScriptError(String message) {
            super(message);
        }
    }

    private static final String COMMANDS = "wait, tap, drag, pinch, pan, hold, release, expect, back, menu, background, "
            + "foreground, screenshot, surface-lost, mark, answer, expect-toast, expect-sound, wait-reload, wait-for, try";
    /** The commands "try" may come before: those that look for a node or a message box as they play. */
    private static final Set<String> TRIED_COMMANDS = Set.of("tap", "drag", "pinch", "pan", "answer");
    /** How far apart the two fingers of a pan are, in design points. */
    public static final float PAN_SPREAD_POINTS = 160;

    /** The longest duration a wait or drag may ask for: ten minutes of frames. */
    public static final int MAX_DURATION_FRAMES = 10 * 60 * FRAMES_PER_SECOND;
    private static final Pattern NUMBER = Pattern.compile("\\d+(?:\\.\\d+)?");
    private static final Pattern COORDINATE = Pattern.compile("(" + NUMBER.pattern() + ")(pt)?");
    private static final Pattern SECONDS = Pattern.compile("(" + NUMBER.pattern() + ")s");
    private static final Pattern FRAMES = Pattern.compile("(\\d+)f");
    /** The spread of a pinch: design points, at least one. */
    private static final Pattern SPREAD = Pattern.compile("(" + NUMBER.pattern() + ")pt");
    // tag:NAME, optionally followed by an offset in design points such as +10,-5 or -3.5,2.
    private static final Pattern TAG_POSITION = Pattern.compile(
            "tag:(.+?)(?:([+-]" + NUMBER.pattern() + "),([+-]?" + NUMBER.pattern() + "))?");
    private static final Pattern BUTTON = Pattern.compile("\\d{1,4}");
    private static final Pattern SHOT_NAME = Pattern.compile("[A-Za-z0-9_][A-Za-z0-9_.-]*");

    private final String name;
    private final List<Step> steps;
    private final Set<Integer> triedLines;

    private PlayScript(String name, List<Step> steps, Set<Integer> triedLines) {
        this.name = name;
        this.steps = List.copyOf(steps);
        this.triedLines = Set.copyOf(triedLines);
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
        return new PlayScript("--frames", List.of(Step.ofFrames(0, frames), new Step(0, Action.SCREENSHOT, 0, 0, 0, 0, shotName)),
                Set.of());
    }

    public String name() {
        return name;
    }

    public List<Step> steps() {
        return steps;
    }

    /**
     * Whether the step's line began with "try": when the node it names is not on the screen, or
     * no message box is showing for its answer, the host skips the rest of the line instead of
     * stopping the play (a random walk through the app cannot know what is on the screen).
     */
    public boolean isTried(Step step) {
        return triedLines.contains(step.line());
    }

    /** "file:line" of a step, for messages. */
    public String where(Step step) {
        return name + ":" + step.line();
    }

    /** Surface pixels per design point on a surface this many pixels wide. */
    public static float pixelsPerPoint(int surfaceWidth) {
        return surfaceWidth / DESIGN_WIDTH;
    }

    /**
     * Where a target lands on the surface, in pixels: its own pixels, or the centre of its
     * node ({@code nodeCentre}: surface pixels, then the node's scale on the screen across and
     * up when given) moved by its offset in the node's own points (y up).
     */
    public static float[] placeOnSurface(Target target, float[] nodeCentre, int surfaceWidth) {
        if (target.tag() == null) return new float[] {target.x(), target.y()};
        // Offsets are the node's own points: a node drawn smaller (the paper on a tablet) keeps
        // them on the same part of itself.
        float scaleX = pixelsPerPoint(surfaceWidth) * (nodeCentre.length > 2 ? nodeCentre[2] : 1);
        float scaleY = pixelsPerPoint(surfaceWidth) * (nodeCentre.length > 3 ? nodeCentre[3] : 1);
        return new float[] {nodeCentre[0] + target.dx() * scaleX, nodeCentre[1] - target.dy() * scaleY};
    }

    /** The point a fraction (0 to 1) of the way along the path, by length. */
    public static float[] pointAlong(List<float[]> path, float fraction) {
        return alongPath(path, pathLength(path) * fraction);
    }

    private static final class Parser {
        private final String file;
        private final float width;              // surface pixels
        private final float height;             // surface pixels
        private final float pixelsPerPoint;
        private final List<Step> steps = new ArrayList<>();
        private final Map<String, Integer> shotLines = new HashMap<>();
        private final Set<Integer> triedLines = new HashSet<>();
        private int line;
        private boolean inBackground;
        private boolean drawnOnSurface;         // a frame was drawn on the current surface
        private int holdLine;                   // the line of the finger resting now (hold); 0: none
        private List<Target> heldAt;            // where it rests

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
            if (holdLine != 0) {
                line = holdLine;
                throw error("the finger held here is never released (write release after the touches it rests through)");
            }
            return new PlayScript(file, steps, triedLines);
        }

        private void command(String[] words) throws ScriptError {
            String command = words[0];
            switch (command) {
                case "try" -> tried(words);
                case "wait" -> {
                    arguments(words, 1, "a duration, like 1s or 30f");
                    frames(duration(words[1]));
                }
                case "tap" -> tap(words);
                case "drag" -> drag(words);
                case "pinch" -> pinch(words);
                case "pan" -> pan(words);
                case "hold" -> hold(words);
                case "release" -> release(words);
                case "expect" -> {
                    arguments(words, 1, "a node, like tag:play");
                    onScreen(command);
                    steps.add(new Step(line, Action.EXPECT, 0, 0, 0, 0, plainNode(command, words[1])));
                }
                case "wait-for" -> {
                    arguments(words, 2, "a node and the longest wait, like tag:menu_1 20s");
                    onScreen(command);
                    String tag = plainNode(command, words[1]);
                    steps.add(new Step(line, Action.WAIT_FOR, duration(words[2]), 0, 0, 0, tag));
                }
                case "back" -> key(words, KEY_BACK);
                case "menu" -> key(words, KEY_MENU);
                case "background" -> {
                    arguments(words, 0, null);
                    if (inBackground) throw error("the app is in the background already");
                    if (holdLine != 0) throw error("background while a finger is held (line " + holdLine + "): release it first");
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
                case "answer" -> {
                    arguments(words, 1, "the index of a button of the message box showing, counted from 0 (like answer 1)");
                    onScreen(command);
                    if (!BUTTON.matcher(words[1]).matches())
                        throw error("\"" + words[1] + "\" is not a button index: write a whole number counted from 0");
                    steps.add(Step.answer(line, Integer.parseInt(words[1])));
                }
                case "expect-toast" -> {
                    if (words.length < 2) throw error("expect-toast takes the toast's text (like expect-toast Saved!)");
                    String text = String.join(" ", Arrays.copyOfRange(words, 1, words.length));
                    steps.add(new Step(line, Action.EXPECT_TOAST, 0, 0, 0, 0, text));
                }
                case "expect-sound" -> {
                    arguments(words, 1, "the sound's file name, like tap.ogg");
                    steps.add(new Step(line, Action.EXPECT_SOUND, 0, 0, 0, 0, words[1]));
                }
                case "wait-reload" -> {
                    arguments(words, 1, "the longest wait, like 30s");
                    onScreen(command);
                    steps.add(new Step(line, Action.WAIT_RELOAD, duration(words[1]), 0, 0, 0, null));
                }
                default -> throw error("unknown command \"" + command + "\" (the commands are " + COMMANDS + ")");
            }
        }

        // try COMMAND ...: the command, played so that a node or a box missing as it plays skips the line.
        private void tried(String[] words) throws ScriptError {
            if (words.length < 2 || !TRIED_COMMANDS.contains(words[1]))
                throw error("try comes before one of tap, drag, pinch, pan or answer (like try tap tag:play)");
            triedLines.add(line);
            command(Arrays.copyOfRange(words, 1, words.length));
        }

        // tap X Y, or tap tag:NAME[+DX,DY]
        private void tap(String[] words) throws ScriptError {
            List<Target> at = targets(words, 1, words.length);
            if (at == null || at.size() != 1)
                throw error("tap takes a position, like 0.5 0.5 or 384pt 683pt, or a node, like tag:play");
            onScreen("tap");
            int finger = freeFinger();
            touch(Action.TOUCH_BEGIN, at, 0, finger);
            frames(1);
            touch(Action.TOUCH_END, at, 1, finger);
            frames(1);
        }

        // drag P P [P ...] [over DURATION], each P as X Y or tag:NAME[+DX,DY]
        private void drag(String[] words) throws ScriptError {
            int frames = overFrames(words, "drag");
            int end = words.length - (hasOver(words) ? 2 : 0);
            List<Target> path = targets(words, 1, end);
            if (path == null || path.size() < 2)
                throw error("drag needs two positions or more, each as X Y or tag:NAME, then optionally \"over\""
                        + " and a duration (like drag 0.2 0.5 0.8 0.5 over 0.5s)");
            onScreen("drag");
            fingersAlong(List.of(path), frames, freeFinger());
        }

        // pinch P FROM TO [over DURATION]: two fingers either side of P, FROM design points apart, spread
        // (or close) to TO apart at an even speed, then lift.
        private void pinch(String[] words) throws ScriptError {
            int frames = overFrames(words, "pinch");
            int end = words.length - (hasOver(words) ? 2 : 0);
            String usage = "pinch takes a position (X Y or tag:NAME), the fingers' distance before and after in design"
                    + " points and optionally \"over\" and a duration (like pinch tag:draw 100pt 300pt over 0.5s)";
            if (end < 4) throw error(usage);
            List<Target> at = targets(words, 1, end - 2);
            if (at == null || at.size() != 1) throw error(usage);
            float from = spread(words[end - 2]), to = spread(words[end - 1]);
            onScreen("pinch");
            Target middle = at.get(0);
            fingersAlong(List.of(List.of(shifted(middle, -from / 2), shifted(middle, -to / 2)),
                    List.of(shifted(middle, from / 2), shifted(middle, to / 2))), frames, freeFinger());
        }

        // pan P P [over DURATION]: two fingers PAN_SPREAD_POINTS apart either side of the first position move
        // together to either side of the second, then lift.
        private void pan(String[] words) throws ScriptError {
            int frames = overFrames(words, "pan");
            int end = words.length - (hasOver(words) ? 2 : 0);
            List<Target> path = targets(words, 1, end);
            if (path == null || path.size() != 2)
                throw error("pan takes two positions, each as X Y or tag:NAME, then optionally \"over\" and a duration"
                        + " (like pan 0.5 0.5 0.3 0.5 over 0.5s)");
            onScreen("pan");
            float half = PAN_SPREAD_POINTS / 2;
            fingersAlong(List.of(List.of(shifted(path.get(0), -half), shifted(path.get(1), -half)),
                    List.of(shifted(path.get(0), half), shifted(path.get(1), half))), frames, freeFinger());
        }

        // hold P: a finger goes down at P and rests there, through the touches after it, until release.
        private void hold(String[] words) throws ScriptError {
            List<Target> at = targets(words, 1, words.length);
            if (at == null || at.size() != 1) throw error("hold takes a position, like 0.5 0.1, or a node, like tag:tool_3");
            onScreen("hold");
            if (holdLine != 0) throw error("a finger is held already (line " + holdLine + "): release it first");
            touch(Action.TOUCH_BEGIN, at, 0, HELD_FINGER);
            heldAt = at;
            holdLine = line;
            frames(1);
        }

        private void release(String[] words) throws ScriptError {
            arguments(words, 0, null);
            if (holdLine == 0) throw error("release without a held finger (hold P puts one down)");
            onScreen("release");
            touch(Action.TOUCH_END, heldAt, 1, HELD_FINGER);
            holdLine = 0;
            frames(1);
        }

        // Whether the words end in "over DURATION".
        private static boolean hasOver(String[] words) {
            return words.length >= 3 && words[words.length - 2].equals("over");
        }

        // The duration after "over" at the end of the words, or the default drag's.
        private int overFrames(String[] words, String command) throws ScriptError {
            if (!hasOver(words)) return DEFAULT_DRAG_FRAMES;
            int frames = duration(words[words.length - 1]);
            if (frames < 1) throw error("a " + command + " must last at least one frame");
            return frames;
        }

        // A pinch's spread: design points, "120pt", at least 1.
        private float spread(String word) throws ScriptError {
            Matcher spread = SPREAD.matcher(word);
            if (!spread.matches() || Float.parseFloat(spread.group(1)) < 1)
                throw error("\"" + word + "\" is not a distance between the fingers: write design points of 1 or more (120pt)");
            return Float.parseFloat(spread.group(1));
        }

        // The target moved `dx` design points to the right.
        private Target shifted(Target target, float dx) throws ScriptError {
            if (target.tag() != null) return new Target(target.tag(), target.dx() + dx, target.dy(), 0, 0);
            float x = target.x() + dx * pixelsPerPoint;
            if (x < 0 || x > width) throw error("a finger of this line would be off the screen (x " + formatPoints(x / pixelsPerPoint) + "pt)");
            return new Target(null, 0, 0, x, target.y());
        }

        // Fingers from `firstFinger` on go down together at the starts of their paths, move along them at an
        // even speed for `frames` frames (each frame moving every finger) and lift at their ends.
        private void fingersAlong(List<List<Target>> paths, int frames, int firstFinger) {
            for (int i = 0; i < paths.size(); i++) touch(Action.TOUCH_BEGIN, paths.get(i), 0, firstFinger + i);
            frames(1);
            for (int frame = 1; frame <= frames; frame++) {
                for (int i = 0; i < paths.size(); i++) touch(Action.TOUCH_MOVE, paths.get(i), (float) frame / frames, firstFinger + i);
                frames(1);
            }
            for (int i = 0; i < paths.size(); i++) touch(Action.TOUCH_END, paths.get(i), 1, firstFinger + i);
            frames(1);
        }

        // The first finger id a new touch takes: 0, or the one after the held finger.
        private int freeFinger() {
            return holdLine != 0 ? HELD_FINGER + 1 : 0;
        }

        // A touch `along` the way on the path: in pixels now, or, when the path names a node, as the step plays.
        private void touch(Action action, List<Target> path, float along, int finger) {
            if (path.stream().anyMatch(target -> target.tag() != null)) {
                steps.add(Step.touchAlong(line, action, path, along, finger));
                return;
            }
            List<float[]> pixels = path.stream().map(target -> new float[] {target.x(), target.y()}).toList();
            float[] at = along == 0 ? pixels.get(0) : along == 1 ? pixels.get(pixels.size() - 1) : pointAlong(pixels, along);
            steps.add(Step.touch(line, action, at, finger));
        }

        // The positions in words[from, to): each "X Y" or one "tag:NAME[+DX,DY]"; null when an X lacks its Y.
        private List<Target> targets(String[] words, int from, int to) throws ScriptError {
            List<Target> targets = new ArrayList<>();
            for (int i = from; i < to; ) {
                Target node = tagTarget(words[i]);
                if (node != null) {
                    targets.add(node);
                    i += 1;
                } else if (i + 1 < to) {
                    targets.add(Target.pixels(position(words[i], words[i + 1])));
                    i += 2;
                } else {
                    return null;
                }
            }
            return targets;
        }

        // "tag:NAME" or "tag:NAME+DX,DY"; null for a word that does not start with "tag:".
        private Target tagTarget(String word) throws ScriptError {
            if (!word.startsWith("tag:")) return null;
            Matcher tag = TAG_POSITION.matcher(word);
            if (!tag.matches())
                throw error("\"" + word + "\" is not a node: write tag:NAME, or tag:NAME+DX,DY for design points from its centre");
            float dx = tag.group(2) == null ? 0 : Float.parseFloat(tag.group(2));
            float dy = tag.group(3) == null ? 0 : Float.parseFloat(tag.group(3));
            return new Target(tag.group(1), dx, dy, 0, 0);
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

        // The tag of a node named without an offset (tag:play), as expect and wait-for take it.
        private String plainNode(String command, String word) throws ScriptError {
            Target node = tagTarget(word);
            if (node == null || node.dx() != 0 || node.dy() != 0)
                throw error(command + " takes a node without an offset, like tag:play");
            return node.tag();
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
