package kr.co.nuvolk.host;

import java.io.IOException;
import java.io.InputStream;
import java.net.URI;
import java.net.URISyntaxException;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.net.http.HttpTimeoutException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * Where the host's downloads and patches come from, and which addresses it accepts.
 *
 * <p>Accepted: http and https addresses; file addresses ("file:///...") whose file lies
 * under one of the configured roots (the settings' content.fileRoots, and the content
 * server when it is a folder), links followed; and, for the patcher, names relative to the
 * content server (a folder or an http(s) address), which must stay inside it. Anything else
 * is refused with a message naming the address.
 *
 * <pre>
 *   try (ContentSource.Fetch fetch = source.open("https://example.org/a.png", false)) { ... }
 * </pre>
 *
 * <p>Thread-safe: download threads open addresses at the same time.
 */
public final class ContentSource {
    /**
     * What one download may take: the most bytes and the longest time, by kind (named in the
     * messages). Past either it fails, as does a body that ends short of its announced length;
     * the caller keeps the previous good file.
     */
    public record Budget(String kind, long maxBytes, long maxMillis) {
        /** The list configuration: a few kilobytes in practice. */
        public static final Budget LIST = new Budget("list configuration", 1L << 20, 10_000);
        /** One file of a patch: a picture or a sound. */
        public static final Budget PATCH_FILE = new Budget("patch file", 8L << 20, 10_000);
        /** One download of the more-apps catalogue: its list or one of its pictures. */
        public static final Budget CATALOGUE = new Budget("catalogue download", 8L << 20, 30_000);
    }

    /** An open address: its bytes, their announced length (-1: unknown) and MD5 (null: none). */
    public static final class Fetch implements AutoCloseable {
        public final InputStream in;
        public final long length;
        public final String announcedMd5;

        Fetch(InputStream in, long length, String announcedMd5) {
            this.in = in;
            this.length = length;
            this.announcedMd5 = announcedMd5;
        }

        @Override
        public void close() throws IOException {
            in.close();
        }
    }

    private final String server;         // a folder or an http(s) address; "" when there is none
    private final Path serverFolder;     // the server when it is a folder; else null
    private final List<Path> fileRoots = new ArrayList<>();
    private final int timeoutMillis;
    private final HttpClient http;       // the http(s) downloads', with the connection timeout

    ContentSource(String server, HostSettings settings) {
        this.server = server;
        this.serverFolder = server.isEmpty() || isHttp(server) ? null : Path.of(server).toAbsolutePath().normalize();
        for (String root : settings.fileRoots()) fileRoots.add(Path.of(root).toAbsolutePath().normalize());
        if (serverFolder != null) fileRoots.add(serverFolder);
        this.timeoutMillis = (int) Math.min(Integer.MAX_VALUE, settings.timeoutSeconds() * 1000L);
        this.http = HttpClient.newBuilder()
                .version(HttpClient.Version.HTTP_1_1)
                .followRedirects(HttpClient.Redirect.NORMAL)
                .connectTimeout(Duration.ofMillis(timeoutMillis))
                .build();
    }

    /**
     * Opens the address; with {@code serverRelative} a name without a scheme is taken inside
     * the content server. An address that is refused or cannot be read is an IOException
     * saying which and why.
     */
    public Fetch open(String address, boolean serverRelative, Budget budget) throws IOException {
        return open(address, serverRelative, budget, System.nanoTime() + budget.maxMillis() * 1_000_000L);
    }

