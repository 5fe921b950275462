// The app's end as a phone's host gives it (EngineRenderer.nativeOnDestroy), against
// the desktop host in a real JVM, drawing headless with the content pack: the canvas
// left with a stroke on it keeps it during the end, no engine object, worker or cached
// texture is left (a finger down or a popup showing included), and the next native init
// launches the app anew.
#include <gtest/gtest.h>
#include <jni.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "JvmTestSupport.h"
#include "engine/base/LiveObjects.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniText.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "scenebase/KeptWork.h"
#include "scenebase/LocalUtil.h"
#include "shell/AppShell.h"
#include "support/GLTestEnvironment.h"
#include "support/Sounds.h"

extern "C" {
JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeInit(JNIEnv* env, jclass, jint width, jint height,
                                                                          jstring envJson);
JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeOnDestroy(JNIEnv*, jclass);
}

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;
constexpr int kWidth = 360, kHeight = 640;   // surface pixels
constexpr int kPictureId = 1;                // the canvas route's picture

class AppEnd : public bridgetest::HostFixture {
protected:
    void SetUp() override {
        REQUIRE_GL();
        HostFixture::SetUp();
        testsupport::installSdlAudio("dummy");   // the canvas's sounds play into nothing
        FileUtils::shared().setSearchPaths({CONTENT_PACK_DIR});
        bridgetest::tell("ZoGamePatcher.initPatcher", "");   // recorded only
        // The test environment's context stands for the host's until the app makes its own view.
        m_pTestContext = Director::shared().getGLContext();
        Director::shared().setGLContext(nullptr);
    }
    void TearDown() override {
        Java_kr_co_nuvolk_engine_EngineRenderer_nativeOnDestroy(bridgetest::env(), nullptr);
        Director::shared().setGLContext(m_pTestContext);
        FileUtils::shared().setSearchPaths({""});
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            bridgetest::drainCallbacks();
            Director::shared().mainLoop(kFrame);
        }
    }
    static void launchOnTheCanvas() {
        JNIEnv* env = bridgetest::env();
        jstring json = jni::toJavaString(env, R"({"start_scene": "canvas"})");
        Java_kr_co_nuvolk_engine_EngineRenderer_nativeInit(env, nullptr, kWidth, kHeight, json);
        env->DeleteLocalRef(json);
        step(30);
    }
    // A finger across the middle of the page.
    static void stroke() {
        TouchDispatcher& touches = Director::shared().getTouchDispatcher();
        touches.handleTouchesBegin({{0, Point(kWidth * 0.3f, kHeight * 0.45f)}});
        step(2);
        for (int i = 1; i <= 6; ++i) {
            touches.handleTouchesMove({{0, Point(kWidth * (0.3f + 0.06f * i), kHeight * (0.45f + 0.02f * i))}});
            step(2);
        }
        touches.handleTouchesEnd({{0, Point(kWidth * 0.66f, kHeight * 0.57f)}});
        step(2);
    }

    GLContext* m_pTestContext = nullptr;   // the test environment's, given back after the test
};
}   // namespace

TEST_F(AppEnd, TheEndKeepsTheCanvasLeavesNothingAliveAndTheNextInitLaunchesAnew) {
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        std::filesystem::remove(KeptWork::shared().workPath(kPictureId));
        launchOnTheCanvas();
        ASSERT_NE(AppShell::sharedAppShell(), nullptr);
        ASSERT_NE(Director::shared().getRunningScene(), nullptr);
        stroke();   // the keep waits for a pause in the drawing: the end comes first
        EXPECT_FALSE(std::filesystem::exists(KeptWork::shared().workPath(kPictureId)));
        EXPECT_GT(liveobjects::count(), 0u);

        testsupport::LogCapture log;
        Java_kr_co_nuvolk_engine_EngineRenderer_nativeOnDestroy(bridgetest::env(), nullptr);
        EXPECT_EQ(AppShell::sharedAppShell(), nullptr);
        EXPECT_EQ(Director::shared().getRunningScene(), nullptr);
        EXPECT_EQ(Director::shared().getGLContext(), nullptr);
        EXPECT_EQ(TextureCache::shared().count(), 0u);
        EXPECT_FALSE(KeptWork::shared().hasWorker()) << "the writer was joined after the canvas's last keep";
        EXPECT_FALSE(KeptWork::shared().isWriting());
        EXPECT_TRUE(std::filesystem::exists(KeptWork::shared().workPath(kPictureId)))
            << "the canvas kept its stroke as the end ended it";
        EXPECT_EQ(liveobjects::countByClass(), (std::map<std::string, size_t>{}));
        EXPECT_TRUE(log.contains("the app has ended; live objects: none")) << log.text();
    }
}

// The app may end in the middle of anything (the activity destroyed, the window closed): a
// finger still on the canvas, or a popup over it, whose switched-off input it keeps alive.
TEST_F(AppEnd, NothingOutlivesAnEndInTheMiddleOfATouchOrAPopup) {
    struct Case {
        const char* name;
        std::function<void()> leaveMidway;
    } cases[] = {
        {"a finger down on the canvas",
         [] {
             Director::shared().getTouchDispatcher().handleTouchesBegin({{0, Point(kWidth * 0.4f, kHeight * 0.5f)}});
         }},
        {"a popup over the canvas",
         [] { LocalUtil::showPopup(Director::shared().getRunningScene(), Node::create(), true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchOnTheCanvas();
        c.leaveMidway();
        step(2);
        testsupport::LogCapture log;
        Java_kr_co_nuvolk_engine_EngineRenderer_nativeOnDestroy(bridgetest::env(), nullptr);
        EXPECT_EQ(liveobjects::countByClass(), (std::map<std::string, size_t>{}));
        EXPECT_FALSE(LocalUtil::isShowingPopup());
        EXPECT_TRUE(log.contains("the app has ended; live objects: none")) << log.text();
    }
}
