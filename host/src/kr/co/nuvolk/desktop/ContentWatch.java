package kr.co.nuvolk.desktop;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;

/**
 * The content pack's sources watched for changes (the launcher's --watch): a look at the
 * sources' files (names, sizes, times) at most every {@link #LOOK_NANOS}, and, when they
 * changed, the pack step run on them as the build runs it
 * ({@code python3 SOURCES/pack/build_pack.py SOURCES PACK}), which redoes only what changed.
 *
 * <pre>
 *   ContentWatch watch = new ContentWatch(Path.of("assets"), Path.of("build/content-pack"));
 *   if (watch.changed()) { String problem = watch.rebuild(); ... }
 * </pre>
 */
final class ContentWatch {
    static final long LOOK_NANOS = TimeUnit.MILLISECONDS.toNanos(300);
    private static final long BUILD_SECONDS = 300;

    private final Path sources;
    private final Path pack;
    private List<String> lastSeen;   // the sources as last looked at
    private long lastLook;           // System.nanoTime() of that look

    ContentWatch(Path sources, Path pack) {
        this.sources = sources;
        this.pack = pack;
        this.lastSeen = look();
        this.lastLook = System.nanoTime();
    }

    Path sources() {
        return sources;
    }

    /** Whether a source changed since the last look that found a change (or the start). */
    boolean changed() {
        long now = System.nanoTime();
        if (now - lastLook < LOOK_NANOS) return false;
        lastLook = now;
        List<String> seen = look();
        if (seen.equals(lastSeen)) return false;
        lastSeen = seen;
        return true;
    }

    /** Runs the pack step; answers null when it built the pack, else what it said (or why it could not run). */
    String rebuild() {
        Path script = sources.resolve("pack").resolve("build_pack.py");
        ProcessBuilder step = new ProcessBuilder("python3", script.toString(), sources.toString(), pack.toString())
                .redirectErrorStream(true);
        try {
            Process process = step.start();
            byte[] said = process.getInputStream().readAllBytes();
            if (!process.waitFor(BUILD_SECONDS, TimeUnit.SECONDS)) {
                process.destroyForcibly();
                return script + " took longer than " + BUILD_SECONDS + " s and was stopped";
            }
            String text = new String(said, StandardCharsets.UTF_8).strip();
            if (process.exitValue() == 0) return null;
            return text.isEmpty() ? script + " failed (exit code " + process.exitValue() + ")" : text;
        } catch (IOException e) {
            return "the pack step " + script + " could not run: " + e.getMessage();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return "the pack step " + script + " was interrupted";
        }
    }

    // Every file under the sources as "name size time", in name order; a file that goes while
    // it is looked at is left out (the next look sees the folder as it is then).
    private List<String> look() {
        List<String> seen = new ArrayList<>();
        try (Stream<Path> files = Files.walk(sources)) {
            files.sorted().forEach(file -> {
                try {
                    BasicFileAttributes attributes = Files.readAttributes(file, BasicFileAttributes.class);
                    if (attributes.isRegularFile())
                        seen.add(sources.relativize(file) + " " + attributes.size() + " " + attributes.lastModifiedTime().toMillis());
                } catch (IOException gone) {
                    // removed between the walk and the read
                }
            });
        } catch (IOException | UncheckedIOException e) {
            seen.add("unreadable: " + e.getMessage());
        }
        return seen;
    }
}