    /** As {@link #open(String, boolean, Budget)}, done by {@code deadlineNanos} at the latest. */
    public Fetch open(String address, boolean serverRelative, Budget budget, long deadlineNanos) throws IOException {
        check(address, serverRelative);
        long deadline = Math.min(deadlineNanos, System.nanoTime() + budget.maxMillis() * 1_000_000L);
        String lower = address.toLowerCase(Locale.ROOT);
        Fetch raw = isHttp(lower) ? openHttp(uri(address), deadline)
                : lower.startsWith("file:") ? openFile(fileUnderRoots(address))
                : openOnServer(address, deadline);
        if (raw.length > budget.maxBytes()) {
            raw.close();
            throw new IOException(address + ": announces " + raw.length + " bytes, more than the " + budget.maxBytes()
                    + " a " + budget.kind() + " may have");
        }
        return new Fetch(new BoundedBody(raw.in, address, budget, raw.length, deadline), raw.length, raw.announcedMd5);
    }

    /** Refuses (with an IOException saying why) an address that {@link #open} would not take. */
    public void check(String address, boolean serverRelative) throws IOException {
        if (address == null || address.isEmpty()) throw new IOException("no address was given");
        String lower = address.toLowerCase(Locale.ROOT);
        if (isHttp(lower)) {
            uri(address);
        } else if (lower.startsWith("file:")) {
            fileUnderRoots(address);
        } else if (hasScheme(address)) {
            throw new IOException(address + ": only http, https and file addresses are accepted");
        } else if (!serverRelative) {
            throw new IOException(address + ": not an http, https or file address");
        }
    }

    /** The whole text at the address (UTF-8), within the budget. */
    public String readText(String address, boolean serverRelative, Budget budget) throws IOException {
        return readText(address, serverRelative, budget, System.nanoTime() + budget.maxMillis() * 1_000_000L);
    }

    /** As {@link #readText(String, boolean, Budget)}, read by {@code deadlineNanos} at the latest. */
    public String readText(String address, boolean serverRelative, Budget budget, long deadlineNanos) throws IOException {
        try (Fetch fetch = open(address, serverRelative, budget, deadlineNanos)) {
            return new String(fetch.in.readAllBytes(), StandardCharsets.UTF_8);
        }
    }

    private Fetch openOnServer(String name, long deadline) throws IOException {
        if (server.isEmpty()) throw new IOException(name + ": there is no content server");
        if (serverFolder != null) {
            Path file = HostFiles.inside(serverFolder, name);
            if (file == null) throw new IOException(name + ": not a name inside the content server " + serverFolder);
            return openFile(file);
        }
        URI base = uri(server.endsWith("/") ? server : server + "/");
        URI resolved = base.resolve(uri(name));
        if (!resolved.toString().startsWith(base.toString()))
            throw new IOException(name + ": not a name under the content server " + server);
        return openHttp(resolved, deadline);
    }

    private Path fileUnderRoots(String address) throws IOException {
        Path file;
        try {
            file = Path.of(new URI(address)).toAbsolutePath().normalize();
        } catch (URISyntaxException | IllegalArgumentException e) {
            throw new IOException(address + ": not a file address (" + e.getMessage() + ")");
        }
        for (Path root : fileRoots)
            if (file.startsWith(root) && HostFiles.isUnderRealFolder(root, file)) return file;
        throw new IOException(address + ": file addresses are accepted only under " + fileRoots);
    }

    private static Fetch openFile(Path file) throws IOException {
        if (!Files.isRegularFile(file)) throw new IOException(file + ": no such file");
        return new Fetch(Files.newInputStream(file), Files.size(file), null);
    }

    // Through java.net.http: the connection and the wait for the answer each have the timeout
    // (the request's own), and so has every read of the body (StalledReads), so a server that
    // stalls cannot hold a download forever.
    private Fetch openHttp(URI address, long deadline) throws IOException {
        HttpRequest request;
        long untilDeadline = Math.max(1, (deadline - System.nanoTime()) / 1_000_000L);
        try {
            request = HttpRequest.newBuilder(address).timeout(Duration.ofMillis(Math.min(timeoutMillis, untilDeadline)))
                    .GET().build();
        } catch (IllegalArgumentException e) {
            throw new IOException(address + ": " + e.getMessage());
        }
        HttpResponse<InputStream> response;
        try {
            response = http.send(request, HttpResponse.BodyHandlers.ofInputStream());
        } catch (HttpTimeoutException e) {
            throw new IOException(address + ": no answer within " + Math.min(timeoutMillis, untilDeadline) + " ms");
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IOException(address + ": the fetch was interrupted");
        }
        if (response.statusCode() != 200) {
            response.body().close();
            throw new IOException(address + ": the server answered " + response.statusCode());
        }
        String md5 = response.headers().firstValue("Content-MD5").orElse(null);
        long length = response.headers().firstValueAsLong("Content-Length").orElse(-1);
        // A read waits no longer than the download has left at that read, so a body that stops
        // short, or trickles, is given up on by the deadline too.
        return new Fetch(new StalledReads(response.body(), timeoutMillis, deadline), length,
                md5 == null ? null : md5FromHeader(md5));
    }

