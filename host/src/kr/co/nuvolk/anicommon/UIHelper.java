package kr.co.nuvolk.anicommon;

import kr.co.nuvolk.host.HostRecorder;
import kr.co.nuvolk.host.HostRuntime;

/** The system navigation bar's height: the settings' device.navigationBarHeight, 0 by default. */
public final class UIHelper {
    private UIHelper() {}

    public static float getSystemNavHeight() {
        return HostRecorder.call("UIHelper.getSystemNavHeight", HostRecorder::asFloat,
                () -> HostRuntime.current().settings().navigationBarHeight());
    }
}
