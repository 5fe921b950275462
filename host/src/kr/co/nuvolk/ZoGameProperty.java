package kr.co.nuvolk;

import kr.co.nuvolk.host.HostRecorder;
import kr.co.nuvolk.host.HostRuntime;
import kr.co.nuvolk.host.PropertyStore;

/**
 * The app's persistent key-value store (bool, int, double and text values), kept in
 * {@code <writable>/host/properties.json}. A getter answers its default for a missing key.
 * Called by the core on the engine thread.
 */
public final class ZoGameProperty {
    private static final String NAME = "ZoGameProperty.";

    private ZoGameProperty() {}

    public static void setBool(String key, boolean value) {
        HostRecorder.run(NAME + "setBool", () -> store().setBool(key, value), key, value);
    }

    public static void setString(String key, String value) {
        HostRecorder.run(NAME + "setString", () -> store().setString(key, value), key, value);
    }

    public static void setInt(String key, int value) {
        HostRecorder.run(NAME + "setInt", () -> store().setInt(key, value), key, value);
    }

    public static void setDouble(String key, double value) {
        HostRecorder.run(NAME + "setDouble", () -> store().setDouble(key, value), key, value);
    }

    public static boolean getBool(String key, boolean defaultValue) {
        return HostRecorder.call(NAME + "getBool", HostRecorder::asBoolean,
                () -> store().getBool(key, defaultValue), key, defaultValue);
    }

    public static String getString(String key, String defaultValue) {
        return HostRecorder.call(NAME + "getString", HostRecorder::asText,
                () -> store().getString(key, defaultValue), key, defaultValue);
    }

    public static int getInt(String key, int defaultValue) {
        return HostRecorder.call(NAME + "getInt", HostRecorder::asInt,
                () -> store().getInt(key, defaultValue), key, defaultValue);
    }

    public static double getDouble(String key, double defaultValue) {
        return HostRecorder.call(NAME + "getDouble", HostRecorder::asDouble,
                () -> store().getDouble(key, defaultValue), key, defaultValue);
    }

    private static PropertyStore store() {
        return HostRuntime.current().properties();
    }
}