    // Content-MD5 is the base64 of the digest; answered as lower-case hex ("" when unreadable).
    private static String md5FromHeader(String header) {
        try {
            return HostFiles.hex(java.util.Base64.getDecoder().decode(header.trim()));
        } catch (IllegalArgumentException e) {
            return "";
        }
    }

    private static URI uri(String text) throws IOException {
        try {
            return new URI(text);
        } catch (URISyntaxException e) {
            throw new IOException(text + ": not an address (" + e.getMessage() + ")");
        }
    }

    private static boolean isHttp(String address) {
        String lower = address.toLowerCase(Locale.ROOT);
        return lower.startsWith("http://") || lower.startsWith("https://");
    }

    private static boolean hasScheme(String address) {
        int colon = address.indexOf(':');
        if (colon <= 0) return false;
        for (int i = 0; i < colon; i++) {
            char c = address.charAt(i);
            if (!(Character.isLetterOrDigit(c) || c == '+' || c == '-' || c == '.')) return false;
        }
        return Character.isLetter(address.charAt(0));
    }

    /**
     * A body read within its budget: more bytes than it may have, a read after its deadline
     * (a server that trickles a byte now and then is never silent long enough for the per-read
     * timeout) and an end short of the announced length are each an IOException naming the
     * address, so no cut-off, endless or slow answer is taken as whole.
     */
    private static final class BoundedBody extends java.io.FilterInputStream {
        private final String address;
        private final Budget budget;
        private final long announced;
        private final long deadline;
        private long count;

        BoundedBody(InputStream in, String address, Budget budget, long announced, long deadline) {
            super(in);
            this.address = address;
            this.budget = budget;
            this.announced = announced;
            this.deadline = deadline;
        }

        @Override
        public int read() throws IOException {
            byte[] one = new byte[1];
            return read(one, 0, 1) < 0 ? -1 : one[0] & 0xff;
        }

        @Override
        public int read(byte[] buffer, int offset, int length) throws IOException {
            if (System.nanoTime() > deadline) throw notWholeInTime(null);
            int n;
            try {
                n = super.read(buffer, offset, (int) Math.min(length, budget.maxBytes() + 1 - count));
            } catch (IOException e) {
                if (System.nanoTime() >= deadline) throw notWholeInTime(e);   // the read's wait ended at the deadline
                throw e;
            }
            if (n < 0) {
                if (announced >= 0 && count != announced)
                    throw new IOException(address + ": cut off after " + count + " of the " + announced + " bytes announced");
                return n;
            }
            count += n;
            if (count > budget.maxBytes())
                throw new IOException(address + ": more than the " + budget.maxBytes() + " bytes a " + budget.kind()
                        + " may have");
            return n;
        }

        private IOException notWholeInTime(IOException cause) {
            return new IOException(address + ": the " + budget.kind() + " was not whole within " + budget.maxMillis()
                    + " ms (" + count + " bytes had arrived)", cause);
        }

        @Override
        public long skip(long n) throws IOException {
            byte[] buffer = new byte[(int) Math.min(n, 8192)];
            int read = read(buffer, 0, buffer.length);
            return Math.max(read, 0);
        }
    }
}
