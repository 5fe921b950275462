package kr.co.nuvolk;

import java.io.IOException;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;
import kr.co.nuvolk.host.HostFiles;
import kr.co.nuvolk.host.HostLog;
import kr.co.nuvolk.host.HostRecorder;
import kr.co.nuvolk.host.HostRuntime;
import kr.co.nuvolk.host.HostSettings;
import kr.co.nuvolk.host.Json;

/**
 * Other apps on the device. Which companion apps are "installed" comes from the settings'
 * apps list (a URL scheme with its package name); an app is recognised by its URL scheme,
 * or by its package name when no scheme is given. Running an installed app and opening a
 * store page are recorded as JSON lines in {@code <writable>/host/app-launch.jsonl}.
 */
public final class ZoGameAppLaunch {
    private static final String NAME = "ZoGameAppLaunch.";
    private static final String TAG = "ZoGameAppLaunch";

    private ZoGameAppLaunch() {}

    public static boolean isInstalled(String packageName, String urlScheme) {
        return HostRecorder.call(NAME + "isInstalled", HostRecorder::asBoolean,
                () -> find(packageName, urlScheme) != null, packageName, urlScheme);
    }

    /** Records the run of an installed app; false when it is not installed. */
    public static boolean runApp(String packageName, String urlScheme) {
        return HostRecorder.call(NAME + "runApp", HostRecorder::asBoolean, () -> {
            HostSettings.App app = find(packageName, urlScheme);
            if (app == null) return false;
            Map<String, Object> run = new LinkedHashMap<>();
            run.put("action", "run");
            run.put("packageName", app.packageName());
            run.put("urlScheme", app.urlScheme());
            return record(run);
        }, packageName, urlScheme);
    }

    /** Records the request to open the app's store page. */
    public static boolean installApp(String market, String appId, String installFrom, String installDetail) {
        return HostRecorder.call(NAME + "installApp", HostRecorder::asBoolean, () -> {
            Map<String, Object> request = new LinkedHashMap<>();
            request.put("action", "install");
            request.put("market", market);
            request.put("appId", appId);
            request.put("installFrom", installFrom);
            request.put("installDetail", installDetail);
            return record(request);
        }, market, appId, installFrom, installDetail);
    }

    /** The package name the app is installed under; "" when it is not installed. */
    public static String getProperPkgName(String packageName, String urlScheme) {
        return HostRecorder.call(NAME + "getProperPkgName", HostRecorder::asText, () -> {
            HostSettings.App app = find(packageName, urlScheme);
            return app == null ? "" : app.packageName();
        }, packageName, urlScheme);
    }

    private static HostSettings.App find(String packageName, String urlScheme) {
        for (HostSettings.App app : HostRuntime.current().settings().installedApps()) {
            if (urlScheme != null && !urlScheme.isEmpty()) {
                if (urlScheme.equals(app.urlScheme())) return app;
            } else if (packageName != null && !packageName.isEmpty() && packageName.equals(app.packageName())) {
                return app;
            }
        }
        return null;
    }

    private static boolean record(Map<String, Object> request) {
        Map<String, Object> line = new LinkedHashMap<>();
        line.put("time", HostFiles.logTime());
        line.putAll(request);
        Path file = HostRuntime.current().stateFolder().resolve("app-launch.jsonl");
        try {
            HostFiles.appendLine(file, Json.write(line));
            HostLog.info(TAG, "recorded " + Json.write(request));
            return true;
        } catch (IOException e) {
            HostLog.warn(TAG, "cannot record " + Json.write(request) + " in " + file + ": " + e.getMessage());
            return false;
        }
    }
}
