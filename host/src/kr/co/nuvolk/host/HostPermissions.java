package kr.co.nuvolk.host;

/**
 * The device's permissions on the desktop: every permission is granted unless the settings'
 * permissions.denied names it ("android.permission.WRITE_EXTERNAL_STORAGE" ...). The core's
 * permission requests are decided here (the core calls {@link #isGranted}), and so are the
 * host's answer to "check_permission" and the photo album's access.
 */
public final class HostPermissions {
    public static final String WRITE_EXTERNAL_STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";
    private static final int KIND_WRITE_EXTERNAL_STORAGE = 2;   // the core's PermissionKind

    private HostPermissions() {}

    /** The core's question for one of its permission kinds. */
    public static boolean isGranted(int kind) {
        return HostRecorder.call("HostPermissions.isGranted", HostRecorder::asBoolean,
                () -> isGranted(nameOf(kind)), kind);
    }

    public static boolean isGranted(String permission) {
        return !HostRuntime.current().settings().deniedPermissions().contains(permission);
    }

    /** True when no permission is denied. */
    public static boolean allGranted() {
        return HostRuntime.current().settings().deniedPermissions().isEmpty();
    }

    private static String nameOf(int kind) {
        return kind == KIND_WRITE_EXTERNAL_STORAGE ? WRITE_EXTERNAL_STORAGE : "permission-" + kind;
    }
}
