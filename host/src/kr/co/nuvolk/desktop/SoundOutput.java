package kr.co.nuvolk.desktop;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Stream;

/**
 * Where the app's sound goes, and which sounds it played.
 *
 * <p>Headless, and in a window on a machine without an audio device, the sound goes to SDL's
 * dummy driver, which plays into nothing: the audio libraries then have nothing to complain
 * about, and the host says once that sound is off. An {@code SDL_AUDIODRIVER} in the
 * environment is left to decide. The app's sounds still play, so the names of those it played
 * are kept for the play scripts' {@code expect-sound}, which looks at the sounds played during
 * the command before it.
 *
 * <p>Threading: the host's thread.
 */
public final class SoundOutput {
    static final String DUMMY_DRIVER = "dummy";

    private static final List<String> RECENT = new ArrayList<>();   // played since forgetRecent, oldest first

    private SoundOutput() {}

    /** Chooses the driver before the first sound; answers the one line to print, or null. */
    public static String choose(boolean headless) {
        if (System.getenv("SDL_AUDIODRIVER") != null) return null;
        if (!headless && hasAudioDevice()) return null;
        nativeUseDriver(DUMMY_DRIVER);
        return "host: sound is off (" + (headless ? "headless" : "no audio device found") + "); the app's sounds play into nothing";
    }

    /** Whether this machine has a sound server or a sound card that plays. */
    static boolean hasAudioDevice() {
        if (System.getenv("PULSE_SERVER") != null) return true;
        String runtime = System.getenv("XDG_RUNTIME_DIR");
        if (runtime != null && (Files.exists(Path.of(runtime, "pulse", "native")) || Files.exists(Path.of(runtime, "pipewire-0"))))
            return true;
        try (Stream<Path> cards = Files.list(Path.of("/dev/snd"))) {
            return cards.anyMatch(device -> device.getFileName().toString().matches("pcmC\\d+D\\d+p"));
        } catch (IOException noSoundFolder) {
            return false;
        }
    }

    /** The sounds played since {@link #forgetRecent}, oldest first: the app's names, like "sound/game/tap.ogg". */
    public static List<String> recent() {
        RECENT.addAll(Arrays.asList(nativeTakePlayed()));
        return List.copyOf(RECENT);
    }

    public static void forgetRecent() {
        nativeTakePlayed();
        RECENT.clear();
    }

    /** Whether a sound's name is {@code name}: the whole name, or its file name. */
    public static boolean named(String played, String name) {
        return played.equals(name) || played.endsWith("/" + name);
    }

    private static native void nativeUseDriver(String driver);

    private static native String[] nativeTakePlayed();
}
