package kr.co.nuvolk;

import java.io.IOException;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;
import kr.co.nuvolk.host.HostFiles;
import kr.co.nuvolk.host.HostLog;
import kr.co.nuvolk.host.HostRecorder;
import kr.co.nuvolk.host.HostRuntime;
import kr.co.nuvolk.host.Json;

/**
 * Analytics events. The parameters added since the last event go with the next one; each
 * event becomes one JSON line in {@code <writable>/host/weblog.jsonl}:
 * {"time": "2024-01-31T23:59:59+09:00", "event": "select_menu", "params": {"id": "3"}}.
 * A parameter added twice keeps its last value.
 */
public final class ZoGameWebLog {
    private static final String NAME = "ZoGameWebLog.";
    private static final Map<String, String> PENDING = new LinkedHashMap<>();

    private ZoGameWebLog() {}

    public static void addLogArgs(String key, String value) {
        HostRecorder.run(NAME + "addLogArgs", () -> {
            synchronized (PENDING) {
                PENDING.put(String.valueOf(key), value);
            }
        }, key, value);
    }

    public static void sendLog(String event) {
        HostRecorder.run(NAME + "sendLog", () -> write(event), event);
    }

    private static void write(String event) {
        Map<String, Object> line = new LinkedHashMap<>();
        line.put("time", HostFiles.logTime());
        line.put("event", event);
        synchronized (PENDING) {
            line.put("params", new LinkedHashMap<>(PENDING));
            PENDING.clear();
        }
        Path file = HostRuntime.current().stateFolder().resolve("weblog.jsonl");
        try {
            HostFiles.appendLine(file, Json.write(line));
        } catch (IOException e) {
            HostLog.warn("ZoGameWebLog", "cannot write the event \"" + event + "\" to " + file + ": " + e.getMessage());
        }
    }
}
