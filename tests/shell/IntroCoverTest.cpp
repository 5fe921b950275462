// The intro cover against the desktop host in a real JVM, drawing headless
// with the content pack: the cover and movie each screen shape gets, the
// movie cut short by the background, the waits up to the picture menu, and
// the back key.
#include <gtest/gtest.h>

#include <string>

#include "JvmTestSupport.h"
#include "bridge/HostClientProxy.h"
#include "content/MainScene.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "shell/AppShell.h"
#include "shell/IntroCoverScene.h"
#include "support/GLTestEnvironment.h"

using namespace engine;
using bridgetest::Lines;
using bridgetest::recordedCalls;

namespace {
constexpr float kFrame = 1.0f / 60;

class IntroCover : public bridgetest::HostFixture {
protected:
    void SetUp() override {
        REQUIRE_GL();
        HostFixture::SetUp();
        FileUtils::shared().setSearchPaths({CONTENT_PACK_DIR});
        Director& director = Director::shared();
        director.setDesignResolutionSize(0, 0, ResolutionPolicy::None);
        director.setProjection2D();
        director.runWithScene(Scene::create());
        step(1);
        bridgetest::tell("ZoGameUtils.timeFrom1970", "1000");
        bridgetest::tell("ZoGamePatcher.initPatcher", "");   // recorded only: a cycle completes when a test says so
    }
    void TearDown() override {
        Director& director = Director::shared();
        director.end();
        director.mainLoop(kFrame);
        FileUtils::shared().setSearchPaths({""});
    }
    // Frames pass, with the host's call-backs delivered before each, as the host's loop does.
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            bridgetest::drainCallbacks();
            testsupport::stepFrame();
        }
    }
    // The intro as the running scene, on the stage; its movie keeps playing when `movieEnds` is false.
    static IntroCoverScene* enter(bool movieEnds) {
        if (!movieEnds) bridgetest::tell("MoviePlayerProxy.play", "");   // recorded only: no report comes
        IntroCoverScene* intro = IntroCoverScene::create();
        Director::shared().replaceScene(intro);
        step(3);
        return intro;
    }
    static size_t toasts() { return recordedCalls("HostClientProxy.onMessageFromClient(\"toast\"").size(); }

    AppShell m_shell;   // the running application: the patch cycle's owner
};
}   // namespace

TEST(IntroCoverChoice, TheCoverIsTheNearestShapeAndTheMovieFollowsTheHeight) {
    struct Case {
        Size window;
        const char* cover;
        const char* movie;
    } cases[] = {
        {{768, 1365.3f}, "intro_cover/640x1136.ccbi", "intro_cover/intro_9_16.mp4"},   // 1080 x 1920
        {{768, 1664}, "intro_cover/640x1136.ccbi", "intro_cover/intro_9_19.mp4"},      // 1080 x 2340
        {{768, 1024}, "intro_cover/768x1024.ccbi", "intro_cover/intro_9_16.mp4"},      // 1536 x 2048
        {{768, 1152}, "intro_cover/640x960.ccbi", "intro_cover/intro_9_16.mp4"},       // 2 : 3
        {{768, 1366.5f}, "intro_cover/640x1136.ccbi", "intro_cover/intro_9_19.mp4"},   // just above 16 : 9
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(IntroCoverScene::coverFor(c.window).layout, c.cover) << c.window.height;
        EXPECT_EQ(IntroCoverScene::movieFor(c.window), c.movie) << c.window.height;
    }
}

TEST_F(IntroCover, TheMovieFromItsFolderOnThenOnItsErrorTheCoverAndTheFirstPatch) {
    IntroCoverScene* intro = enter(true);
    EXPECT_EQ(recordedCalls("MoviePlayerProxy.").front(), "MoviePlayerProxy.setViewMode(4)");
    EXPECT_EQ(recordedCalls("MoviePlayerProxy.loadMovie"),
              (Lines{R"(MoviePlayerProxy.loadMovie("intro_cover/intro_9_16.mp4"))"}))
        << "the pack has no movie: the path stays relative, the player reports an error";
    EXPECT_FALSE(intro->isMoviePlaying());
    EXPECT_EQ(intro->getChildrenCount(), 2u) << "the black layer and the cover";
    EXPECT_EQ(recordedCalls("ZoGamePatcher.initPatcher").size(), 1u);
}

