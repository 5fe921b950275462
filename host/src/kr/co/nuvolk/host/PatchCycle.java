package kr.co.nuvolk.host;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutionException;

/**
 * The content patcher behind ZoGamePatcher.
 *
 * <p>A cycle, on its own thread: on the first cycle ever report the first install; read the
 * list configuration ({@code listconfig.json} on the content server); ask the core which
 * files to fetch (the list configuration goes to onCheckToBeUpdatedFile on the engine
 * thread, the answer is a JSON array of file objects {"url", "size", "checksum"}); fetch each
 * file that is not applied yet, verifying its size and MD5 checksum, and report the progress
 * after each (files done, files in all); keep the list configuration; report completion. A
 * list configuration that cannot be read completes the cycle with the one applied before. A
 * file that fails its check is not applied (an older version of it stays).
 *
 * <p>State, in {@code <writable>/host/patch/}: {@code listconfig.json} (the applied list
 * configuration), {@code applied.json} (address → file, size, checksum), {@code files/}
 * (names derived from a hash of the address) and {@code installed} (the first install was
 * reported).
 *
 * <p>Thread-safe.
 */
public final class PatchCycle {
    private static final String TAG = "ZoGamePatcher";
    public static final String LIST_CONFIG_NAME = "listconfig.json";

    /** What a cycle tells the core; {@code checkToBeUpdated} answers on the engine thread. */
    public interface Reporter {
        CompletableFuture<String> checkToBeUpdated(String listConfig);
        void downloadStatus(int done, int total);
        void patchComplete();
        void firstTimeAppInstall();
    }

    private record Applied(String file, long size, String checksum) {}

    private final Path folder;
    private final Path listFile;
    private final Path appliedFile;
    private final Path installedMarker;   // there once the first install was reported
    private final Path files;
    private final ContentSource source;
    private final long cycleMillis;
    private final Map<String, Applied> applied = new LinkedHashMap<>();
    private Thread worker;

    // A whole cycle, list and files, ends within `cycleMillis` whatever the server does: the
    // intro never waits longer for it.
    PatchCycle(Path folder, ContentSource source, long cycleMillis) {
        this.folder = folder;
        this.cycleMillis = cycleMillis;
        this.listFile = folder.resolve(LIST_CONFIG_NAME);
        this.appliedFile = folder.resolve("applied.json");
        this.installedMarker = folder.resolve("installed");
        this.files = folder.resolve("files");
        this.source = source;
        loadApplied();
    }

    /**
     * Starts a cycle that tells the core through {@code reporter}; while one runs, a second
     * start joins it (and the running cycle keeps its reporter).
     */
    public synchronized void start(String cmsId, String marketId, Reporter reporter) {
        if (worker != null && worker.isAlive()) {
            HostLog.info(TAG, "a patch cycle is running already; initPatcher(" + cmsId + ", " + marketId + ") joins it");
            return;
        }
        worker = new Thread(() -> runCycle(reporter), "host-patcher");
        worker.setDaemon(true);
        worker.start();
    }

    /** The applied list configuration; "" before the first completed cycle. */
    public String listConfig() {
        try {
            return Files.readString(listFile, StandardCharsets.UTF_8);
        } catch (NoSuchFileException e) {
            return "";
        } catch (IOException e) {
            HostLog.warn(TAG, "cannot read " + listFile + ": " + e.getMessage());
            return "";
        }
    }

    /** The local file of an applied address, or "" when it has none. */
    public synchronized String patchFilePath(String url) {
        Applied entry = url == null ? null : applied.get(url);
        if (entry == null) return "";
        Path file = files.resolve(entry.file());
        return Files.isRegularFile(file) ? file.toString() : "";
    }

    void shutDown() {
        Thread running;
        synchronized (this) {
            running = worker;
        }
        if (running != null) running.interrupt();
    }

    private void runCycle(Reporter reporter) {
        reportFirstInstallOnce(reporter);
        final long deadline = System.nanoTime() + cycleMillis * 1_000_000L;
        String list;
        try {
            list = source.readText(LIST_CONFIG_NAME, true, ContentSource.Budget.LIST, deadline);
        } catch (IOException e) {
            HostLog.warn(TAG, "the list configuration cannot be read (" + e.getMessage()
                    + "); the cycle completes with the one applied before");
            reporter.patchComplete();
            return;
        }
        List<Map<String, Object>> wanted;
        try {
            wanted = filesNamed(reporter.checkToBeUpdated(list).get());
        } catch (InterruptedException e) {
            return;   // the host is shutting down
        } catch (ExecutionException e) {
            HostLog.warn(TAG, "the core did not answer which files to fetch (" + e.getCause() + "); fetching none");
            wanted = List.of();
        }
        for (int i = 0; i < wanted.size(); i++) {
            if (Thread.currentThread().isInterrupted()) return;
            if (System.nanoTime() > deadline) {
                HostLog.warn(TAG, (wanted.size() - i) + " patch file(s) are left for the next cycle: the cycle took its "
                        + cycleMillis + " ms");
                break;
            }
            fetchFile(wanted.get(i), deadline);
            reporter.downloadStatus(i + 1, wanted.size());
        }
        try {
            HostFiles.writeAtomically(listFile, list);
            saveApplied();
        } catch (IOException e) {
            HostLog.warn(TAG, "cannot keep the patch in " + folder + ": " + e.getMessage());
        }
        reporter.patchComplete();
    }

    private void reportFirstInstallOnce(Reporter reporter) {
        if (Files.exists(installedMarker)) return;
        try {
            HostFiles.writeAtomically(installedMarker, "");
        } catch (IOException e) {
            HostLog.warn(TAG, "cannot write " + installedMarker + " (" + e.getMessage() + "); the first install may be reported again");
        }
        reporter.firstTimeAppInstall();
    }

