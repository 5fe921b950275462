package kr.co.nuvolk.desktop;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import kr.co.nuvolk.host.HostFiles;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The host's own files: an append-only log never writes through a link planted in its place. */
class HostFilesTest {
    @Test
    void anAppendedLineGoesIntoTheFileAndNeverThroughALink(@TempDir Path folder) throws IOException {
        Path log = folder.resolve("host/weblog.jsonl");
        HostFiles.appendLine(log, "one");
        HostFiles.appendLine(log, "two");
        assertEquals("one\ntwo\n", Files.readString(log));

        Path outside = folder.resolve("outside.txt");
        Files.writeString(outside, "not the host's\n");
        Path planted = folder.resolve("host/planted.jsonl");
        Files.createSymbolicLink(planted, outside);
        assertThrows(IOException.class, () -> HostFiles.appendLine(planted, "{\"event\": \"x\"}"));
        assertEquals("not the host's\n", Files.readString(outside), "the file the link names is untouched");
    }
}
