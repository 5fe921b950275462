// A change of scene that has the incoming scene's images decoded on the texture cache's
// worker first, on the 64 x 64 test surface, with a scene kind of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/actions/InstantActions.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "framework/VelaScene.h"
#include "scenebase/SceneChange.h"
#include "scenebase/SceneRegistry.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;
constexpr auto kTestKind = static_cast<SceneKind>(77);
constexpr double kLongestTestSeconds = 5;

// What the test kind's maker saw when the registry asked it for the scene.
struct Making {
    int times = 0;
    std::vector<bool> cached;   // each listed image, by the time the scene was made
    bool fail = false;          // the maker answers null
};
Making g_making;
std::vector<std::string> g_listed;   // the images the test kind's lister names

const bool g_bRegistered = SceneRegistry::registerScene(
    kTestKind,
    [](const std::string&) -> VelaScene* {
        ++g_making.times;
        g_making.cached.clear();
        for (const std::string& image : g_listed)
            g_making.cached.push_back(TextureCache::shared().textureForKey(image) != nullptr);
        return g_making.fail ? nullptr : createInitialised<VelaScene>();
    },
    [](const std::string&) { return g_listed; });

class SceneChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        FileUtils::shared().setSearchPaths({m_dir.path()});
        for (const char* name : {"a.png", "b.png", "c.png"})
            testsupport::makeImage(32, 32, std::vector<Color4B>(32 * 32, Color4B{0, 128, 255, 255}))
                ->saveToFile(m_dir.file(name));
        m_dir.write("broken.png", "not a picture at all");
        g_making = Making();
        m_pRunning = createInitialised<VelaScene>();
        Director::shared().runWithScene(m_pRunning);
        Director::shared().mainLoop(kFrame);
    }
    void TearDown() override {
        finishChange(kFrame);
        Director& director = Director::shared();
        director.end();
        director.mainLoop(kFrame);
        TextureCache::shared().removeAllTextures();
        FileUtils::shared().setSearchPaths({""});
    }
    // Frames of `dt` until the change is made (at most a few seconds): the seconds it took.
    static double finishChange(float dt) {
        const auto start = std::chrono::steady_clock::now();
        auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
        while (SceneChange::isWaiting() && seconds() < kLongestTestSeconds) {
            Director::shared().mainLoop(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return seconds();
    }

    testsupport::TempDir m_dir;
    VelaScene* m_pRunning = nullptr;   // the scene running when the change is asked
};
}   // namespace

TEST_F(SceneChangeTest, TheIncomingImagesAreDecodedOffTheEngineThreadBeforeTheSceneIsMade) {
    g_listed = {"a.png", "b.png", "c.png"};
    ASSERT_TRUE(SceneChange::start(kTestKind, "", 0.2f));
    // Asked, not loaded in the call: the engine thread goes on drawing the running scene.
    EXPECT_EQ(g_making.times, 0);
    EXPECT_TRUE(SceneChange::isWaiting());
    EXPECT_FALSE(m_pRunning->isTouchEnabled()) << "no second change may be tapped meanwhile";
    EXPECT_FALSE(m_pRunning->isKeypadEnabled());

    finishChange(kFrame);
    ASSERT_EQ(g_making.times, 1);
    EXPECT_EQ(g_making.cached, std::vector<bool>(3, true)) << "every listed image was in the cache first";
    Director::shared().mainLoop(kFrame);
    EXPECT_NE(dynamic_cast<TransitionScene*>(Director::shared().getRunningScene()), nullptr)
        << "the scene comes in through the cross-fade";
}

TEST_F(SceneChangeTest, ImagesAlreadyCachedMakeTheSceneAtOnce) {
    g_listed = {"a.png"};
    ASSERT_NE(TextureCache::shared().addImage("a.png"), nullptr);
    ASSERT_TRUE(SceneChange::start(kTestKind, "", 0));
    EXPECT_EQ(g_making.times, 1);
    EXPECT_FALSE(SceneChange::isWaiting());
}

