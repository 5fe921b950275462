package kr.co.nuvolk;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Instant;
import java.time.LocalDateTime;
import java.time.ZoneId;
import java.time.format.DateTimeFormatter;
import java.time.format.DateTimeParseException;
import java.time.format.ResolverStyle;
import java.util.UUID;
import java.util.regex.Pattern;
import kr.co.nuvolk.host.HostClock;
import kr.co.nuvolk.host.HostCallbacks;
import kr.co.nuvolk.host.HostFiles;
import kr.co.nuvolk.host.HostLog;
import kr.co.nuvolk.host.HostRecorder;
import kr.co.nuvolk.host.HostRuntime;
import kr.co.nuvolk.host.HostSettings;
import kr.co.nuvolk.host.Json;

/**
 * Clock, device and version information, and a few app actions.
 *
 * <p>Times: wall-clock seconds since 1970 (UTC); local times are the 14 digits
 * yyyyMMddHHmmss in the settings' time zone (the desktop's own by default). Device values
 * (OS and app version, device name, country, network state, TV mode) come from the settings;
 * the device id is made once and kept in {@code <writable>/host/device-id}. A support mail is
 * kept in {@code <writable>/host/outbox/}; a web page is only logged (the desktop opens none);
 * terminating the app ends it at the next frame.
 */
public final class ZoGameUtils {
    private static final String NAME = "ZoGameUtils.";
    private static final String TAG = "ZoGameUtils";
    private static final DateTimeFormatter LOCAL_TIME =
            DateTimeFormatter.ofPattern("uuuuMMddHHmmss").withResolverStyle(ResolverStyle.STRICT);
    private static final Pattern DEVICE_ID = Pattern.compile("[0-9a-f-]{36}");

    private ZoGameUtils() {}

    public static double timeFrom1970() {
        return HostRecorder.call(NAME + "timeFrom1970", HostRecorder::asDouble,
                () -> HostClock.currentMillis() / 1000.0);
    }

    public static String getLocalTimeWithDelta(int seconds) {
        return HostRecorder.call(NAME + "getLocalTimeWithDelta", HostRecorder::asText,
                () -> LocalDateTime.ofInstant(Instant.ofEpochMilli(HostClock.currentMillis()), zone()).plusSeconds(seconds)
                        .format(LOCAL_TIME), seconds);
    }

    public static String convertTimeFrom1970Time(double seconds) {
        return HostRecorder.call(NAME + "convertTimeFrom1970Time", HostRecorder::asText,
                () -> LocalDateTime.ofInstant(Instant.ofEpochMilli(Math.round(seconds * 1000)), zone()).format(LOCAL_TIME),
                seconds);
    }

    /** The local time text moved by the seconds; "" for a text that is not a local time. */
    public static String getTimeWithDelta(String time, int seconds) {
        return HostRecorder.call(NAME + "getTimeWithDelta", HostRecorder::asText, () -> {
            LocalDateTime at = localTime(time);
            return at == null ? "" : at.plusSeconds(seconds).format(LOCAL_TIME);
        }, time, seconds);
    }

    /** Seconds from one local time text to the other; 0 when either is not a local time. */
    public static int getElapsedTimeInSec(String from, String to) {
        return HostRecorder.call(NAME + "getElapsedTimeInSec", HostRecorder::asInt, () -> {
            LocalDateTime start = localTime(from), end = localTime(to);
            if (start == null || end == null) return 0;
            long seconds = end.atZone(zone()).toEpochSecond() - start.atZone(zone()).toEpochSecond();
            return (int) Math.max(Integer.MIN_VALUE, Math.min(Integer.MAX_VALUE, seconds));
        }, from, to);
    }

    public static int getTimeZoneOffsetInSec() {
        return HostRecorder.call(NAME + "getTimeZoneOffsetInSec", HostRecorder::asInt,
                () -> zone().getRules().getOffset(Instant.now()).getTotalSeconds());
    }

    /** The settings' device.networkState: 0 none, 1 wifi, 2 mobile data. */
    public static int getNetworkState() {
        return HostRecorder.call(NAME + "getNetworkState", HostRecorder::asInt, () -> settings().networkState());
    }

