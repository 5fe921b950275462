package kr.co.nuvolk.bridgetest;

import java.nio.file.Path;
import kr.co.nuvolk.host.HostCallbacks;
import kr.co.nuvolk.host.HostRecorder;
import kr.co.nuvolk.host.HostRuntime;

/**
 * What the bridge's tests ask of the JVM they run in, with plain texts and numbers so the
 * C++ side reaches it in one JNI call each.
 */
public final class TestHost {
    private TestHost() {}

    /**
     * Loads a native library (the core, then the desktop helper) for this class loader, so the
     * host classes' natives bind to it.
     */
    public static void load(String library) {
        System.load(library);
    }

    /** A fresh recording, then a host on the folder with the settings file (as a restart would). */
    public static void restart(String writable, String settingsFile) {
        HostRecorder.start();
        HostRuntime.configure(Path.of(writable), Path.of(settingsFile));
    }

    public static String[] lines() {
        return HostRecorder.lines();
    }

    public static int drain() {
        return HostCallbacks.drain();
    }

    public static void queueMessageBoxAnswer(int button, String text) {
        HostRuntime.current().messageBoxes().queueAnswer(button, text);
    }
}