TEST_F(SceneChangeTest, AMissingOrBrokenImageDoesNotHoldTheChangeAndIsNamed) {
    for (const char* bad : {"missing.png", "broken.png"}) {
        SCOPED_TRACE(bad);
        g_making = Making();
        g_listed = {"a.png", bad};
        testsupport::LogCapture log;
        ASSERT_TRUE(SceneChange::start(kTestKind, "", 0));
        const double seconds = finishChange(kFrame);
        EXPECT_EQ(g_making.times, 1);
        EXPECT_LT(seconds, SceneChange::kLongestWaitSeconds) << "a file that cannot load counts as in at once";
        EXPECT_TRUE(log.contains(bad)) << log.text();
        TextureCache::shared().removeAllTextures();
    }
}

TEST_F(SceneChangeTest, ASecondChangeWhileOneWaitsIsRefusedAndNamed) {
    g_listed = {"a.png", "b.png"};
    ASSERT_TRUE(SceneChange::start(kTestKind, "", 0));
    testsupport::LogCapture log;
    EXPECT_FALSE(SceneChange::start(SceneKind::Menu, "draw", 0.3f));
    EXPECT_TRUE(log.contains("picture menu")) << log.text();
    finishChange(kFrame);
    EXPECT_EQ(g_making.times, 1);
}

TEST_F(SceneChangeTest, ASceneThatCannotBeMadeGivesTheRunningSceneItsInputBack) {
    g_listed = {"a.png"};
    g_making.fail = true;
    bool failed = false;
    ASSERT_TRUE(SceneChange::start(kTestKind, "", 0.2f, [&failed] { failed = true; }));
    finishChange(kFrame);
    EXPECT_TRUE(failed);
    EXPECT_EQ(Director::shared().getRunningScene(), m_pRunning);
    EXPECT_TRUE(m_pRunning->isTouchEnabled());
    EXPECT_TRUE(m_pRunning->isKeypadEnabled());
}

// A script's host draws frames of dt 0 while the clock is held; the scene must come in where it
// did when it was made at the call: asked between frames, in the next frame that lets time pass;
// asked in a frame, within the held frames.
TEST_F(SceneChangeTest, AHeldClockMakesTheSceneWhereTheCallWouldHave) {
    g_listed = {"a.png", "b.png"};
    ASSERT_TRUE(SceneChange::start(kTestKind, "", 0));   // between frames, as a tap
    while (SceneChange::holdsTheClock()) {
        Director::shared().mainLoop(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 3; ++i) Director::shared().mainLoop(0);
    EXPECT_EQ(g_making.times, 0) << "not made in a frame that lets no time pass";
    Director::shared().mainLoop(kFrame);
    EXPECT_EQ(g_making.times, 1);

    TextureCache::shared().removeAllTextures();
    g_making = Making();
    Director::shared().mainLoop(kFrame);
    Director::shared().getRunningScene()->runAction(
        CallFunc::create([] { SceneChange::start(kTestKind, "", 0); }));   // in a frame, as a scheduled call
    Director::shared().mainLoop(kFrame);
    ASSERT_TRUE(SceneChange::isWaiting());
    while (SceneChange::holdsTheClock() && g_making.times == 0) {
        Director::shared().mainLoop(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(g_making.times, 1) << "made while the clock is held";
    EXPECT_FALSE(SceneChange::holdsTheClock());
}

TEST_F(SceneChangeTest, AChangeWhoseSceneIsNoLongerRunningIsDropped) {
    g_listed = {"a.png", "b.png"};
    ASSERT_TRUE(SceneChange::start(kTestKind, "", 0));
    testsupport::LogCapture log;
    Director::shared().replaceScene(createInitialised<VelaScene>());   // something else came in meanwhile
    finishChange(kFrame);
    EXPECT_EQ(g_making.times, 0);
    EXPECT_TRUE(log.contains("no longer running")) << log.text();
    EXPECT_TRUE(SceneChange::start(kTestKind, "", 0)) << "the next change is not refused";
}
