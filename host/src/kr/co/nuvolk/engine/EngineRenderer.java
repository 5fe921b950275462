package kr.co.nuvolk.engine;

/**
 * The GL renderer's calls into the core library.
 *
 * <p>The host owns the GL context and the thread. It makes the context current on the thread
 * that calls these, calls {@link #nativeInit} each time a drawing surface was created (the
 * first time the app launches; later the app reloads its GL state), then {@link #nativeRender}
 * once per frame, and presents the frame itself after each one. The set-up calls (density,
 * writable folder, asset root, locales) come before the first {@code nativeInit}. When the app
 * ends or its activity is destroyed the host calls {@link #nativeOnDestroy} on the same thread,
 * the context still current, before it lets the surface and the process go.
 *
 * <p>Touches are view pixels, origin top left, y down; the first finger is id 0. Key codes are
 * the phone's: 4 is back, 82 is menu.
 */
public final class EngineRenderer {
    private EngineRenderer() {}

    /** The surface was created, {@code width} x {@code height} pixels; the environment is a JSON object of texts. */
    public static native void nativeInit(int width, int height, String envJson);

    /**
     * Whether the surface still holds the last frame's pixels when the next frame begins (an EGL
     * window surface whose swap behaviour is {@code EGL_BUFFER_PRESERVED}, or the desktop host's
     * off-screen frame): the core then draws only the pixels that change. Called after
     * {@link #nativeInit}; without it the core draws every changed frame whole.
     */
    public static native void nativeSetSurfaceKeepsPixels(boolean keeps);

    /** The surface now has this size (a rotation, a split screen, a resized window); the app lays its screens out again. */
    public static native void nativeOnSurfaceChanged(int width, int height);

    /** One frame, {@code dt} seconds after the previous one. */
    public static native void nativeRender(float dt);

    /** The app has ended; the host then exits. */
    public static native boolean nativeIsEnded();

    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    /**
     * The contacts' major axes in view pixels, for a platform that measures them (a phone's touch
     * size), called just before the begin or move they belong to. The desktop host has no such
     * measure and never calls it.
     */
    public static native void nativeTouchesMajorAxis(int[] ids, float[] majorAxes);

    /** A key went down; answers whether the app took it. */
    public static native boolean nativeKeyDown(int keyCode);

    /** The app goes to the background. */
    public static native void nativeOnPause();

    /** The app comes back to the foreground. */
    public static native void nativeOnResume();

    /**
     * The app ends (the activity is destroyed, the desktop host's process is about to exit): the
     * core ends its scenes, writes the kept work, joins its workers, empties its caches and frees
     * its GL objects while the context is current. Nothing of the core runs after it but a new
     * {@link #nativeInit}, which launches the app anew.
     */
    public static native void nativeOnDestroy();

    public static native void nativeSetScreenDensity(int dpi);

    public static native void nativeSetWritablePath(String path);

    public static native void nativeSetAssetRoot(String path);

    /** The device's preferred locales, most preferred first, as "language-REGION" texts. */
    public static native void nativeSetPreferredLocales(String[] locales);
}
