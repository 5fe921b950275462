package kr.co.nuvolk.host;

import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.TimeUnit;

/**
 * A body whose every read waits at most the timeout, and never past the download's deadline: a
 * read that gets no byte in time closes the stream (for an HTTP body, that ends its exchange)
 * and fails with an IOException saying how long it waited. java.net.http bounds the connection
 * and the answer; this bounds the rest of a download. A read that began just before the deadline
 * would otherwise wait a whole timeout more for a server that trickles a byte now and then.
 */
final class StalledReads extends FilterInputStream {
    private static final ScheduledExecutorService WATCH = Executors.newSingleThreadScheduledExecutor(task -> {
        Thread thread = new Thread(task, "stalled-reads");
        thread.setDaemon(true);
        return thread;
    });

    private final long timeoutMillis;
    private final long deadlineNanos;
    private volatile boolean stalled;

    StalledReads(InputStream in, long timeoutMillis, long deadlineNanos) {
        super(in);
        this.timeoutMillis = timeoutMillis;
        this.deadlineNanos = deadlineNanos;
    }

    @Override
    public int read() throws IOException {
        byte[] one = new byte[1];
        int count = read(one, 0, 1);
        return count < 0 ? -1 : one[0] & 0xff;
    }

    @Override
    public int read(byte[] buffer, int offset, int length) throws IOException {
        long waitMillis = Math.max(1, Math.min(timeoutMillis, (deadlineNanos - System.nanoTime()) / 1_000_000L));
        ScheduledFuture<?> watch = WATCH.schedule(this::stall, waitMillis, TimeUnit.MILLISECONDS);
        try {
            int count = super.read(buffer, offset, length);
            if (stalled) throw new IOException("no bytes came within " + waitMillis + " ms");
            return count;
        } catch (IOException e) {
            if (stalled) throw new IOException("no bytes came within " + waitMillis + " ms", e);
            throw e;
        } finally {
            watch.cancel(false);
        }
    }

    private void stall() {
        stalled = true;
        try {
            in.close();
        } catch (IOException ignored) {
            // the read that waits fails either way
        }
    }
}