    public static void terminateApp() {
        HostRecorder.run(NAME + "terminateApp", () -> HostCallbacks.post("HostRuntime.endAppAtNextFrame",
                HostRuntime::endAppAtNextFrame));
    }

    public static String getAppVersion() {
        return HostRecorder.call(NAME + "getAppVersion", HostRecorder::asText, () -> settings().appVersion());
    }

    /** Keeps the mail in host/outbox/ (the desktop sends none); answers whether it was kept. */
    public static boolean sendCSEmail(String address, String subject, String body, boolean flag) {
        return HostRecorder.call(NAME + "sendCSEmail", HostRecorder::asBoolean,
                () -> keepMail(address, subject, body, flag), address, subject, body, flag);
    }

    public static String getDevice() {
        return HostRecorder.call(NAME + "getDevice", HostRecorder::asText, () -> settings().device());
    }

    public static String getOSVersion() {
        return HostRecorder.call(NAME + "getOSVersion", HostRecorder::asText, () -> settings().osVersion());
    }

    public static String getUniqueDeviceId() {
        return HostRecorder.call(NAME + "getUniqueDeviceId", HostRecorder::asText, ZoGameUtils::deviceId);
    }

    public static void openWebPage(String url) {
        HostRecorder.run(NAME + "openWebPage", () -> HostLog.info(TAG, "the app asks to open the page " + url), url);
    }

    public static boolean getIsTVMode() {
        return HostRecorder.call(NAME + "getIsTVMode", HostRecorder::asBoolean, () -> settings().tvMode());
    }

    public static String getCountryCode() {
        return HostRecorder.call(NAME + "getCountryCode", HostRecorder::asText, () -> settings().countryCode());
    }

    private static HostSettings settings() {
        return HostRuntime.current().settings();
    }

    private static ZoneId zone() {
        String id = settings().timeZone();
        if (id.isEmpty()) return ZoneId.systemDefault();
        try {
            return ZoneId.of(id);
        } catch (java.time.DateTimeException e) {
            HostLog.warn(TAG, "the time zone \"" + id + "\" of the settings is not known; using the desktop's");
            return ZoneId.systemDefault();
        }
    }

    private static LocalDateTime localTime(String text) {
        if (text == null) return null;
        try {
            return LocalDateTime.parse(text, LOCAL_TIME);
        } catch (DateTimeParseException e) {
            HostLog.warn(TAG, "\"" + text + "\" is not a local time yyyyMMddHHmmss");
            return null;
        }
    }

    private static synchronized String deviceId() {
        Path file = HostRuntime.current().stateFolder().resolve("device-id");
        try {
            if (Files.isRegularFile(file)) {
                String kept = Files.readString(file, StandardCharsets.UTF_8).trim();
                if (DEVICE_ID.matcher(kept).matches()) return kept;
                HostLog.warn(TAG, file + " holds no device id; a new one is made");
            }
            String made = UUID.randomUUID().toString();
            HostFiles.writeAtomically(file, made);
            return made;
        } catch (IOException e) {
            HostLog.warn(TAG, "cannot keep the device id in " + file + ": " + e.getMessage());
            return "";
        }
    }

    private static boolean keepMail(String address, String subject, String body, boolean flag) {
        Path outbox = HostRuntime.current().stateFolder().resolve("outbox");
        java.util.Map<String, Object> mail = new java.util.LinkedHashMap<>();
        mail.put("to", address);
        mail.put("subject", subject);
        mail.put("body", body);
        mail.put("flag", flag);
        try {
            Path file = outbox.resolve(LocalDateTime.now().format(LOCAL_TIME) + "-" + UUID.randomUUID() + ".json");
            HostFiles.writeAtomically(file, Json.write(mail));
            HostLog.info(TAG, "a support mail to " + address + " is kept in " + file);
            return true;
        } catch (IOException e) {
            HostLog.warn(TAG, "cannot keep a support mail in " + outbox + ": " + e.getMessage());
            return false;
        }
    }
}
