package kr.co.nuvolk.desktop;

/**
 * The core's own counters, read by the host between frames: what the engine did in the last
 * finished frame (draw calls, quads, vertices, pixels shaded, texture uploads and their bytes,
 * render-texture passes), the live texture memory with its peak, and the live reference-counted
 * objects. The engine counts as it draws; this only reads.
 *
 * <pre>
 *   long[] counters = new long[CoreCounters.COUNT];
 *   EngineRenderer.nativeRender(dt);
 *   CoreCounters.readLastFrame(counters);
 *   long drawCalls = counters[CoreCounters.DRAW_CALLS];
 * </pre>
 */
public final class CoreCounters {
    // Indexes into the array readLastFrame fills; the native helper fills them in this order.
    public static final int DRAW_CALLS = 0;
    public static final int QUADS = 1;
    public static final int VERTICES = 2;
    public static final int PIXELS_SHADED = 3;
    public static final int TEXTURE_UPLOADS = 4;
    public static final int TEXTURE_UPLOAD_BYTES = 5;
    public static final int RENDER_TEXTURE_PASSES = 6;
    public static final int TEXTURE_BYTES = 7;
    public static final int PEAK_TEXTURE_BYTES = 8;
    public static final int LIVE_OBJECTS = 9;
    public static final int COUNT = 10;

    /** The counters' names in the stats file, by index. */
    public static final String[] NAMES = {
        "drawCalls", "quads", "vertices", "pixelsShaded", "textureUploads", "textureUploadBytes",
        "renderTexturePasses", "textureBytes", "peakTextureBytes", "liveObjects",
    };

    private CoreCounters() {}

    /**
     * Fills {@code counters} (at least {@link #COUNT} long) with the last finished frame's
     * counters and the live totals. The texture peak is the most texture memory alive at once
     * since the previous read: each read starts the peak anew.
     */
    public static void readLastFrame(long[] counters) {
        if (counters.length < COUNT) throw new IllegalArgumentException("the counters need " + COUNT + " places");
        nativeReadLastFrame(counters);
    }

    private static native void nativeReadLastFrame(long[] counters);
}
