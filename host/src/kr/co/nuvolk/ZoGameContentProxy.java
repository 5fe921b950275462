package kr.co.nuvolk;

import kr.co.nuvolk.host.ContentDownloads;
import kr.co.nuvolk.host.HostCallbacks;
import kr.co.nuvolk.host.HostRecorder;
import kr.co.nuvolk.host.HostRuntime;

/**
 * File downloads (http, https, and file addresses under the configured roots) into the
 * host's cache; each download's states reach the core through
 * onZoGameContentProxyDownloadState on the engine thread (see ContentDownloads for the seven
 * states). The target must be empty (the cache); the flag set means: a file already in the
 * cache is reported at once (state 3) instead of fetched again. The callback frequency is the
 * most progress reports a second (4 at first; 0: none).
 */
public final class ZoGameContentProxy {
    private static final String NAME = "ZoGameContentProxy.";

    // How downloads report to the core: through the callback queue, on the engine thread.
    private static final ContentDownloads.Reporter REPORTER = (url, bytesDone, announced, state) ->
            HostCallbacks.post("ZoGameContentProxy.onZoGameContentProxyDownloadState",
                    () -> onZoGameContentProxyDownloadState(url, bytesDone, announced, state), url, bytesDone, announced, state);

    private ZoGameContentProxy() {}

    public static boolean download(String url, String target, boolean flag) {
        return HostRecorder.call(NAME + "download", HostRecorder::asBoolean,
                () -> downloads().download(url, target, flag, REPORTER), url, target, flag);
    }

    public static boolean cancelDownload(String url) {
        return HostRecorder.call(NAME + "cancelDownload", HostRecorder::asBoolean, () -> downloads().cancel(url), url);
    }

    public static boolean cancelAllDownloads() {
        return HostRecorder.call(NAME + "cancelAllDownloads", HostRecorder::asBoolean, () -> downloads().cancelAll());
    }

    public static boolean deleteFile(String url) {
        return HostRecorder.call(NAME + "deleteFile", HostRecorder::asBoolean, () -> downloads().delete(url), url);
    }

    /** Where the address's file is kept (it need not be there yet); "" for no address. */
    public static String getFilePathFromUrl(String url) {
        return HostRecorder.call(NAME + "getFilePathFromUrl", HostRecorder::asText,
                () -> url == null ? "" : downloads().fileOf(url).toString(), url);
    }

    public static int getContentSize(String url) {
        return HostRecorder.call(NAME + "getContentSize", HostRecorder::asInt,
                () -> clamped(downloads().contentSize(url)), url);
    }

    /** The downloaded size (the name is spelled as the core calls it). */
    public static int getDonwloadedSize(String url) {
        return HostRecorder.call(NAME + "getDonwloadedSize", HostRecorder::asInt,
                () -> clamped(downloads().downloadedSize(url)), url);
    }

    public static void setHandlerCallbackFrequency(int reportsPerSecond) {
        HostRecorder.run(NAME + "setHandlerCallbackFrequency",
                () -> downloads().setReportsPerSecond(reportsPerSecond), reportsPerSecond);
    }

    public static long getFreeSpace() {
        return HostRecorder.call(NAME + "getFreeSpace", HostRecorder::asLong, () -> downloads().freeSpace());
    }

    public static boolean checkFreeSpace(long bytes) {
        return HostRecorder.call(NAME + "checkFreeSpace", HostRecorder::asBoolean,
                () -> downloads().freeSpace() >= bytes, bytes);
    }

    private static ContentDownloads downloads() {
        return HostRuntime.current().downloads();
    }

    private static int clamped(long size) {
        return (int) Math.min(size, Integer.MAX_VALUE);
    }

    // The core's callback, delivered through the callback queue.
    private static native void onZoGameContentProxyDownloadState(String url, long bytesDone, long secondCount, int state);
}
