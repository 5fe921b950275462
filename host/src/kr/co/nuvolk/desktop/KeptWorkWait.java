package kr.co.nuvolk.desktop;

/**
 * The wait for the child's kept work before the process ends. The app's store writes on a
 * worker thread of its own; a phone's process lives on after the home button, but the
 * desktop host's ends when its window closes or its script is done, so the host waits here
 * for the writes first, and says so when they are slow; the app's end that follows
 * ({@code EngineRenderer.nativeOnDestroy}) writes whatever is still queued before it stops the
 * store's writer. Called on the engine thread.
 */
public final class KeptWorkWait {
    /** The longest the host waits before it says the writes are slow. */
    public static final double LONGEST_WAIT_SECONDS = 2.0;

    private KeptWorkWait() {}

    /**
     * Waits until every queued write of kept work has finished, at most {@link
     * #LONGEST_WAIT_SECONDS}; when one has not, prints one line saying so (the end goes on
     * waiting). The store writes beside the file and renames it into place, so a process killed
     * meanwhile leaves the previous copy.
     */
    public static void beforeExit() {
        if (!nativeWaitUntilWritten(LONGEST_WAIT_SECONDS))
            System.out.println("host: the kept work was still being written after " + LONGEST_WAIT_SECONDS
                    + " s; the app's end waits for the rest");
    }

    /** Whether every queued write finished within {@code seconds}. */
    static native boolean nativeWaitUntilWritten(double seconds);
}
