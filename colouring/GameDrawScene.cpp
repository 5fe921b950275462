#include "colouring/GameDrawScene.h"

#include "colouring/GamaDrawToolTable.h"
#include "colouring/GameDrawPanel.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutImages.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/runtime/Selectors.h"
#include "framework/strutil.h"
#include "promotion/PoboJumpFlow.h"
#include "scenebase/AppContext.h"
#include "scenebase/LocalUtil.h"
#include "scenebase/SceneChange.h"

using namespace engine;

namespace {
constexpr float kEndingTransition = 0.3f;

const bool g_bCanvasRegistered = SceneRegistry::registerScene(
    SceneKind::Canvas,
    [](const std::string& from) -> VelaScene* {
        GameDrawScene* canvas = GameDrawScene::create();
        if (canvas && from == SceneRegistry::kFromPreview) canvas->openAsAsked();
        return canvas;
    },
    [](const std::string&) { return GameDrawScene::imagesToLoad(); });
}   // namespace

std::vector<std::string> GameDrawScene::imagesToLoad() {
    std::vector<std::string> images = {
        kBackgroundFile, kBottomBackgroundFile, kCrayonFile, kSprayFile,
        strutil::format(kSketchFileFormat, GameDrawSettingManager::getSelectedPictureId())};
    for (const char* layout :
         {kTopBarLayout, kCanvasLayout, kEffectLayout, GameDrawPanel::kBottomLayout, GameDrawPanel::kPanelLayout})
        LayoutImages::addTo(images, layout);
    GamaDrawToolTable::addImagesToLoad(images);
    return images;
}

GameDrawScene* GameDrawScene::create() { return createInitialised<GameDrawScene>(); }

GameDrawScene::GameDrawScene() = default;

GameDrawScene::~GameDrawScene() {
    PermissionService::shared().cancelRequests(this);
    forgetPictureWrite();
    ZoGameMsgBox::sharedInstance()->unregisterHandler(this);   // an install box still open answers no one
    releaseAndClear(m_pJump);
    releaseAndClear(m_pCanvas);
    releaseAndClear(m_pComposeTexture);
    releaseAndClear(m_pSourceTexture);
    releaseAndClear(m_pSketchSprite);
    releaseAndClear(m_pRevealSprite);
    releaseAndClear(m_pClearLayer);
    releaseAndClear(m_pCrayonBrush);
    releaseAndClear(m_pSprayBrush);
    releaseAndClear(m_pPanel);
}

void GameDrawScene::loadDrawMenusIfNone() {
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    // With menus already loaded, the current menu and tool choice stay untouched.
    if (settings->getSettingTotal() > 0) return;
    settings->updateSetting(false);
    settings->updateMainMenu();
    settings->setMenuIndex(0);
    // Comes after setMenuIndex(0), so the default is asked for with menu 0 current.
    settings->setToolIndex(settings->getDefaultToolIndex());
}

void GameDrawScene::sendLog(std::string lastAction) {
    m_strSceneLogName = "game_draw";
    GameBase::sendLog(std::move(lastAction));
}

void GameDrawScene::openAsAsked() {
    AppContext* app = AppContext::shared();
    if (!app) return;
    const AppContext::StartScreen& asked = app->startScreen();
    if (m_pPanel && (asked.tab >= 0 || asked.tool >= 0)) m_pPanel->startOn(asked.tab, asked.tool);
    m_bAskNewPageOnEntry = asked.screen == "new-page";
}

void GameDrawScene::showEnding() {
    // The registry names the reason when there is no ending; the canvas stays.
    SceneChange::start(SceneKind::Ending, "", kEndingTransition);
}