TEST_F(IntroCover, ComingBackFromTheBackgroundDuringTheMovieShowsTheCoverAtOnce) {
    IntroCoverScene* intro = enter(false);
    ASSERT_TRUE(intro->isMoviePlaying());
    EXPECT_EQ(intro->getChildrenCount(), 0u);
    NotificationCenter::shared().postNotification("come_to_foreground");
    EXPECT_FALSE(intro->isMoviePlaying());
    EXPECT_EQ(intro->getChildrenCount(), 2u);
    EXPECT_EQ(recordedCalls("MoviePlayerProxy.endMoviePlayer").size(), 1u);
    EXPECT_EQ(MoviePlayerProxy::sharedInstance()->getHandler(), nullptr);
    NotificationCenter::shared().postNotification("come_to_foreground");
    EXPECT_EQ(intro->getChildrenCount(), 2u) << "one cover";
}

TEST_F(IntroCover, ThePatchTheRegionAndThePermissionsOpenThePictureMenuOnce) {
    IntroCoverScene* intro = enter(true);
    step(150);   // 2 s of cover and more: the patch has not completed, so the loading popup polls
    EXPECT_EQ(Director::shared().getRunningScene(), intro);
    EXPECT_TRUE(intro->isRegionReceived());
    EXPECT_EQ(recordedCalls("HostClientProxy.onMessageFromClient(\"check_permission\""), Lines{});

    m_shell.onZoPatcherPatchComplete();
    step(30);   // the next poll comes within 0.5 s, then 1 s passes
    EXPECT_EQ(recordedCalls("HostClientProxy.onMessageFromClient(\"check_permission\"").size(), 0u);
    step(70);
    EXPECT_EQ(recordedCalls("HostClientProxy.onMessageFromClient(\"check_permission\"").size(), 1u);
    step(2);
    auto* menu = dynamic_cast<MainScene*>(Director::shared().getRunningScene());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getSource(), "intro");
    EXPECT_EQ(HostClientProxy::sharedInstance()->getHandler(), nullptr) << "the cover stopped listening as it left";

    IntroCoverScene::checkPermission();   // the host answers "SUCCESS_ALL" again
    step(2);
    EXPECT_EQ(Director::shared().getRunningScene(), menu);
}

TEST_F(IntroCover, APermissionRefusedLeavesTheCoverWaiting) {
    IntroCoverScene* intro = enter(true);
    intro->onHostClientProxy_OnMessageFromHost("CHECK_PERMISSION", "DENIED");
    step(2);
    EXPECT_EQ(Director::shared().getRunningScene(), intro);
    intro->onHostClientProxy_OnMessageFromHost("Check_Permission", "success_all");
    step(2);
    EXPECT_NE(dynamic_cast<MainScene*>(Director::shared().getRunningScene()), nullptr);
}

TEST_F(IntroCover, BackDuringTheMovieLeavesAtOnceOnTheCoverTheFirstOnlyToasts) {
    IntroCoverScene* playing = enter(false);
    playing->keyBackClicked();
    step(1);
    EXPECT_TRUE(Director::shared().isEnded());
    EXPECT_EQ(toasts(), 0u);
}

TEST_F(IntroCover, OnTheCoverTwoBackPressesWithinTwoSecondsLeave) {
    IntroCoverScene* intro = enter(true);
    intro->keyBackClicked();
    step(1);
    EXPECT_EQ(toasts(), 1u);
    EXPECT_FALSE(Director::shared().isEnded());
    bridgetest::tell("ZoGameUtils.timeFrom1970", "1001.5");
    intro->keyBackClicked();
    step(1);
    EXPECT_TRUE(Director::shared().isEnded());
    EXPECT_EQ(toasts(), 1u);
}