    // The file objects of the core's answer; what is not one is reported and left out.
    private static List<Map<String, Object>> filesNamed(String answer) {
        List<Map<String, Object>> wanted = new ArrayList<>();
        if (answer == null || answer.isBlank()) return wanted;
        try {
            for (Object element : Json.array(Json.parse(answer), "the answer")) {
                if (element instanceof Map<?, ?> && Json.object(element, "a file").get("url") instanceof String url && !url.isEmpty())
                    wanted.add(Json.object(element, "a file"));
                else
                    HostLog.warn(TAG, "the answer names a file without a \"url\": " + Json.write(element));
            }
        } catch (Json.JsonError e) {
            HostLog.warn(TAG, "the answer of which files to fetch is not a JSON array (" + e.getMessage() + "); fetching none");
        }
        return wanted;
    }

    private void fetchFile(Map<String, Object> wanted, long deadline) {
        String url = (String) wanted.get("url");
        Long size = wanted.get("size") instanceof Number n ? n.longValue() : null;
        String checksum = wanted.get("checksum") instanceof String s ? s.trim().toLowerCase(java.util.Locale.ROOT) : "";
        if (isApplied(url, size, checksum)) return;
        String name = HostFiles.hashedName(url);
        Path part = files.resolve(name + ".part");
        try {
            Files.createDirectories(files);
            String problem = download(url, part, size, checksum, deadline);
            if (problem != null) {
                HostLog.warn(TAG, "patch file " + url + ": " + problem + "; it is not applied");
                Files.deleteIfExists(part);
                return;
            }
            HostFiles.moveReplacing(part, files.resolve(name));
            synchronized (this) {
                applied.put(url, new Applied(name, Files.size(files.resolve(name)), checksum));
            }
        } catch (IOException e) {
            HostLog.warn(TAG, "patch file " + url + " cannot be fetched: " + e.getMessage());
            try {
                Files.deleteIfExists(part);
            } catch (IOException ignored) {
                // the next cycle writes over it
            }
        }
    }

    // Null when the file arrived whole and right; else what is wrong with it.
    // A file the list gives a size may have no more bytes than that: one that goes on is stopped there.
    private String download(String url, Path part, Long size, String checksum, long deadline) throws IOException {
        MessageDigest md5 = HostFiles.newDigest("MD5");
        long written = 0;
        ContentSource.Budget budget = ContentSource.Budget.PATCH_FILE;
        if (size != null && size >= 0 && size < budget.maxBytes())
            budget = new ContentSource.Budget("patch file of " + size + " bytes", size, budget.maxMillis());
        try (ContentSource.Fetch fetch = source.open(url, true, budget, deadline);
                OutputStream out = Files.newOutputStream(part)) {
            byte[] buffer = new byte[64 * 1024];
            for (int n; (n = fetch.in.read(buffer)) > 0;) {
                if (Thread.currentThread().isInterrupted()) throw new IOException("the host is shutting down");
                out.write(buffer, 0, n);
                md5.update(buffer, 0, n);
                written += n;
            }
        }
        if (size != null && written != size) return written + " bytes arrived, the list says " + size;
        String arrived = HostFiles.hex(md5.digest());
        if (!checksum.isEmpty() && !checksum.equals(arrived)) return "its checksum is " + arrived + ", the list says " + checksum;
        return null;
    }

    private synchronized boolean isApplied(String url, Long size, String checksum) {
        Applied entry = applied.get(url);
        if (entry == null || !Files.isRegularFile(files.resolve(entry.file()))) return false;
        return (size == null || size == entry.size()) && (checksum.isEmpty() || checksum.equals(entry.checksum()));
    }

    private synchronized void saveApplied() throws IOException {
        Map<String, Object> stored = new LinkedHashMap<>();
        applied.forEach((url, entry) -> stored.put(url, Map.of("file", entry.file(), "size", entry.size(),
                "checksum", entry.checksum())));
        Map<String, Object> root = new LinkedHashMap<>();
        root.put("format", 1);
        root.put("files", stored);
        HostFiles.writeAtomically(appliedFile, Json.write(root));
    }

    private void loadApplied() {
        String text;
        try {
            text = Files.readString(appliedFile, StandardCharsets.UTF_8);
        } catch (NoSuchFileException e) {
            return;
        } catch (IOException e) {
            HostLog.warn(TAG, "cannot read " + appliedFile + ": " + e.getMessage() + "; every file is fetched again");
            return;
        }
        try {
            Map<String, Object> root = Json.object(Json.parse(text), "the patch index");
            for (Map.Entry<String, Object> member : Json.object(root.get("files"), "\"files\"").entrySet()) {
                Map<String, Object> entry = Json.object(member.getValue(), "an entry");
                if (!(entry.get("file") instanceof String file) || !file.equals(HostFiles.hashedName(member.getKey()))
                        || !(entry.get("size") instanceof Long size) || !(entry.get("checksum") instanceof String sum))
                    throw new Json.JsonError("the entry of " + member.getKey() + " is not a patch file");
                applied.put(member.getKey(), new Applied(file, size, sum));
            }
        } catch (Json.JsonError e) {
            applied.clear();
            try {
                Path aside = HostFiles.moveAside(appliedFile);
                HostLog.warn(TAG, appliedFile + " is damaged (" + e.getMessage() + "); moved to " + aside
                        + "; every file is fetched again");
            } catch (IOException moveFailed) {
                HostLog.warn(TAG, appliedFile + " is damaged (" + e.getMessage() + "); every file is fetched again");
            }
        }
    }
}
