package kr.co.nuvolk.host;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/**
 * The desktop host's running state: the writable folder, the settings, and the services
 * behind the host classes (properties, downloads, the patcher, message boxes ...).
 *
 * <p>Everything the host keeps lives in {@code <writable>/host/}. The writable folder is the
 * one the launcher gave the core; the settings file is named by the system property
 * {@code colouring.host.settings}, else it is {@code <writable>/host-settings.json} (missing:
 * all defaults). The first host call sets the runtime up; {@link #configure} sets up a new
 * one in its place, as a restart of the host would (tests use it).
 *
 * <pre>
 *   HostRuntime host = HostRuntime.current();
 *   host.properties().getInt("play_coloring_count", 0);
 * </pre>
 *
 * <p>Threading: the services are used from the engine thread; downloads and the patcher
 * work on their own threads and report through {@link HostCallbacks}.
 *
 * <p>This package is the floor under the host classes ({@code kr.co.nuvolk},
 * {@code kr.co.nuvolk.anicommon}) and names none of them: they look the runtime up, and what
 * is theirs they hand in. A host class that starts work which reports back later passes its
 * reporter with the call ({@link ContentDownloads#download}, {@link PatchCycle#start}), so
 * the runtime needs nothing from above to be set up, whichever host call comes first.
 */
public final class HostRuntime {
    private static final String TAG = "HostRuntime";
    public static final String SETTINGS_PROPERTY = "colouring.host.settings";

    private static HostRuntime current;

    private final Path stateFolder;
    private final HostSettings settings;
    private final PropertyStore properties;
    private final ContentSource content;
    private final ContentDownloads downloads;
    private final PatchCycle patcher;
    private final MessageBoxes messageBoxes;
    private volatile boolean windowed;

    private HostRuntime(Path writable, HostSettings settings) {
        this.stateFolder = writable.toAbsolutePath().normalize().resolve("host");
        this.settings = settings;
        this.properties = new PropertyStore(stateFolder.resolve("properties.json"));
        this.content = new ContentSource(contentServer(settings), settings);
        this.downloads = new ContentDownloads(stateFolder.resolve("downloads"), content);
        this.patcher = new PatchCycle(stateFolder.resolve("patch"), content, settings.patchCycleSeconds() * 1000L);
        this.messageBoxes = new MessageBoxes(settings);
    }

    /** The running host, set up on first use from the core's writable folder. */
    public static synchronized HostRuntime current() {
        if (current == null) {
            String folder = nativeWritablePath();
            if (folder == null || folder.isEmpty())
                throw new IllegalStateException("the host was called before the core's writable folder was set");
            Path writable = Path.of(folder);
            String named = System.getProperty(SETTINGS_PROPERTY);
            start(writable, named != null ? Path.of(named) : writable.resolve("host-settings.json"));
        }
        return current;
    }

    /**
     * Sets up a new host on the writable folder with the settings file, in place of the
     * running one (whose downloads stop and whose waiting callbacks are dropped).
     */
    public static synchronized HostRuntime configure(Path writable, Path settingsFile) {
        if (current != null) current.shutDown();
        HostCallbacks.clear();
        return start(writable, settingsFile);
    }

    private static HostRuntime start(Path writable, Path settingsFile) {
        HostSettings settings = HostSettings.read(settingsFile);
        current = new HostRuntime(writable, settings);
        current.startRecordingWhenAsked();
        nativeInstallPermissionResolver();
        return current;
    }

    /** {@code <writable>/host}: where the host keeps its state. */
    public Path stateFolder() { return stateFolder; }
    public HostSettings settings() { return settings; }
    public PropertyStore properties() { return properties; }
    public ContentSource content() { return content; }
    public ContentDownloads downloads() { return downloads; }
    public PatchCycle patcher() { return patcher; }
    public MessageBoxes messageBoxes() { return messageBoxes; }

    /** True while the app runs in a window: dialogs and toasts are shown there. */
    public boolean windowed() { return windowed; }

    void setWindowed(boolean windowed) {
        this.windowed = windowed;
    }

    /** The full path of an asset under the core's asset roots, or null when there is none. */
    public static String findAsset(String name) {
        return nativeFindAsset(name);
    }

    /** The app ends at the next frame, as when a phone's app finishes its activity. Engine thread. */
    public static void endAppAtNextFrame() {
        nativeEndApp();
    }

    private void shutDown() {
        downloads.shutDown();
        patcher.shutDown();
    }

    private void startRecordingWhenAsked() {
        if (!settings.recording()) return;
        String file = settings.recordingFile();
        if (file.isEmpty()) {
            HostRecorder.start();
        } else {
            Path log = HostFiles.inside(stateFolder, file);
            if (log == null) {
                HostLog.warn(TAG, "the recording file \"" + file + "\" is not a name inside " + stateFolder
                        + "; recording into memory only");
                HostRecorder.start();
            } else {
                HostRecorder.startInto(log);
            }
        }
        settings.recordingAnswers().forEach(HostRecorder::answer);
    }

    // The content server: the settings' folder or address, else the sample content pack's
    // server folder (the first asset root's "server").
    private static String contentServer(HostSettings settings) {
        if (!settings.contentServer().isEmpty()) return settings.contentServer();
        List<String> roots = List.of(nativeAssetRoots());
        for (String root : roots) {
            Path server = Path.of(root).resolve("server");
            if (Files.isDirectory(server)) return server.toString();
        }
        return roots.isEmpty() ? "" : Path.of(roots.get(0)).resolve("server").toString();
    }

    private static native String nativeWritablePath();

    private static native String[] nativeAssetRoots();

    private static native String nativeFindAsset(String name);

    private static native void nativeInstallPermissionResolver();

    private static native void nativeEndApp();
}
