#include "PromotionStage.h"

#include <json/json.h>

#include "configuration/DataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/runtime/Director.h"
#include "scenebase/LocalUtil.h"
#include "support/GLTestEnvironment.h"
#include "support/ListConfiguration.h"
#include "support/Pixels.h"

using namespace engine;

namespace promotiontest {

void PromotionStage::SetUp() {
    HostFixture::SetUp();
    REQUIRE_GL();
    m_vecOldSearchPaths = FileUtils::shared().getSearchPaths();
    FileUtils::shared().setSearchPaths({m_folder.file("assets")});
    Director::shared().setDesignResolutionSize(0, 0, ResolutionPolicy::None);
    setWindowSize(testsupport::kSurfaceWidth, testsupport::kSurfaceHeight);
    configure({});
}

void PromotionStage::TearDown() {
    // Popups can be stacked, so they are hidden until none is left, while the scene still runs.
    while (LocalUtil::hidePopup()) {}
    Director& director = Director::shared();
    if (m_bSceneRunning) {
        // end() only asks for the shutdown; the frame after it carries it out.
        director.end();
        director.mainLoop(1.0f / 60);
    }
    setWindowSize(testsupport::kSurfaceWidth, testsupport::kSurfaceHeight);
    FileUtils::shared().setSearchPaths(m_vecOldSearchPaths);
    DataManager::shareInstance()->clearDatas();
    // Comes last, so that objects released by the steps above go now and not during the next test.
    AutoreleasePool::shared().drain();
}

void PromotionStage::writePicture(const std::string& name, int width, int height, Color4B colour) {
    std::string path = m_folder.write("assets/" + name, "");
    // A failed ASSERT leaves only this helper; the test itself goes on.
    ASSERT_TRUE(testsupport::makeImage(width, height, std::vector<Color4B>(width * height, colour))->saveToFile(path))
        << path;
}

void PromotionStage::setWindowSize(float width, float height) {
    Director& director = Director::shared();
    director.setFrameSize(Size(width, height));
    // The projection depends on the frame size, so it is set again after each change.
    director.setProjection2D();
}

void PromotionStage::runScene(Scene* scene) {
    Director::shared().runWithScene(scene);
    m_bSceneRunning = true;
    step(1.0f / 60);
}

void PromotionStage::step(float seconds, int frames) {
    // The seconds are per frame, not in total: step(0.1f, 7) passes 0.7 s.
    for (int i = 0; i < frames; ++i) Director::shared().mainLoop(seconds);
}

Image* PromotionStage::frame() { return Director::shared().readFramePixels(); }

void PromotionStage::touchDown(float x, float y) {
    Director::shared().getTouchDispatcher().handleTouchesBegin({{0, Point(x, y)}});
}
void PromotionStage::touchMove(float x, float y) {
    Director::shared().getTouchDispatcher().handleTouchesMove({{0, Point(x, y)}});
}
void PromotionStage::touchUp(float x, float y) {
    Director::shared().getTouchDispatcher().handleTouchesEnd({{0, Point(x, y)}});
}

void PromotionStage::configure(const std::vector<ConfigItem>& entries) {
    Json::Value list(Json::arrayValue);
    for (const ConfigItem& item : entries) {
        Json::Value entry;
        entry["k"] = item.key;
        entry["v"] = item.value;
        if (!item.type.empty()) entry["vt"] = item.type;
        list.append(entry);
    }
    Json::Value root;
    root["config"] = list;
    testsupport::configureWithoutGate(Json::writeString(Json::StreamWriterBuilder(), root));
}

}   // namespace promotiontest
