package kr.co.nuvolk.anicommon;

import java.util.Locale;
import kr.co.nuvolk.host.HostCallbacks;
import kr.co.nuvolk.host.HostLog;
import kr.co.nuvolk.host.HostPermissions;
import kr.co.nuvolk.host.HostRecorder;
import kr.co.nuvolk.host.HostRuntime;
import kr.co.nuvolk.host.ScreenReports;
import kr.co.nuvolk.host.Toasts;

/**
 * The named text messages between the core and the host. The host answers "getregion" with
 * "initregion" and the settings' device.region, and "check_permission" with
 * "check_permission" and "SUCCESS_ALL" ("DENIED" when the settings deny a permission), at
 * the next frame; it shows "toast" texts (see Toasts); it keeps the screen's layout file
 * ("screen_layout") and a refused start screen ("start_refused") in ScreenReports; "showad" and "initstats" are only
 * recorded, the desktop has no ads or statistics. Names are compared without regard to case.
 */
public final class HostClientProxy {
    private static final String TAG = "HostClientProxy";
    public static final String ALL_GRANTED = "SUCCESS_ALL";
    public static final String DENIED = "DENIED";

    private HostClientProxy() {}

    public static void onMessageFromClient(String name, String data) {
        HostRecorder.run("HostClientProxy.onMessageFromClient", () -> handle(name, data), name, data);
    }

    private static void handle(String name, String data) {
        switch (name == null ? "" : name.toLowerCase(Locale.ROOT)) {
            case "getregion" -> answer("initregion", HostRuntime.current().settings().region());
            case "check_permission" -> answer("check_permission", HostPermissions.allGranted() ? ALL_GRANTED : DENIED);
            case "toast" -> Toasts.show(data == null ? "" : data);
            case "screen_layout" -> ScreenReports.layoutShown(data);
            case "start_refused" -> ScreenReports.startRefused(data);
            case "showad", "initstats" -> HostLog.info(TAG, "\"" + name + "\": nothing to do on the desktop");
            default -> HostLog.warn(TAG, "unknown message \"" + name + "\" is ignored");
        }
    }

    private static void answer(String name, String data) {
        HostCallbacks.post("HostClientProxy.nativeSendMessageToClient", () -> nativeSendMessageToClient(name, data),
                name, data);
    }

    // The core's callback, delivered through the callback queue.
    private static native void nativeSendMessageToClient(String name, String data);
}
