package kr.co.nuvolk.desktop;

/**
 * The wait for the child's kept work before the process ends. The app's store writes on a
 * worker thread of its own; a phone's process lives on after the home button, but the
 * desktop host's ends when its window closes or its script is done, so the host waits here
 * for the writes first. Called on the engine thread.
 */
public final class KeptWorkWait {
    /** The longest the host waits: a write still running then is given up. */
    public static final double LONGEST_WAIT_SECONDS = 2.0;

    private KeptWorkWait() {}

    /**
     * Waits until every queued write of kept work has finished, at most {@link
     * #LONGEST_WAIT_SECONDS}; when one has not, prints one line saying so. The store writes
     * beside the file and renames it into place, so an abandoned write leaves the previous copy.
     */
    public static void beforeExit() {
        if (!nativeWaitUntilWritten(LONGEST_WAIT_SECONDS))
            System.out.println("host: the kept work was still being written after " + LONGEST_WAIT_SECONDS
                    + " s; the write is abandoned and the previous copy stays");
    }

    /** Whether every queued write finished within {@code seconds}. */
    static native boolean nativeWaitUntilWritten(double seconds);
}
