package kr.co.nuvolk;

import java.io.IOException;
import java.nio.file.Path;
import java.util.concurrent.CompletableFuture;
import kr.co.nuvolk.host.HostCallbacks;
import kr.co.nuvolk.host.HostFiles;
import kr.co.nuvolk.host.HostLog;
import kr.co.nuvolk.host.HostRecorder;
import kr.co.nuvolk.host.ContentSource;
import kr.co.nuvolk.host.HostRuntime;
import kr.co.nuvolk.host.PatchCycle;

/**
 * The content patcher: {@code initPatcher} runs a patch cycle against the content server
 * (see PatchCycle); afterwards {@code getListConfig} and {@code getPatchFilePath} answer from
 * what was applied. The desktop has no event pop-ups: {@code showEvents} reports them closed
 * (false: none was shown) at the next frame. Its reports reach the core on the engine thread.
 */
public final class ZoGamePatcher {
    private static final String NAME = "ZoGamePatcher.";
    private static final String TAG = "ZoGamePatcher";
    private static final PatchCycle.Reporter REPORTER = new CoreReporter();

    private ZoGamePatcher() {}

    public static void initPatcher(String cmsId, String marketId) {
        HostRecorder.run(NAME + "initPatcher", () -> patcher().start(cmsId, marketId, REPORTER), cmsId, marketId);
    }

    public static boolean isPatchFileExist(String name) {
        return HostRecorder.call(NAME + "isPatchFileExist", HostRecorder::asBoolean,
                () -> !patcher().patchFilePath(name).isEmpty(), name);
    }

    public static String getPatchFilePath(String name) {
        return HostRecorder.call(NAME + "getPatchFilePath", HostRecorder::asText, () -> patcher().patchFilePath(name), name);
    }

    public static String getListConfig() {
        return HostRecorder.call(NAME + "getListConfig", HostRecorder::asText, () -> patcher().listConfig());
    }

    public static void showEvents() {
        HostRecorder.run(NAME + "showEvents", () -> HostCallbacks.post("ZoGamePatcher.onEventPopupClosed",
                () -> onEventPopupClosed(false), false));
    }

    /** The text at an address (or a name on the content server); "" when it cannot be read. */
    public static String getTextDataFromUrl(String url) {
        return HostRecorder.call(NAME + "getTextDataFromUrl", HostRecorder::asText, () -> {
            try {
                return HostRuntime.current().content().readText(url, true, ContentSource.Budget.LIST);
            } catch (IOException e) {
                HostLog.warn(TAG, "cannot read " + url + ": " + e.getMessage());
                return "";
            }
        }, url);
    }

    /** The file's MD5 in lower-case hex; "" when it cannot be read. */
    public static String calcMD5(String path) {
        return HostRecorder.call(NAME + "calcMD5", HostRecorder::asText, () -> {
            try {
                return path == null ? "" : HostFiles.md5Of(Path.of(path));
            } catch (IOException | java.nio.file.InvalidPathException e) {
                HostLog.warn(TAG, "cannot read " + path + ": " + e.getMessage());
                return "";
            }
        }, path);
    }

    /** Recorded only: a desktop cycle completes whether or not the server's version is known. */
    public static void setStartWithoutVersionInfo(boolean flag) {
        HostRecorder.run(NAME + "setStartWithoutVersionInfo", () -> { }, flag);
    }

    // How a patch cycle reports to the core: through the callback queue, on the engine thread.
    private static final class CoreReporter implements PatchCycle.Reporter {
        @Override
        public CompletableFuture<String> checkToBeUpdated(String listConfig) {
            CompletableFuture<String> answer = new CompletableFuture<>();
            HostCallbacks.post("ZoGamePatcher.onCheckToBeUpdatedFile",
                    () -> answer.complete(onCheckToBeUpdatedFile(listConfig)), listConfig);
            return answer;
        }

        @Override
        public void downloadStatus(int done, int total) {
            HostCallbacks.post("ZoGamePatcher.onNotiDownloadStatus", () -> onNotiDownloadStatus(done, total), done, total);
        }

        @Override
        public void patchComplete() {
            HostCallbacks.post("ZoGamePatcher.onPatchComplete", ZoGamePatcher::onPatchComplete);
        }

        @Override
        public void firstTimeAppInstall() {
            HostCallbacks.post("ZoGamePatcher.onFirstTimeAppInstall", ZoGamePatcher::onFirstTimeAppInstall);
        }
    }

    private static PatchCycle patcher() {
        return HostRuntime.current().patcher();
    }

    // The core's callbacks, delivered through the callback queue.
    private static native String onCheckToBeUpdatedFile(String list);

    private static native void onEventPopupClosed(boolean flag);

    private static native void onPatchComplete();

    private static native void onNotiDownloadStatus(int done, int total);

    private static native void onFirstTimeAppInstall();
}
