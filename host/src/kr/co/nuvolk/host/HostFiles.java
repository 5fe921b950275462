package kr.co.nuvolk.host;

import java.io.IOException;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.time.LocalDateTime;
import java.time.OffsetDateTime;
import java.time.format.DateTimeFormatter;
import java.time.temporal.ChronoUnit;
import java.util.HexFormat;
import java.util.regex.Pattern;

/**
 * File helpers of the host: whole-file writes that a crash cannot leave half done, moving a
 * damaged file aside, names derived from a hash, and checks that a path stays in its folder.
 *
 * <pre>
 *   HostFiles.writeAtomically(store, Json.write(values));
 *   Path cached = folder.resolve(HostFiles.hashedName(url));
 * </pre>
 */
public final class HostFiles {
    private static final Pattern SAFE_EXTENSION = Pattern.compile("[A-Za-z0-9]{1,8}");
    private static final DateTimeFormatter ASIDE_STAMP = DateTimeFormatter.ofPattern("yyyyMMdd-HHmmss");

    private HostFiles() {}

    /**
     * Now, for the host's log lines: the local time to the second with its offset, seconds
     * always written ("2027-01-02T19:39:00+09:00", where the time's own text would drop ":00").
     */
    public static String logTime() {
        return DateTimeFormatter.ISO_OFFSET_DATE_TIME.format(OffsetDateTime.now().truncatedTo(ChronoUnit.SECONDS));
    }

    /**
     * Replaces the file's content: writes a temporary file beside it, forces it to the disk and
     * renames it over the file, so readers see the old content or the new, never a part.
     */
    public static void writeAtomically(Path file, byte[] content) throws IOException {
        Files.createDirectories(file.toAbsolutePath().getParent());
        Path temporary = file.resolveSibling(file.getFileName() + ".tmp");
        try (FileChannel channel = FileChannel.open(temporary, StandardOpenOption.CREATE,
                StandardOpenOption.TRUNCATE_EXISTING, StandardOpenOption.WRITE)) {
            channel.write(java.nio.ByteBuffer.wrap(content));
            channel.force(true);
        }
        moveReplacing(temporary, file);
    }

    public static void writeAtomically(Path file, String content) throws IOException {
        writeAtomically(file, content.getBytes(StandardCharsets.UTF_8));
    }

    /** Renames {@code from} over {@code to}, atomically where the file system can. */
    public static void moveReplacing(Path from, Path to) throws IOException {
        try {
            Files.move(from, to, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
        } catch (AtomicMoveNotSupportedException e) {
            Files.move(from, to, StandardCopyOption.REPLACE_EXISTING);
        }
    }

    /** Moves a damaged file to "name.corrupt-yyyyMMdd-HHmmss" beside it; answers where it went. */
    public static Path moveAside(Path file) throws IOException {
        String stamp = LocalDateTime.now().format(ASIDE_STAMP);
        Path aside = file.resolveSibling(file.getFileName() + ".corrupt-" + stamp);
        for (int n = 2; Files.exists(aside); n++)
            aside = file.resolveSibling(file.getFileName() + ".corrupt-" + stamp + "-" + n);
        Files.move(file, aside);
        return aside;
    }

    /** Appends one line (a newline is added) to the file, making it and its folder when missing; never through a link. */
    public static void appendLine(Path file, String line) throws IOException {
        Files.createDirectories(file.toAbsolutePath().getParent());
        // A link planted where the log goes would make the host write into whatever it names.
        Files.writeString(file, line + "\n", StandardCharsets.UTF_8, StandardOpenOption.CREATE,
                StandardOpenOption.APPEND, LinkOption.NOFOLLOW_LINKS);
    }

    /**
     * A file name for an address: the SHA-256 of the address in hex, plus the extension of its
     * last path part when that is plain letters and digits. Nothing of the address's text
     * reaches the file system.
     */
    public static String hashedName(String address) {
        String name = hex(digest("SHA-256", address.getBytes(StandardCharsets.UTF_8)));
        String extension = extensionOf(address);
        return extension.isEmpty() ? name : name + "." + extension;
    }

    /** The file's MD5 in lower-case hex. */
    public static String md5Of(Path file) throws IOException {
        MessageDigest md5 = newDigest("MD5");
        try (var in = Files.newInputStream(file)) {
            byte[] buffer = new byte[64 * 1024];
            for (int n; (n = in.read(buffer)) > 0;) md5.update(buffer, 0, n);
        }
        return hex(md5.digest());
    }

    public static MessageDigest newDigest(String algorithm) {
        try {
            return MessageDigest.getInstance(algorithm);
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException("the JDK has no " + algorithm, e);
        }
    }

    public static String hex(byte[] bytes) {
        return HexFormat.of().formatHex(bytes);
    }

    /**
     * The path {@code name} names inside {@code folder}, or null when it would lead outside
     * (an absolute name, "..", a link out of the folder).
     */
    public static Path inside(Path folder, String name) {
        if (name == null || name.isEmpty()) return null;
        Path base = folder.toAbsolutePath().normalize();
        Path candidate;
        try {
            candidate = base.resolve(name).normalize();
        } catch (java.nio.file.InvalidPathException e) {
            return null;
        }
        if (!candidate.startsWith(base) || candidate.equals(base)) return null;
        return isUnderRealFolder(base, candidate) ? candidate : null;
    }

    /** True when the path, with its links followed, lies under the folder. */
    public static boolean isUnderRealFolder(Path folder, Path path) {
        if (!Files.exists(folder)) return path.toAbsolutePath().normalize().startsWith(folder.toAbsolutePath().normalize());
        try {
            Path realFolder = folder.toRealPath();
            Path existing = path.toAbsolutePath().normalize();
            while (existing != null && !Files.exists(existing)) existing = existing.getParent();
            return existing != null && existing.toRealPath().startsWith(realFolder);
        } catch (IOException e) {
            return false;
        }
    }

    /** The regular file the path text names, or null (no text, not a path, not a regular file). */
    public static Path regularFile(String path) {
        if (path == null || path.isEmpty()) return null;
        try {
            Path file = Path.of(path);
            return Files.isRegularFile(file) ? file : null;
        } catch (java.nio.file.InvalidPathException e) {
            return null;
        }
    }

    /** A text made safe as one folder or file name: separators, dots-only and control characters replaced. */
    public static String safeName(String text, String fallback) {
        if (text == null) return fallback;
        StringBuilder name = new StringBuilder();
        text.codePoints().forEach(c -> name.appendCodePoint(c < 0x20 || c == '/' || c == '\\' || c == 0x7f ? '_' : c));
        String result = name.toString().strip();
        if (result.isEmpty() || result.chars().allMatch(c -> c == '.')) return fallback;
        return result.length() > 100 ? result.substring(0, 100) : result;
    }

    private static byte[] digest(String algorithm, byte[] input) {
        return newDigest(algorithm).digest(input);
    }

    /** The extension of the address's last path part in lower case, when it is plain letters and digits; else "". */
    public static String extensionOf(String address) {
        String path = address;
        int cut = indexOfAny(path, "?#");
        if (cut >= 0) path = path.substring(0, cut);
        String last = path.substring(path.lastIndexOf('/') + 1);
        int dot = last.lastIndexOf('.');
        if (dot < 0) return "";
        String extension = last.substring(dot + 1);
        return SAFE_EXTENSION.matcher(extension).matches() ? extension.toLowerCase(java.util.Locale.ROOT) : "";
    }

    private static int indexOfAny(String text, String characters) {
        for (int i = 0; i < text.length(); i++)
            if (characters.indexOf(text.charAt(i)) >= 0) return i;
        return -1;
    }
}
