package kr.co.nuvolk;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import kr.co.nuvolk.host.HostFiles;
import kr.co.nuvolk.host.HostLog;
import kr.co.nuvolk.host.HostRecorder;
import kr.co.nuvolk.host.HostRuntime;
import kr.co.nuvolk.host.Json;

/**
 * Scheduled local notifications. The desktop shows none; it keeps the schedule in
 * {@code <writable>/host/local-push.json}: {"format": 1, "pushes": [{"key", "fireTime",
 * "message", "number", "extra"}, ...]}, in the order added. Adding a key again replaces its
 * notification. A schedule file that cannot be read is moved aside and starts empty.
 */
public final class ZoGameLocalPush {
    private static final String NAME = "ZoGameLocalPush.";
    private static final String TAG = "ZoGameLocalPush";

    private ZoGameLocalPush() {}

    public static void addLocalPush(String key, String fireTime, String message, int number, String extra) {
        HostRecorder.run(NAME + "addLocalPush", () -> change(pushes -> {
            pushes.removeIf(push -> String.valueOf(key).equals(push.get("key")));
            Map<String, Object> push = new LinkedHashMap<>();
            push.put("key", key);
            push.put("fireTime", fireTime);
            push.put("message", message);
            push.put("number", number);
            push.put("extra", extra);
            pushes.add(push);
        }), key, fireTime, message, number, extra);
    }

    public static void removeLocalPush(String key) {
        HostRecorder.run(NAME + "removeLocalPush",
                () -> change(pushes -> pushes.removeIf(push -> String.valueOf(key).equals(push.get("key")))), key);
    }

    public static void removeAllLocalPushes() {
        HostRecorder.run(NAME + "removeAllLocalPushes", () -> change(List::clear));
    }

    private static synchronized void change(java.util.function.Consumer<List<Map<String, Object>>> edit) {
        Path file = HostRuntime.current().stateFolder().resolve("local-push.json");
        List<Map<String, Object>> pushes = read(file);
        edit.accept(pushes);
        Map<String, Object> root = new LinkedHashMap<>();
        root.put("format", 1);
        root.put("pushes", pushes);
        try {
            HostFiles.writeAtomically(file, Json.write(root));
        } catch (IOException e) {
            HostLog.warn(TAG, "cannot write the schedule " + file + ": " + e.getMessage());
        }
    }

    static List<Map<String, Object>> read(Path file) {
        List<Map<String, Object>> pushes = new ArrayList<>();
        try {
            Map<String, Object> root = Json.object(Json.parse(Files.readString(file, StandardCharsets.UTF_8)), "the schedule");
            for (Object push : Json.array(root.get("pushes"), "\"pushes\"")) pushes.add(Json.object(push, "a notification"));
        } catch (NoSuchFileException e) {
            // nothing scheduled yet
        } catch (IOException | Json.JsonError e) {
            pushes.clear();
            try {
                HostLog.warn(TAG, file + " is damaged (" + e.getMessage() + "); moved to " + HostFiles.moveAside(file)
                        + "; the schedule starts empty");
            } catch (IOException moveFailed) {
                HostLog.warn(TAG, file + " is damaged (" + e.getMessage() + "); the schedule starts empty");
            }
        }
        return pushes;
    }
}
