package kr.co.nuvolk.anicommon;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.LocalDateTime;
import java.time.format.DateTimeFormatter;
import kr.co.nuvolk.host.HostCallbacks;
import kr.co.nuvolk.host.HostFiles;
import kr.co.nuvolk.host.HostLog;
import kr.co.nuvolk.host.HostRecorder;
import kr.co.nuvolk.host.HostRuntime;

/**
 * Sharing a picture with a text to a social network. The networks whose apps are
 * "installed" are the settings' shareTargets (0 Facebook, 1 Twitter, 2 Instagram, 3
 * KakaoStory, 5 Weibo by default). A share copies the picture and writes the text into
 * {@code <writable>/host/shared/<network>/} under the local time, and answers at the next
 * frame: 0 shared, 1 the network is not available, 2 the picture could not be shared.
 */
public final class ShareHelper {
    private static final String NAME = "ShareHelper.";
    private static final String TAG = "ShareHelper";
    public static final int RESULT_SHARED = 0;
    public static final int RESULT_NOT_AVAILABLE = 1;
    public static final int RESULT_FAILED = 2;
    private static final DateTimeFormatter STAMP = DateTimeFormatter.ofPattern("yyyyMMddHHmmss");

    private ShareHelper() {}

    public static boolean checkShareTarget(int target) {
        return HostRecorder.call(NAME + "checkShareTarget", HostRecorder::asBoolean, () -> isAvailable(target), target);
    }

    public static void shareImage(int target, String imagePath, String message) {
        HostRecorder.run(NAME + "shareImage", () -> {
            int result = isAvailable(target) ? share(target, imagePath, message) : RESULT_NOT_AVAILABLE;
            HostCallbacks.post("ShareHelper.nativeOnShareImageResult", () -> nativeOnShareImageResult(result), result);
        }, target, imagePath, message);
    }

    private static boolean isAvailable(int target) {
        return HostRuntime.current().settings().shareTargets().contains(target);
    }

    private static int share(int target, String imagePath, String message) {
        Path picture = HostFiles.regularFile(imagePath);
        if (picture == null) {
            HostLog.warn(TAG, "the picture " + imagePath + " to share is not a file");
            return RESULT_FAILED;
        }
        Path folder = HostRuntime.current().stateFolder().resolve("shared").resolve(networkName(target));
        String stamp = LocalDateTime.now().format(STAMP);
        String extension = HostFiles.extensionOf(imagePath).isEmpty() ? "" : "." + HostFiles.extensionOf(imagePath);
        try {
            Files.createDirectories(folder);
            Path copy = folder.resolve(stamp + extension);
            for (int n = 2; Files.exists(copy); n++) copy = folder.resolve(stamp + "-" + n + extension);
            Files.copy(picture, copy);
            HostFiles.writeAtomically(copy.resolveSibling(copy.getFileName() + ".txt"), message == null ? "" : message);
            HostLog.info(TAG, "shared " + picture + " to " + networkName(target) + " as " + copy);
            return RESULT_SHARED;
        } catch (IOException e) {
            HostLog.warn(TAG, "cannot share " + picture + " into " + folder + ": " + e.getMessage());
            return RESULT_FAILED;
        }
    }

    private static String networkName(int target) {
        return switch (target) {
            case 0 -> "facebook";
            case 1 -> "twitter";
            case 2 -> "instagram";
            case 3 -> "kakaostory";
            case 5 -> "weibo";
            default -> "network-" + target;
        };
    }

    // The core's callback, delivered through the callback queue.
    private static native void nativeOnShareImageResult(int result);
}
