package kr.co.nuvolk.host;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * The downloads behind ZoGameContentProxy: each address is fetched on a download thread into
 * the cache folder ({@code <writable>/host/downloads/}), under a name derived from a hash of
 * the address, and its states go to the reporter the download was started with (the host
 * class passes one that posts them to the callback queue).
 *
 * <p>States (the second count is the announced size, 0 when unknown):
 * <ul>
 * <li>0 queued: accepted; reported at once.
 * <li>1 progress: bytes written so far; at most {@link #setReportsPerSecond} times a second.
 * <li>2 complete: the file is in place, verified; the count is its size.
 * <li>3 already cached: asked with the flag set and the file was there; nothing fetched.
 * <li>4 failed: the address could not be read or the file not written.
 * <li>5 cancelled.
 * <li>6 corrupt: what arrived differs from the announced size or Content-MD5; it was removed.
 * </ul>
 * 2 and 3 are success, 4 to 6 failure. A download that is refused at once (an address that
 * is not accepted, a target other than the cache) reports nothing and answers false.
 *
 * <p>Thread-safe.
 */
public final class ContentDownloads {
    public static final int STATE_QUEUED = 0;
    public static final int STATE_PROGRESS = 1;
    public static final int STATE_COMPLETE = 2;
    public static final int STATE_ALREADY_CACHED = 3;
    public static final int STATE_FAILED = 4;
    public static final int STATE_CANCELLED = 5;
    public static final int STATE_CORRUPT = 6;

    private static final String TAG = "ZoGameContentProxy";
    private static final int THREADS = 2;

    /** Where a download's states go: the host class that delivers them to the core. */
    public interface Reporter {
        void state(String url, long bytesDone, long announced, int state);
    }

    private static final class Job {
        final String url;
        final Reporter reporter;
        volatile boolean cancelled;
        volatile long done;
        volatile long announced;
        volatile ContentSource.Fetch fetch;

        Job(String url, Reporter reporter) {
            this.url = url;
            this.reporter = reporter;
        }
    }

    private final Path cache;
    private final ContentSource source;
    private final Map<String, Job> running = new ConcurrentHashMap<>();
    private final ExecutorService threads = Executors.newFixedThreadPool(THREADS, runnable -> {
        Thread thread = new Thread(runnable, "host-download");
        thread.setDaemon(true);
        return thread;
    });
    private volatile int reportsPerSecond = 4;

    ContentDownloads(Path cache, ContentSource source) {
        this.cache = cache;
        this.source = source;
    }

    /**
     * Starts fetching the address, its states going to {@code reporter}; false when it is
     * refused. An address already on its way keeps the reporter it was started with.
     */
    public boolean download(String url, String target, boolean keepCached, Reporter reporter) {
        if (target != null && !target.isEmpty()) {
            HostLog.warn(TAG, url + ": the target \"" + target + "\" is refused: the desktop host keeps downloads in its cache");
            return false;
        }
        try {
            source.check(url, false);
        } catch (IOException e) {
            HostLog.warn(TAG, "download refused: " + e.getMessage());
            return false;
        }
        Path file = fileOf(url);
        if (keepCached && Files.isRegularFile(file)) {
            long size = sizeOf(file);
            reporter.state(url, size, size, STATE_ALREADY_CACHED);
            return true;
        }
        Job job = new Job(url, reporter);
        if (running.putIfAbsent(url, job) != null) return true;   // on its way already
        reporter.state(url, 0, 0, STATE_QUEUED);
        threads.execute(() -> fetch(job));
        return true;
    }

    /** Stops the address's download; false when none runs. */
    public boolean cancel(String url) {
        Job job = url == null ? null : running.get(url);
        if (job == null) return false;
        job.cancelled = true;
        closeQuietly(job.fetch);   // wakes a read that waits for the network
        return true;
    }

    public boolean cancelAll() {
        running.keySet().forEach(this::cancel);
        return true;
    }

    /** Removes the address's cached file; false when there was none. */
    public boolean delete(String url) {
        if (url == null) return false;
        try {
            return Files.deleteIfExists(fileOf(url));
        } catch (IOException e) {
            HostLog.warn(TAG, "cannot delete the download of " + url + ": " + e.getMessage());
            return false;
        }
    }

    /** Where the address's file is (or would be) kept. */
    public Path fileOf(String url) {
        return cache.resolve(HostFiles.hashedName(url));
    }

    /** The announced size of a running download, else the cached file's size, else 0. */
    public long contentSize(String url) {
        Job job = url == null ? null : running.get(url);
        if (job != null) return job.announced;
        return url == null ? 0 : sizeOf(fileOf(url));
    }

    /** The bytes written so far by a running download, else the cached file's size, else 0. */
    public long downloadedSize(String url) {
        Job job = url == null ? null : running.get(url);
        if (job != null) return job.done;
        return url == null ? 0 : sizeOf(fileOf(url));
    }

    /** Progress reports a second, at most; 0 or less: none. */
    public void setReportsPerSecond(int count) {
        reportsPerSecond = count;
    }

    public long freeSpace() {
        try {
            Files.createDirectories(cache);
            return Files.getFileStore(cache).getUsableSpace();
        } catch (IOException e) {
            HostLog.warn(TAG, "cannot tell the free space of " + cache + ": " + e.getMessage());
            return 0;
        }
    }

    void shutDown() {
        cancelAll();
        threads.shutdownNow();
    }

    private void fetch(Job job) {
        Path file = fileOf(job.url);
        Path part = file.resolveSibling(file.getFileName() + ".part");
        int end;
        try {
            end = transfer(job, file, part);
        } catch (IOException e) {
            if (!job.cancelled) HostLog.warn(TAG, "download of " + job.url + " failed: " + e.getMessage());
            end = job.cancelled ? STATE_CANCELLED : STATE_FAILED;
        }
        if (end != STATE_COMPLETE) deleteQuietly(part);
        // Reported before the address is free again, so that a new download of it cannot
        // start between and have its tag ended by this report.
        job.reporter.state(job.url, job.done, job.announced, end);
        running.remove(job.url);
    }

    private int transfer(Job job, Path file, Path part) throws IOException {
        Files.createDirectories(cache);
        try (ContentSource.Fetch fetch = source.open(job.url, false, ContentSource.Budget.CATALOGUE)) {
            job.fetch = fetch;
            job.announced = Math.max(fetch.length, 0);
            if (job.announced > freeSpace()) throw new IOException(job.announced + " bytes do not fit in " + cache);
            MessageDigest md5 = HostFiles.newDigest("MD5");
            long lastReport = System.nanoTime();
            try (OutputStream out = Files.newOutputStream(part)) {
                byte[] buffer = new byte[64 * 1024];
                for (int n; !job.cancelled && (n = fetch.in.read(buffer)) > 0;) {
                    out.write(buffer, 0, n);
                    md5.update(buffer, 0, n);
                    job.done += n;
                    lastReport = reportProgress(job, lastReport);
                }
            }
            if (job.cancelled) return STATE_CANCELLED;
            if (fetch.length >= 0 && job.done != fetch.length) {
                HostLog.warn(TAG, job.url + ": " + job.done + " bytes arrived, " + fetch.length + " were announced");
                return STATE_CORRUPT;
            }
            String arrived = HostFiles.hex(md5.digest());
            if (fetch.announcedMd5 != null && !fetch.announcedMd5.equalsIgnoreCase(arrived)) {
                HostLog.warn(TAG, job.url + ": the checksum " + arrived + " is not the announced " + fetch.announcedMd5);
                return STATE_CORRUPT;
            }
        }
        HostFiles.moveReplacing(part, file);
        return STATE_COMPLETE;
    }

    private long reportProgress(Job job, long lastReport) {
        int perSecond = reportsPerSecond;
        long now = System.nanoTime();
        if (perSecond <= 0 || now - lastReport < 1_000_000_000L / perSecond) return lastReport;
        job.reporter.state(job.url, job.done, job.announced, STATE_PROGRESS);
        return now;
    }

    private static long sizeOf(Path file) {
        try {
            return Files.isRegularFile(file) ? Files.size(file) : 0;
        } catch (IOException e) {
            return 0;
        }
    }

    private static void deleteQuietly(Path file) {
        try {
            Files.deleteIfExists(file);
        } catch (IOException e) {
            HostLog.warn(TAG, "cannot remove " + file + ": " + e.getMessage());
        }
    }

    private static void closeQuietly(ContentSource.Fetch fetch) {
        if (fetch == null) return;
        try {
            fetch.close();
        } catch (IOException e) {
            // the download reports its own end
        }
    }
}
