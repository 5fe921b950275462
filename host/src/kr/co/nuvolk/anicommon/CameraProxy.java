package kr.co.nuvolk.anicommon;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import kr.co.nuvolk.host.HostCallbacks;
import kr.co.nuvolk.host.HostFiles;
import kr.co.nuvolk.host.HostLog;
import kr.co.nuvolk.host.HostPermissions;
import kr.co.nuvolk.host.HostRecorder;
import kr.co.nuvolk.host.HostRuntime;

/**
 * The camera and the photo album. The desktop has no camera: the camera calls are recorded,
 * and a capture is answered at the next frame as not taken (its path, false, ""). Adding a
 * picture to the album copies it into {@code <writable>/host/album/<album name>/} and answers
 * at the next frame with the copy's path and 0; 1 (with the picture's path) when the
 * settings deny the storage permission; 2 when the copy fails.
 */
public final class CameraProxy {
    private static final String NAME = "CameraProxy.";
    private static final String TAG = "CameraProxy";
    public static final int ALBUM_DONE = 0;
    public static final int ALBUM_DENIED = 1;
    public static final int ALBUM_FAILED = 2;

    private CameraProxy() {}

    public static void startCamera() {
        HostRecorder.run(NAME + "startCamera", () -> { });
    }

    public static void endCamera() {
        HostRecorder.run(NAME + "endCamera", () -> { });
    }

    public static void switchFace() {
        HostRecorder.run(NAME + "switchFace", () -> { });
    }

    public static void initCamera(float left, float top, float width, float height, boolean frontCamera) {
        HostRecorder.run(NAME + "initCamera", () -> { }, left, top, width, height, frontCamera);
    }

    public static void capture(String path) {
        HostRecorder.run(NAME + "capture", () -> HostCallbacks.post("CameraProxy.nativeNotifyOnCameraProxyCaptureComplete",
                () -> nativeNotifyOnCameraProxyCaptureComplete(path, false, ""), path, false, ""), path);
    }

    public static void registerToPhotoAlbum(String imagePath, String albumName) {
        HostRecorder.run(NAME + "registerToPhotoAlbum", () -> {
            String[] copy = {imagePath};
            int result = HostPermissions.isGranted(HostPermissions.WRITE_EXTERNAL_STORAGE)
                    ? copyToAlbum(imagePath, albumName, copy) : ALBUM_DENIED;
            HostCallbacks.post("CameraProxy.nativeNotifyOnCameraProxyRegisterPhotoAlbumComplete",
                    () -> nativeNotifyOnCameraProxyRegisterPhotoAlbumComplete(copy[0], result), copy[0], result);
        }, imagePath, albumName);
    }

    // Copies the picture into the album folder; copy[0] becomes the copy's path.
    private static int copyToAlbum(String imagePath, String albumName, String[] copy) {
        Path picture = HostFiles.regularFile(imagePath);
        if (picture == null) {
            HostLog.warn(TAG, "the picture " + imagePath + " for the album is not a file");
            return ALBUM_FAILED;
        }
        Path album = HostRuntime.current().stateFolder().resolve("album").resolve(HostFiles.safeName(albumName, "album"));
        try {
            Files.createDirectories(album);
            Path target = freeName(album, HostFiles.safeName(picture.getFileName().toString(), "picture"));
            HostFiles.writeAtomically(target, Files.readAllBytes(picture));
            copy[0] = target.toString();
            return ALBUM_DONE;
        } catch (IOException e) {
            HostLog.warn(TAG, "cannot copy " + picture + " into the album " + album + ": " + e.getMessage());
            return ALBUM_FAILED;
        }
    }

    // The name in the album, or "name-2.png", "-3" ... when it is taken: an album copy never
    // replaces a picture already there (two saves in one second, a clock set back).
    private static Path freeName(Path album, String name) {
        int dot = name.lastIndexOf('.');
        String stem = dot > 0 ? name.substring(0, dot) : name, extension = dot > 0 ? name.substring(dot) : "";
        Path target = album.resolve(name);
        for (int copy = 2; Files.exists(target, java.nio.file.LinkOption.NOFOLLOW_LINKS); copy++)
            target = album.resolve(stem + "-" + copy + extension);
        return target;
    }

    // The core's callbacks, delivered through the callback queue.
    private static native void nativeNotifyOnCameraProxyCaptureComplete(String first, boolean flag, String second);

    private static native void nativeNotifyOnCameraProxyRegisterPhotoAlbumComplete(String path, int result);
}
