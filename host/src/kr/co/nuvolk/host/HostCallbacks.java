package kr.co.nuvolk.host;

import java.util.ArrayDeque;
import java.util.Queue;

/**
 * The queue of the host's callbacks into the core.
 *
 * <p>The core's handlers change scenes and nodes, so every callback must reach it on the
 * engine thread. Host work (a download thread, a dialog, a timer) posts its callback here;
 * the launcher drains the queue once per frame on the engine thread, before the frame. A
 * drain delivers what was posted before it began, in order; callbacks posted while it runs
 * wait for the next frame, so a handler that makes the host answer again cannot hold a frame.
 *
 * <pre>
 *   HostCallbacks.post("ZoGameMsgBox.onZoGameMsgBoxResult", () -> onZoGameMsgBoxResult(seqId, 0), seqId, 0);
 *   ... each frame, on the engine thread:
 *   HostCallbacks.drainBeforeFrame(windowed);
 * </pre>
 *
 * <p>Posting is thread-safe; draining is for the engine thread.
 */
public final class HostCallbacks {
    private record Callback(String name, Runnable delivery, Object[] args) {}

    private static final Queue<Callback> QUEUE = new ArrayDeque<>();

    private HostCallbacks() {}

    /** Queues a callback; {@code name} and {@code args} are what the recording shows. */
    public static void post(String name, Runnable delivery, Object... args) {
        synchronized (QUEUE) {
            QUEUE.add(new Callback(name, delivery, args));
        }
    }

    /**
     * The launcher's call before each frame: tells the host whether the app is in a window
     * (dialogs and toasts are shown) or headless (the script answers), then delivers the
     * queued callbacks.
     */
    public static void drainBeforeFrame(boolean windowed) {
        HostRuntime.current().setWindowed(windowed);
        drain();
    }

    /** Delivers the callbacks posted so far; answers how many. */
    public static int drain() {
        int count;
        synchronized (QUEUE) {
            count = QUEUE.size();
        }
        for (int i = 0; i < count; i++) {
            Callback next;
            synchronized (QUEUE) {
                next = QUEUE.poll();
            }
            HostRecorder.callback(next.name(), next.args());
            try {
                next.delivery().run();
            } catch (RuntimeException e) {
                // One failing callback must not cost the frame the others.
                HostLog.warn("HostCallbacks", next.name() + " failed: " + e);
            }
        }
        return count;
    }

    /** Drops what waits (a host that starts over). */
    static void clear() {
        synchronized (QUEUE) {
            QUEUE.clear();
        }
    }
}
