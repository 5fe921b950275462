package kr.co.nuvolk.desktop;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import javax.imageio.ImageIO;
import kr.co.nuvolk.bridgetest.LocalContentServer;
import kr.co.nuvolk.host.Json;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The whole app (the desktop host headless, the JVM, the core, a real GL surface) against a
 * content server on 127.0.0.1 that this test starts and stops. For each kind of hostile answer:
 * a first launch against the good server applies a good list (a banner text and picture of
 * their own colours); a relaunch against the hostile server reaches the picture menu within the
 * patch cycle's bound plus the intro, its banner still the good one and the good list still
 * the applied one; a second relaunch with the server down reaches the menu too.
 *
 * <p>Memory: every launch runs under a real limit, an address space of 2 GB (prlimit --as), with
 * JVM options that keep its own reservations small; past the limit an allocation fails and the
 * launch ends with an error, which fails the test. The more-apps catalogue is not fetched on
 * the way from the intro to the menu, so no catalogue answer is part of these launches.
 *
 * <p>Each case is its own ctest test (desktop.HostileServer.NAME), so the kinds run side by side.
 */
class HostileServerTest {
    // Short, as settings can make it, so that a hostile launch takes seconds, not the default 10.
    private static final int CYCLE_SECONDS = 3;
    // The intro around the cycle: the cover's 2 s, a poll's 0.5 s, 1 s after the patch, the region and
    // the permissions; with room for a loaded machine's slower frames.
    private static final int INTRO_SECONDS = 6;
    private static final long ADDRESS_SPACE_LIMIT = 2L << 30;
    // The JVM's own reservations kept far under the limit: heap, code cache, class space, metaspace.
    private static final List<String> SMALL_JVM = List.of("-Xmx256m", "-XX:+UseSerialGC", "-XX:ReservedCodeCacheSize=64m",
            "-XX:CompressedClassSpaceSize=64m", "-XX:MaxMetaspaceSize=128m");

    private static final String GOOD_TEXT = "Hostile-proof gift";
    private static final int BANNER_RGB = 0x0A3CF0;   // the good banner picture's colour
    private static final int TEXT_RGB = 0x00FF00;     // the good banner text's colour (banner_item_1_textcolor)
    // A trickle's byte a few seconds apart, a little less often than the cycle: never silent long
    // enough for a read's own timeout, and a read begins just before the cycle's deadline.
    private static final long TRICKLE_PAUSE_MILLIS = 2_900;

    @TempDir
    Path scratch;
    private Path files;
    private int port;
    private byte[] goodList;
    private byte[] goodBanner;

    @BeforeEach
    void startGoodServerAndLaunchOnce() throws Exception {
        port = LocalContentServer.start();
        goodBanner = png(BANNER_RGB);
        goodList = list(GOOD_TEXT, fileEntry("banner.png", goodBanner.length, LocalContentServer.md5Hex(goodBanner)))
                .getBytes(StandardCharsets.UTF_8);
        LocalContentServer.serve("/listconfig.json", goodList, LocalContentServer.NO_CHECKSUM, -1);
        LocalContentServer.serve("/banner.png", goodBanner, LocalContentServer.NO_CHECKSUM, -1);
        files = Files.createDirectories(scratch.resolve("files"));
        Files.writeString(files.resolve("host-settings.json"), "{\"content\": {\"server\": \"http://127.0.0.1:" + port
                + "/\", \"patchCycleSeconds\": " + CYCLE_SECONDS + "}}");
        reachesTheMenuWithTheGoodBanner("the first launch, against the good server");
    }

    @AfterEach
    void stopServer() {
        LocalContentServer.stop();
    }

    @Test
    void tricklingList() throws Exception {
        LocalContentServer.serveHostile("/listconfig.json", LocalContentServer.TRICKLE, TRICKLE_PAUSE_MILLIS);
        relaunchesKeepTheGoodList("a list trickling a byte every 2.9 s");
    }

    @Test
    void endlessList() throws Exception {
        LocalContentServer.serveHostile("/listconfig.json", LocalContentServer.ENDLESS);
        relaunchesKeepTheGoodList("a list without a length that never ends");
    }

    @Test
    void listAnnouncingTenGigabytes() throws Exception {
        LocalContentServer.serveHostile("/listconfig.json", LocalContentServer.HUGE);
        relaunchesKeepTheGoodList("a list announcing 10 GB");
    }

    @Test
    void silentServer() throws Exception {
        LocalContentServer.serveHostile("/listconfig.json", LocalContentServer.SILENT);
        relaunchesKeepTheGoodList("a server that takes the request and never answers");
    }

    @Test
    void listCutOffBeforeItsLength() throws Exception {
        byte[] newer = list("A newer gift", "").getBytes(StandardCharsets.UTF_8);
        LocalContentServer.serve("/listconfig.json", newer, LocalContentServer.NO_CHECKSUM, newer.length / 2);
        relaunchesKeepTheGoodList("a list cut off halfway through its Content-Length");
    }

    @Test
    void listWithAFiftyMillionCharacterBannerText() throws Exception {
        byte[] huge = list("x".repeat(50_000_000), "").getBytes(StandardCharsets.UTF_8);
        LocalContentServer.serve("/listconfig.json", huge, LocalContentServer.NO_CHECKSUM, -1);
        relaunchesKeepTheGoodList("a list whose banner_item_1_text has 50,000,000 characters");
    }

