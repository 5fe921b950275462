package kr.co.nuvolk.desktop;

/**
 * The running scene's nodes as a play script addresses them: by their string tags. Asked
 * between frames, on the host's thread.
 */
public final class SceneNodes {
    private SceneNodes() {}

    /**
     * The centre of the running scene's node with this tag that a person could touch now
     * (visible, touchable, on the screen, not clipped away or covered), in surface pixels
     * (origin top left, y down), and its scale on the screen across and up (its own and its
     * ancestors'), as {x, y, scaleX, scaleY}; null when there is none.
     */
    public static float[] findTouchable(String tag) {
        return nativeFindTouchable(tag);
    }

    private static native float[] nativeFindTouchable(String tag);
}
