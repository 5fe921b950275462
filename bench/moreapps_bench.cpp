// The more-apps page with the largest catalogue it keeps (500 entries, 60 of them listed in the
// strip and the panels) at rest on a phone's pixels, 1080 x 1920 and 540 x 960, drawn into a
// target of the screen's pixel size, each frame to glFinish (run with LP_NUM_THREADS=2).
// Counters: the frame median and 95th percentile in milliseconds, draw calls per frame and
// overdraw (pixels shaded per frame over the screen's pixels).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ScreenFrames.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FrameStats.h"
#include "engine/runtime/Director.h"
#include "promotion/moreapps/MoreAppsMgr.h"
#include "promotion/moreapps/MoreAppsScene.h"

using namespace engine;
using namespace KansoMoreApps;

namespace {
constexpr float kFrame = 1.0f / 60;
constexpr int kEntries = 500;

// Apps app0 ... with the content pack's art, every one listed (the lists keep the first 60).
std::string largestCatalogue() {
    std::string images, links, ids;
    const char* kinds[] = {"farm", "zoo", "abc", "dino", "piano"};
    for (int i = 0; i < kEntries; ++i) {
        const std::string id = "app" + std::to_string(i);
        const std::string art = std::string("reskansomoreapps/apps/kids") + kinds[i % 5];
        const char* comma = i ? "," : "";
        images += comma + (R"({"id": ")" + id + R"(", "img_banner": {"url": ")" + art + R"(_banner.png"},
            "img_icon": {"url": ")" +
                           art + R"(_icon.png"}, "img_text": {"url": ")" + art + R"(_text.png"},
            "img_topbanner": {"url": ")" +
                           art + R"(_topbanner.png"}})");
        links += comma + (R"({"id": ")" + id + R"(", "urlscheme": ")" + id + R"(://"})");
        ids += comma + ("\"" + id + "\"");
    }
    return R"({"imgs": [)" + images + R"(], "linkinfo": [)" + links + R"(], "mainlist": {"top_banner_ids": ["app0"],
               "thumb_icon_ids": [)" +
           ids + R"(], "app_ids": [)" + ids + "]}}";
}

}   // namespace

static void BM_MoreAppsPageFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    Director& director = Director::shared();
    director.setFrameSize(Size(static_cast<float>(width), width * 16.0f / 9.0f));
    director.setDesignResolutionSize(0, 0, ResolutionPolicy::None);
    director.setRedrawEveryFrame(true);
    FileUtils::shared().setSearchPaths({CONTENT_PACK_DIR});
    const std::string path = "/tmp/moreapps_bench_catalogue.json";
    std::ofstream(path) << largestCatalogue();
    MoreAppsMgr* mgr = MoreAppsMgr::sharedInstance();
    const bool parsed = mgr->parseData(path);
    std::remove(path.c_str());
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    director.mainLoop(kFrame);
    MoreAppsScene* page = parsed ? MoreAppsScene::create(nullptr) : nullptr;
    if (!page) {
        state.SkipWithError("the page could not be built from the content pack");
        return;
    }
    scene->addChild(page);
    for (int i = 0; i < 120; ++i) director.mainLoop(kFrame);   // the images have loaded and faded in
    benchsupport::measureScreenFrames(state, scene);
    director.end();
    director.mainLoop(kFrame);
    director.setRedrawEveryFrame(false);
    stats::endFrame();
    mgr->clearData();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_MoreAppsPageFrame)->ArgName("width")->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond)->UseRealTime();
