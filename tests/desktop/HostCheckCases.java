package kr.co.nuvolk.desktop;

import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.Test;

/**
 * The desktop host's checks ({@link HostChecks}) as JUnit test cases, one a process: ctest runs
 * each case by itself (the core keeps its application object to the end of the process).
 * The source tree is the system property colouring.source.
 */
class HostCheckCases {
    @Test
    void scriptCommandsBecomeTouchesAndFrames() throws Exception {
        holds("script-steps");
    }

    @Test
    void theIntroCoverRunsFirst() throws Exception {
        holds("intro-cover");
    }

    @Test
    void environmentKeysAreStored() throws Exception {
        holds("environment");
    }

    @Test
    void framesBelow1536PixelsUseTheLanguageFolderOnly() throws Exception {
        holds("folders", "864x1535", "ko-KR", "res-ko:1");
    }

    @Test
    void framesOf1536PixelsUseTheHighResolutionFolders() throws Exception {
        holds("folders", "864x1536", "ko-KR", "res-ko-ipadhd:2", "res-ko:1", "res-ipadhd:2");
    }

    @Test
    void googleBuildIsStoreType2() throws Exception {
        holds("store-type", "colouringbook_google_kr", "2");
    }

    @Test
    void googleIsFoundBeforeAmazon() throws Exception {
        holds("store-type", "colouringbook_amazon_google", "2");
    }

    @Test
    void secondNativeInitKeepsTheAppShell() throws Exception {
        holds("second-init");
    }

    @Test
    void lostSurfaceRedrawsTheSamePicture() throws Exception {
        holds("lost-surface-redraw");
    }

    @Test
    void theWaitForKeptWorkAnswersAtOnceWithNothingQueued() throws Exception {
        holds("kept-work-wait");
    }

    @Test
    void scriptPositionsNamingNodesBecomeTouchesAlongTheirTargets() throws Exception {
        holds("tag-steps");
    }

    @Test
    void scriptsFindTaggedNodesAndStopAtAMissingOne() throws Exception {
        holds("tag-touches");
    }

    @Test
    void badScriptsNameFileAndLine() throws Exception {
        holds("bad-scripts");
    }

    @Test
    void theAppPatchesAsItStartsInTheDeviceLanguage() throws Exception {
        holds("patch-at-start");
    }

    @Test
    void theHostsClockFollowsAScript() throws Exception {
        holds("script-clock");
    }

    @Test
    void messageBoxesWaitForTheScriptAndShowInScreenshots() throws Exception {
        holds("message-box");
    }

    @Test
    void toastsAreExpectedAndShowInScreenshots() throws Exception {
        holds("toast");
    }

    @Test
    void sampleScriptPlays() throws Exception {
        holds("sample", source("assets/play/sample.play"));
    }

    @Test
    void canvasScriptKeepsThePictureAcrossALostSurface() throws Exception {
        holds("canvas-script", source("assets/play/canvas.play"));
    }

    @Test
    void colouringScriptSavesToTheAlbumSharesAndGoesHome() throws Exception {
        holds("colouring-script", source("assets/play/colouring.play"));
    }

    @Test
    void moreAppsShowOverTheRunningSceneUntilClosed() throws Exception {
        holds("moreapps", source("assets/play/moreapps.play"));
    }

    @Test
    void noWayOutReachesTheHostBehindACancelledGrownUpsGate() throws Exception {
        holds("ways-out-cancelled");
    }

    @Test
    void everyWayOutReachesTheHostOnceItsGrownUpsGateIsPassed() throws Exception {
        holds("ways-out-passed");
    }

    @Test
    void statsFileHasAFrameLineEachAndMatchingSummaries() throws Exception {
        holds("stats");
    }

    @Test
    void badStatsPathIsAUsageErrorNamingIt() throws Exception {
        holds("bad-stats");
    }

    @Test
    void hostileFilesLeaveTheAppStartingAndNothingLost() throws Exception {
        holds("hostile-files");
    }

    @Test
    void killedWhileKeepingLeavesAWholePictureAndTouchesNothingElse() throws Exception {
        holds("kill-while-keeping");
    }

    @Test
    void aNewSurfaceSizeLaysTheRunningScreenOut() throws Exception {
        holds("headless-resize");
    }

    @Test
    void windowShowsTheApp() throws Exception {
        holds("window");
    }

    @Test
    void windowFitsTheScreenFollowsResizesScrollsAndKeepsRunningUnfocused() throws Exception {
        holds("desktop-window");
    }

    private static String source(String file) {
        return Path.of(System.getProperty("colouring.source", ".")).resolve(file).toString();
    }

    private static void holds(String... check) throws Exception {
        List<String> failures = HostChecks.check(check);
        assertTrue(failures.isEmpty(), () -> String.join("\n", failures));
    }

    @Test
    void everyStartScreenOpensNamedInTheTitle() throws Exception {
        holds("preview-screens");
    }

    @Test
    void aStartScreenTheAppCannotShowIsAUsageErrorNamingTheOption() throws Exception {
        holds("preview-refused");
    }

    @Test
    void aWatchedSourceReloadsTheScreenAndABrokenOneKeepsIt() throws Exception {
        holds("watch");
    }
}
