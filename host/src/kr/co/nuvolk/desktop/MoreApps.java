package kr.co.nuvolk.desktop;

/**
 * The launcher's way to see the more-apps module, which no scene of the app opens: the
 * more-apps scene shown over the picture menu once it runs, with a delegate that removes it
 * again when its close button or the back key asks. Called on the engine thread, between frames.
 */
public final class MoreApps {
    /** The class of the scene the page is shown over. */
    public static final String PICTURE_MENU = "MainScene";

    private MoreApps() {}

    /**
     * Starts the catalogue (this app's id and the Google market; {@code dataUrl} is the
     * version file to refresh from, empty for none) and shows the scene over the running
     * scene. False while there is no running scene yet: try again at the next frame.
     */
    public static boolean showOverRunningScene(String dataUrl) {
        return nativeShowOverRunningScene(dataUrl);
    }

    private static native boolean nativeShowOverRunningScene(String dataUrl);
}
