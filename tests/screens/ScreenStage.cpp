#include "ScreenStage.h"

#include "colouring/GameDrawScene.h"
#include "configuration/DataManager.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "framework/VelaUtil.h"
#include "promotion/moreapps/MoreAppsKidsLock.h"
#include "promotion/moreapps/MoreAppsMgr.h"
#include "scenebase/GameBase.h"
#include "scenebase/LocalUtil.h"
#include "scenebase/SceneRegistry.h"
#include "support/Sounds.h"

using namespace engine;

namespace screencheck {

namespace {
constexpr float kFrame = 1.0f / 60;
}   // namespace

void ScreenStage::SetUp() {
    HostFixture::SetUp();
    REQUIRE_GL();
    testsupport::installSdlAudio("dummy");
    FileUtils::shared().setSearchPaths({CONTENT_PACK_DIR});
    bridgetest::tell("ZoGameUtils.timeFrom1970", "1000");
    bridgetest::tell("ZoGamePatcher.initPatcher", "");   // recorded only: the intro's patch never completes
    LocalUtil::setAppCMSId("colouringbook_google_us");
    Director::shared().runWithScene(Scene::create());
    step(kFrame);
}

void ScreenStage::TearDown() {
    while (LocalUtil::hidePopup()) {}
    Director& director = Director::shared();
    director.end();
    director.mainLoop(kFrame);
    restoreTestSurface();
    FileUtils::shared().setSearchPaths({""});
    KansoMoreApps::MoreAppsMgr::sharedInstance()->clearData();
    DataManager::shareInstance()->clearDatas();
    GameDrawSettingManager::shareInstance()->setSavePath("");
    AutoreleasePool::shared().drain();
}

void ScreenStage::useShape(const Shape& shape, const std::string& language) {
    m_shape = shape;
    m_strLanguage = language;
    applyShape(shape, language);
    GameDrawSettingManager::shareInstance()->initSettings();   // as the intro does, for the menu's list
}

void ScreenStage::step(float seconds) {
    for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames) {
        bridgetest::drainCallbacks();
        Director::shared().mainLoop(kFrame);
    }
}

Scene* ScreenStage::run(Scene* scene, float seconds) {
    if (!scene) return nullptr;
    Director::shared().replaceScene(scene);
    step(seconds);
    return scene;
}

Screen ScreenStage::screen(const std::string& name, Node* front) const {
    Scene* running = Director::shared().getRunningScene();
    return Screen{name, m_shape, running, front ? front : running};
}

Scene* ScreenStage::showIntro() {
    // The pack has no movie: the player reports an error at once and the cover shows.
    return run(SceneRegistry::createScene(SceneKind::Intro), 1.0f);
}

Scene* ScreenStage::showMenu() { return run(SceneRegistry::createScene(SceneKind::Menu, "intro"), 1.5f); }

GameDrawScene* ScreenStage::showCanvas() {
    // Out for 5 s after it opened; the strip's entrance slide is over within 0.5 s.
    return dynamic_cast<GameDrawScene*>(run(GameBase::createGame(SceneKind::Canvas), 1.0f));
}

Node* ScreenStage::showNewPagePopup(GameDrawScene* canvas) {
    std::vector<MenuItem*> items;
    VelaUtil::findAllChildsByClass(canvas->getTopBar(), items);
    for (MenuItem* item : items)
        if (item->hasStringTag("btnNewPage")) item->activate();   // through the selector the layout names
    step(0.6f);
    Node* ask = VelaUtil::findFirstChildByTag(canvas, "new_page_popup", true);
    while (ask && ask->getParent() != canvas) ask = ask->getParent();
    return ask;   // the popup's dim layer, the canvas's child
}

Scene* ScreenStage::showEnding() {
    GameDrawSettingManager::shareInstance()->setSavePath(std::string(CONTENT_PACK_DIR) + "/game/img/color/3.png");
    return run(GameBase::createGame(SceneKind::Ending), 1.5f);
}

KansoMoreApps::MoreAppsScene* ScreenStage::showMoreApps() {
    Scene* menu = showMenu();
    if (!menu) return nullptr;
    KansoMoreApps::MoreAppsMgr::setVersionFileUrlTemplate("");   // the shipped catalogue, nothing fetched
    KansoMoreApps::MoreAppsMgr::EnvVar env;
    env.init("colouringbook", "googlemarket");
    KansoMoreApps::MoreAppsMgr::sharedInstance()->init(env);
    KansoMoreApps::MoreAppsScene* page = KansoMoreApps::MoreAppsScene::create(&m_closer);
    if (!page) return nullptr;
    menu->addChild(page, 100);
    step(1.0f);
    return page;
}

Node* ScreenStage::showGate(KansoMoreApps::MoreAppsScene* page) {
    KansoMoreApps::MoreAppsKidsLock* gate = KansoMoreApps::MoreAppsKidsLock::create("", page);
    if (!gate) return nullptr;
    gate->showPopup(nullptr, KansoMoreApps::MoreAppsScene::kGateZOrder);
    step(1.0f);
    return gate;
}

}   // namespace screencheck
