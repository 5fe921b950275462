// The grown-up's gate on a phone's pixels: the gate popup of the content pack
// (dim layer, dialog, question, number words and ten buttons) over an opaque
// full-screen background, drawn into a target of the screen's pixel size
// (1080 x 1920 and 540 x 960), each frame to glFinish (run with
// LP_NUM_THREADS=2 for the renderer threads of a small phone). Counters: the
// frame median and 95th percentile in milliseconds, draw calls per frame and
// overdraw (pixels shaded per frame over the screen's pixels).
#include <benchmark/benchmark.h>

#include "ScreenFrames.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FrameStats.h"
#include "engine/runtime/Director.h"
#include "promotion/moreapps/PopupKidsLock.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;
constexpr const char* kBackground = "game/img/main_bg.png";   // the canvas's opaque background

// A scene showing the gate over a full-screen background, running; the director's design
// follows a `width`-pixel-wide 9:16 phone.
Scene* gateScene(int width) {
    Director& director = Director::shared();
    director.setFrameSize(Size(static_cast<float>(width), width * 16.0f / 9.0f));
    director.setDesignResolutionSize(768, 1366, ResolutionPolicy::FixedWidth);
    director.setRedrawEveryFrame(true);   // the gate at rest would not be drawn again: each frame is drawn whole
    FileUtils::shared().setSearchPaths({CONTENT_PACK_DIR});
    Scene* scene = Scene::create();
    const Size window = director.getWinSize();
    if (Sprite* background = Sprite::create(kBackground)) {
        background->setAnchorPoint(Point(0, 0));
        background->setScaleX(window.width / background->getContentSize().width);
        background->setScaleY(window.height / background->getContentSize().height);
        scene->addChild(background);
    }
    director.runWithScene(scene);
    director.mainLoop(kFrame);
    PopupKidsLock* gate = PopupKidsLock::create("bench", nullptr);
    if (!gate) return nullptr;
    gate->showPopup(scene, 100000);
    for (int i = 0; i < 40; ++i) director.mainLoop(kFrame);   // the dialog has popped in
    return scene;
}

}   // namespace

static void BM_GrownUpGateFrame(benchmark::State& state) {
    Scene* scene = gateScene(static_cast<int>(state.range(0)));
    if (!scene) {
        state.SkipWithError("the gate could not be built from the content pack");
        return;
    }
    benchsupport::measureScreenFrames(state, scene);
    Director::shared().end();
    Director::shared().mainLoop(kFrame);
    Director::shared().setRedrawEveryFrame(false);
    Director::shared().setDesignResolutionSize(0, 0, ResolutionPolicy::None);
    stats::endFrame();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_GrownUpGateFrame)->ArgName("width")->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond)->UseRealTime();
