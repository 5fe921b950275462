package kr.co.nuvolk.anicommon;

import kr.co.nuvolk.host.HostCallbacks;
import kr.co.nuvolk.host.HostLog;
import kr.co.nuvolk.host.HostRecorder;
import kr.co.nuvolk.host.HostRuntime;

/**
 * The full-screen movie player. The desktop plays no video: {@code play} reports, at the
 * next frame, completion when the loaded movie is a file (a path, or a name under the asset
 * roots) and an error otherwise; a movie packed in an NPK archive is not supported (an
 * error). The other calls are recorded.
 */
public final class MoviePlayerProxy {
    private static final String NAME = "MoviePlayerProxy.";
    private static final String TAG = "MoviePlayerProxy";

    private static String loaded;   // the movie loaded last; null when none (or a packed one)

    private MoviePlayerProxy() {}

    public static void startMoviePlayer() {
        HostRecorder.run(NAME + "startMoviePlayer", () -> { });
    }

    public static void endMoviePlayer() {
        HostRecorder.run(NAME + "endMoviePlayer", () -> { });
    }

    public static void loadMovie(String path) {
        HostRecorder.run(NAME + "loadMovie", () -> loaded = path, path);
    }

    public static void loadMovieNPK(String first, String second, String third) {
        HostRecorder.run(NAME + "loadMovieNPK", () -> loaded = null, first, second, third);
    }

    public static void play() {
        HostRecorder.run(NAME + "play", () -> {
            if (isPlayable(loaded))
                HostCallbacks.post("MoviePlayerProxy.nativeNotifyOnMoviePlayerComplete",
                        MoviePlayerProxy::nativeNotifyOnMoviePlayerComplete);
            else
                HostCallbacks.post("MoviePlayerProxy.nativeNotifyOnMoviePlayerError",
                        MoviePlayerProxy::nativeNotifyOnMoviePlayerError);
        });
    }

    public static void pause() {
        HostRecorder.run(NAME + "pause", () -> { });
    }

    public static void seek(int position) {
        HostRecorder.run(NAME + "seek", () -> { }, position);
    }

    public static void setViewMode(int mode) {
        HostRecorder.run(NAME + "setViewMode", () -> { }, mode);
    }

    private static boolean isPlayable(String movie) {
        if (movie == null || movie.isEmpty()) {
            HostLog.warn(TAG, "play without a movie loaded");
            return false;
        }
        // Only inside the asset roots: the core refuses absolute names and "..".
        if (HostRuntime.findAsset(movie) != null) return true;
        HostLog.warn(TAG, "the movie " + movie + " is not a file in the asset roots");
        return false;
    }

    // The core's callbacks, delivered through the callback queue.
    private static native void nativeNotifyOnMoviePlayerComplete();

    private static native void nativeNotifyOnMoviePlayerError();
}
