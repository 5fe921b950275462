#include "colouring/GameDrawScene.h"

#include "colouring/GameDrawPanel.h"
#include "colouring/GameDrawSettingManager.h"
#include "engine/base/Log.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/runtime/Selectors.h"
#include "shell/LocalUtil.h"

using namespace engine;

namespace {
constexpr int kCanvasKind = 1;
constexpr float kEndingTransition = 0.3f;

const bool g_bCanvasRegistered =
    GameBase::registerGame(kCanvasKind, []() -> GameBase* { return GameDrawScene::create(); });
}  // namespace

GameDrawScene* GameDrawScene::create() { return createInitialised<GameDrawScene>(); }

GameDrawScene::GameDrawScene() = default;

GameDrawScene::~GameDrawScene() {
    PermissionService::shared().cancelRequests(this);
    releaseAndClear(m_pCanvas);
    releaseAndClear(m_pComposeTexture);
    releaseAndClear(m_pSourceTexture);
    releaseAndClear(m_pSketchSprite);
    releaseAndClear(m_pRevealSprite);
    releaseAndClear(m_pClearLayer);
    releaseAndClear(m_pCrayonBrush);
    releaseAndClear(m_pSprayBrush);
    releaseAndClear(m_pPanel);
    for (Image* snapshot : m_dequeHistory) snapshot->release();
}

bool GameDrawScene::init() {
    if (!GameBase::init()) return false;
    const Size& win = getWinSize();
    // The container spans the screen above the bottom bar (a tenth of the height).
    m_pContainer = Layer::create();
    m_pContainer->ignoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(Point(0, 0));
    m_pContainer->setPosition(Point(0, win.height / 10));
    m_pContainer->setContentSize(Size(win.width, win.height - win.height / 10));
    addChild(m_pContainer);
    loadDrawMenusIfNone();
    initCanvas();
    if (!m_pCanvas) return false;
    if (GameDrawPanel* panel = GameDrawPanel::create(this, m_pContainer)) assignRetained(m_pPanel, panel);
    return true;
}

void GameDrawScene::loadDrawMenusIfNone() {
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    if (settings->getSettingTotal() > 0) return;
    settings->updateSetting(false);
    settings->updateMainMenu();
    settings->setMenuIndex(0);
    settings->setToolIndex(settings->getDefaultToolIndex());
}

void GameDrawScene::onEnter() {
    GameBase::onEnter();
    schedule(schedule_selector(GameDrawScene::onUpdatePendingDraws));
}

void GameDrawScene::onEnterTransitionDidFinish() {
    GameBase::onEnterTransitionDidFinish();
    CameraProxy::sharedInstance()->setHandler(this);
    if (m_pPanel) m_pPanel->onSceneEntered();
}

void GameDrawScene::onClickEvent(Node*, VelaCommand* command, Touch*) {
    if (m_pPanel && command) m_pPanel->onClickCommand(command);
}

void GameDrawScene::onExit() {
    CameraProxy::sharedInstance()->setHandler(nullptr);
    unschedule(schedule_selector(GameDrawScene::onUpdatePendingDraws));
    GameBase::onExit();
}

void GameDrawScene::sendLog(std::string lastAction) {
    m_strSceneLogName = "game_draw";
    GameBase::sendLog(std::move(lastAction));
}

void GameDrawScene::showEnding() {
    GameBase* ending = GameBase::createGame(2);
    if (!ending) {
        ENGINE_LOGW("GameDrawScene", "no ending scene (kind 2) is registered; the canvas stays");
        return;
    }
    LocalUtil::replaceSceneByDefaultTransition(kEndingTransition, ending);
}
