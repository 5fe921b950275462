package kr.co.nuvolk.desktop;

/**
 * What the desktop host's tests ask the running app that a screenshot cannot show, and the
 * running scene its stats file names. Read between frames, on the host's thread.
 */
public final class HostProbe {
    private HostProbe() {}

    /** The running scene's C++ class ("IntroCoverScene"), or null before the first scene runs. */
    public static native String runningSceneClass();

    /** The running scene object's address, 0 without one: the same value is the same scene object. */
    public static native long runningSceneAddress();

    /**
     * The engine objects alive now, one "class count" text a class ("engine::Sprite 3"), by
     * class name; none after the app's end ({@code EngineRenderer.nativeOnDestroy}).
     */
    public static native String[] liveObjects();

    /** The application object's address, 0 before the first native init. */
    public static native long appShellAddress();

    /** The environment's value for {@code key}, or null when it has none. */
    public static native String environmentValue(String key);

    /** The store type derived from the build's content-management id. */
    public static native int storeType();

    /** The resource folders in search order, as "folder:scale" ("res-en-ipadhd:2"). */
    public static native String[] resolutionFolders();

    /**
     * Puts a touchable node tagged {@code tag} on top of the running scene, covering
     * (x, y)-(x + width, y + height) in design points, for checks of scripts that name nodes.
     * False without a running scene.
     */
    public static native boolean addTouchableNode(String tag, float x, float y, float width, float height);

    /** Whether a patch cycle has completed in this run. */
    public static native boolean isPatchComplete();

    /** The configuration store's local path of the key's downloaded file; "" when it has none. */
    public static native String configFilePath(String key);
}
