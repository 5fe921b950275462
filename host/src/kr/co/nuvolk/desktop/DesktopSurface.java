package kr.co.nuvolk.desktop;

import java.nio.file.Path;

/**
 * The surface the desktop host draws on, made by the host's native helper: a window with an
 * OpenGL ES 2.0 context, or a headless context.
 *
 * <p>The window shows a phone-sized surface scaled, by default as large as the screen has room
 * for ({@link #FIT_TO_SCREEN}); touches and screenshots are in surface pixels either way. The
 * window may be resized and made fullscreen (F11): the surface follows it, and
 * {@link #pollEvent} answers {@link #EVENT_RESIZE} with the surface's new size once it has it.
 * One surface is open at a time. Every call comes from the host's thread, which keeps the
 * context current.
 *
 * <pre>
 *   DesktopSurface.openHeadless(1080, 1920);
 *   DesktopSurface.makeCurrent();
 *   ... EngineRenderer.nativeRender(dt); DesktopSurface.swap(); ...
 *   DesktopSurface.saveScreenshot(Path.of("out/start.png"));
 * </pre>
 */
public final class DesktopSurface {
    /** Event kinds answered by {@link #pollEvent}; the numbers are the native helper's. */
    public static final int EVENT_NONE = 0;
    public static final int EVENT_TOUCH_BEGIN = 1;
    public static final int EVENT_TOUCH_MOVE = 2;
    public static final int EVENT_TOUCH_END = 3;
    public static final int EVENT_TOUCH_CANCEL = 4;
    public static final int EVENT_BACK = 5;
    public static final int EVENT_MENU = 6;
    public static final int EVENT_PAUSE = 7;
    public static final int EVENT_RESUME = 8;
    public static final int EVENT_QUIT = 9;
    /** The surface has a new size: its width and height in {@code event[1..2]}. */
    public static final int EVENT_RESIZE = 10;
    /** The window scale that opens the largest window of the surface's shape the screen has room for. */
    public static final float FIT_TO_SCREEN = 0;

    /** A surface that could not be opened or used; the message is one line saying why. */
    public static final class Failure extends Exception {
        private static final long serialVersionUID = 1L;

        Failure(String reason) {
            super(reason);
        }
    }

    private DesktopSurface() {}

    /** Opens a window showing a {@code width} x {@code height} surface at {@code scale} (or {@link #FIT_TO_SCREEN}). */
    public static void openWindow(int width, int height, float scale) throws Failure {
        check(nativeOpenWindow(width, height, scale));
    }

    public static void openHeadless(int width, int height) throws Failure {
        check(nativeOpenHeadless(width, height));
    }

    /** A headless surface of a new size, the GL context kept (a window's surface follows the window). */
    public static void resizeHeadless(int width, int height) throws Failure {
        check(nativeResizeHeadless(width, height));
    }

    /** The window's title; nothing headless. */
    public static void setWindowTitle(String title) {
        nativeSetWindowTitle(title);
    }

    /** The window's icon: straight ARGB pixels, rows from the top; nothing headless. */
    public static void setWindowIcon(int[] argb, int width, int height) {
        nativeSetWindowIcon(argb, width, height);
    }

    public static void makeCurrent() throws Failure {
        if (!nativeMakeCurrent()) throw new Failure("the surface's GL context could not be made current");
    }

    /** Shows the frame just drawn. */
    public static void swap() {
        nativeSwap();
    }

    /** Waits until GL has carried out every command so far: the frame is drawn, not only submitted. */
    public static void finish() {
        nativeFinish();
    }

    /**
     * The next window event's kind, with its touch id, x and y (surface pixels, origin top
     * left) in {@code event[0..2]}; {@link #EVENT_NONE} when none is waiting (always, headless).
     * Each {@link #EVENT_NONE} ends a round of events: call it until then once a frame.
     */
    public static int pollEvent(float[] event) {
        return nativePollEvent(event);
    }

    /** Drops the GL context and makes a new one, as when a phone loses it. */
    public static void recreate() throws Failure {
        check(nativeRecreate());
    }

    /** Saves the surface as it is now (the last frame drawn) as a PNG. */
    public static void saveScreenshot(Path file) throws Failure {
        check(nativeSaveScreenshot(file.toString()));
    }

    public static void close() {
        nativeClose();
    }

    /** The desktop's preferred locales from LANGUAGE, or else LANG, read as the engine reads them. */
    public static String[] environmentLocales() {
        return nativeEnvironmentLocales();
    }

    private static void check(String failure) throws Failure {
        if (failure != null) throw new Failure(failure);
    }

    private static native String nativeOpenWindow(int width, int height, float scale);

    private static native String nativeOpenHeadless(int width, int height);

    private static native String nativeResizeHeadless(int width, int height);

    private static native void nativeSetWindowIcon(int[] argb, int width, int height);

    private static native void nativeSetWindowTitle(String title);

    private static native boolean nativeMakeCurrent();

    private static native void nativeSwap();

    private static native void nativeFinish();

    private static native int nativePollEvent(float[] event);

    private static native String nativeRecreate();

    private static native String nativeSaveScreenshot(String path);

    private static native void nativeClose();

    private static native String[] nativeEnvironmentLocales();
}
