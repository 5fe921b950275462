package kr.co.nuvolk;

import java.nio.file.Path;
import java.util.List;
import java.util.Map;

/** The local-push schedule reader, for the host's input checks in another package. */
public final class LocalPushFiles {
    private LocalPushFiles() {}

    public static List<Map<String, Object>> read(Path file) {
        return ZoGameLocalPush.read(file);
    }
}