    @Test
    void endlessBannerPicture() throws Exception {
        // The list is good and names a new version of the banner, whose answer never ends: the list
        // applies (its text is the good one), the picture of the last good version stays.
        byte[] newer = list(GOOD_TEXT, fileEntry("banner.png", 4 << 20, "0123456789abcdef0123456789abcdef"))
                .getBytes(StandardCharsets.UTF_8);
        LocalContentServer.serve("/listconfig.json", newer, LocalContentServer.NO_CHECKSUM, -1);
        LocalContentServer.serveHostile("/banner.png", LocalContentServer.ENDLESS);
        relaunch("an endless banner picture");
        assertEquals(new String(newer, StandardCharsets.UTF_8), appliedList(), "the good list naming the new picture applies");
        relaunchWithTheServerDown(newer);
    }

    private void relaunchesKeepTheGoodList(String hostile) throws Exception {
        relaunch(hostile);
        assertEquals(new String(goodList, StandardCharsets.UTF_8), appliedList(), "the applied list after " + hostile);
        relaunchWithTheServerDown(goodList);
    }

    private void relaunch(String hostile) throws Exception {
        long start = System.nanoTime();
        reachesTheMenuWithTheGoodBanner("the relaunch against " + hostile);
        System.out.printf("%s: the menu showed and the host ended %.1f s after the launch%n", hostile,
                (System.nanoTime() - start) / 1e9);
    }

    private void relaunchWithTheServerDown(byte[] applied) throws Exception {
        LocalContentServer.stop();
        reachesTheMenuWithTheGoodBanner("the relaunch with the server down");
        assertEquals(new String(applied, StandardCharsets.UTF_8), appliedList(), "the applied list with the server down");
    }

    // One launch of the whole app in its own process: the script waits in real time for the picture
    // menu (the cycle's bound plus the intro), screenshots it a second later, and the app ends.
    private void reachesTheMenuWithTheGoodBanner(String launch) throws Exception {
        Path out = Files.createTempDirectory(scratch, "out");
        Path script = scratch.resolve("menu.play");
        Files.writeString(script, "wait-for tag:menu_1 " + (CYCLE_SECONDS + INTRO_SECONDS) + "s\n"
                + "expect tag:menu_101\nwait 1s\nscreenshot menu\n");
        List<String> command = new ArrayList<>(List.of("prlimit", "--as=" + ADDRESS_SPACE_LIMIT, "--"));
        command.addAll(HostChecks.javaWithThisClassPath(SMALL_JVM, "kr.co.nuvolk.desktop.DesktopHost", "--headless",
                "--files", files.toString(), "--script", script.toString(), "--out", out.toString()));
        Path said = out.resolve("host.log");
        ProcessBuilder builder = new ProcessBuilder(command).redirectErrorStream(true).redirectOutput(said.toFile());
        builder.environment().put("MALLOC_ARENA_MAX", "2");   // glibc's per-thread arenas each reserve 64 MB
        builder.environment().put("LP_NUM_THREADS", "2");     // llvmpipe's renderer threads, as bench/ measures with
        Process host = builder.start();
        boolean ended = host.waitFor(CYCLE_SECONDS + INTRO_SECONDS + 60, TimeUnit.SECONDS);
        if (!ended) host.destroyForcibly().waitFor();
        String log = Files.readString(said);
        assertTrue(ended, launch + ": the host ended after its script\n" + log);
        assertEquals(DesktopHost.EXIT_OK, host.exitValue(), launch + ": the exit code\n" + log);
        BufferedImage menu = ImageIO.read(out.resolve("menu.png").toFile());
        // The text's thin strokes blend into the bubble's white: its colour is looked for more loosely.
        int banner = pixelsNear(menu, BANNER_RGB, 12), text = pixelsNear(menu, TEXT_RGB, 60);
        System.out.println(launch + ": " + banner + " pixels of the banner picture's colour, " + text + " of its text's");
        assertTrue(banner > 500, launch + ": the good banner picture shows in " + out);
        assertTrue(text > 100, launch + ": the good banner text shows in " + out);
    }

    private String appliedList() throws IOException {
        return Files.readString(files.resolve("host/patch/listconfig.json"));
    }

    // A list configuration with a banner text in TEXT_RGB and, when given, a banner picture entry.
    private static String list(String text, String pictureEntry) {
        return "{\"config\": [{\"k\": \"banner_item_1_text\", \"v\": " + Json.write(text) + "}, "
                + "{\"k\": \"banner_item_1_textcolor\", \"v\": \"#" + String.format("%06x", TEXT_RGB) + "\"}"
                + (pictureEntry.isEmpty() ? "" : ", " + pictureEntry) + "]}";
    }

    private static String fileEntry(String url, long size, String md5) {
        String object = "{\"url\": \"" + url + "\", \"size\": " + size + ", \"checksum\": \"" + md5 + "\"}";
        return "{\"k\": \"banner_item_1_img\", \"vt\": \"file\", \"v\": " + Json.write(object) + "}";
    }

    // A banner picture of one colour, the size of the shipped one's panel.
    private static byte[] png(int rgb) throws IOException {
        BufferedImage image = new BufferedImage(300, 160, BufferedImage.TYPE_INT_RGB);
        for (int y = 0; y < image.getHeight(); y++)
            for (int x = 0; x < image.getWidth(); x++) image.setRGB(x, y, rgb);
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        ImageIO.write(image, "png", bytes);
        return bytes.toByteArray();
    }

    // The pixels within `tolerance` of the colour in each channel (none of the menu's own pixels is
    // near either colour: a menu without the good list has none).
    private static int pixelsNear(BufferedImage image, int rgb, int tolerance) {
        int count = 0;
        for (int y = 0; y < image.getHeight(); y++)
            for (int x = 0; x < image.getWidth(); x++) {
                int pixel = image.getRGB(x, y);
                boolean near = true;
                for (int shift = 0; shift <= 16; shift += 8)
                    near &= Math.abs((pixel >> shift & 0xFF) - (rgb >> shift & 0xFF)) <= tolerance;
                if (near) count++;
            }
        return count;
    }
}
