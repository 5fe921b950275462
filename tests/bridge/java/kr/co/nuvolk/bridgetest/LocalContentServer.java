package kr.co.nuvolk.bridgetest;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.Base64;
import java.util.HexFormat;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/**
 * An HTTP server on 127.0.0.1 (an ephemeral port) serving files held in memory, for the
 * download tests. A file may be served with a Content-MD5 header (right or wrong) or cut
 * short after announcing its full length; a path may also be hostile: a body that trickles a
 * byte at a time without end, one that never ends, one announcing ten gigabytes, or no answer
 * at all after the request is taken.
 */
public final class LocalContentServer {
    private record Served(byte[] body, String contentMd5, int cutAfter, int hostile, long pauseMillis) {}

    public static final int TRICKLE = 1;      // 200, no length, one byte every 200 ms (or the pause given), for ever
    public static final int ENDLESS = 2;      // 200, no length, bytes as fast as they go, for ever
    public static final int HUGE = 3;         // 200, ten gigabytes announced, a few bytes sent
    public static final int SILENT = 4;       // the request taken, nothing answered

    private static HttpServer server;
    private static final Map<String, Served> FILES = new ConcurrentHashMap<>();

    private LocalContentServer() {}

    /** Starts the server; answers its port. */
    public static synchronized int start() throws IOException {
        stop();
        server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        server.createContext("/", LocalContentServer::answer);
        server.setExecutor(java.util.concurrent.Executors.newCachedThreadPool(runnable -> {
            Thread thread = new Thread(runnable, "local content server");
            thread.setDaemon(true);   // a hostile answer never holds the test's process
            return thread;
        }));
        server.start();
        return server.getAddress().getPort();
    }

    public static synchronized void stop() {
        if (server != null) server.stop(0);
        server = null;
        FILES.clear();
    }

    public static final int NO_CHECKSUM = 0;
    public static final int RIGHT_CHECKSUM = 1;
    public static final int WRONG_CHECKSUM = 2;

    /**
     * Serves the bytes at the path, with no Content-MD5, the right one or a wrong one;
     * {@code cutAfter} at 0 or more ends the body after that many bytes (its full length is
     * still announced).
     */
    public static void serve(String path, byte[] body, int checksum, int cutAfter) {
        byte[] digest = md5(body);
        if (checksum == WRONG_CHECKSUM) digest[0] ^= 1;
        String header = checksum == NO_CHECKSUM ? null : Base64.getEncoder().encodeToString(digest);
        FILES.put(path, new Served(body, header, cutAfter, 0, 0));
    }

    /** Serves the path in one of the hostile ways (TRICKLE, ENDLESS, HUGE, SILENT). */
    public static void serveHostile(String path, int kind) {
        serveHostile(path, kind, 200);
    }

    /** As {@link #serveHostile(String, int)}, a trickle pausing {@code pauseMillis} between its bytes. */
    public static void serveHostile(String path, int kind, long pauseMillis) {
        FILES.put(path, new Served(new byte[0], null, -1, kind, pauseMillis));
    }

    /** The MD5 of the bytes in lower-case hex. */
    public static String md5Hex(byte[] body) {
        return HexFormat.of().formatHex(md5(body));
    }

    private static byte[] md5(byte[] body) {
        try {
            return MessageDigest.getInstance("MD5").digest(body);
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException(e);
        }
    }

    private static void answer(HttpExchange exchange) throws IOException {
        Served file = FILES.get(exchange.getRequestURI().getPath());
        if (file == null) {
            exchange.sendResponseHeaders(404, -1);
            exchange.close();
            return;
        }
        if (file.hostile() != 0) {
            answerHostile(exchange, file.hostile(), file.pauseMillis());
            return;
        }
        if (file.contentMd5() != null) exchange.getResponseHeaders().add("Content-MD5", file.contentMd5());
        exchange.sendResponseHeaders(200, file.body().length);
        try (OutputStream out = exchange.getResponseBody()) {
            out.write(file.body(), 0, file.cutAfter() < 0 ? file.body().length : file.cutAfter());
        } catch (IOException cutShort) {
            // the client saw the body end early, which is what a cut file is for
        }
        exchange.close();
    }

    // Each goes on until the client gives up (a write fails) or the server stops.
    private static void answerHostile(HttpExchange exchange, int kind, long pauseMillis) throws IOException {
        try {
            if (kind == SILENT) {
                Thread.sleep(120_000);
                return;
            }
            exchange.sendResponseHeaders(200, kind == HUGE ? 10_000_000_000L : 0);
            OutputStream out = exchange.getResponseBody();
            byte[] chunk = new byte[kind == ENDLESS ? 64 * 1024 : 1];
            java.util.Arrays.fill(chunk, (byte) 'x');
            for (int sent = 0; kind != HUGE || sent < 16; sent++) {
                out.write(chunk);
                out.flush();
                if (kind == TRICKLE) Thread.sleep(pauseMillis);
            }
            Thread.sleep(120_000);
        } catch (IOException | InterruptedException gone) {
            // the client hung up, as it should
        } finally {
            exchange.close();
        }
    }
}
