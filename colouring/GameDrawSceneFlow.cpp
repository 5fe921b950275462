// GameDrawScene: the scene as a whole. Building it around the canvas (play
// count, background, top bar with the jump, container, bottom background,
// banner), entering and leaving the stage, background and foreground, the
// click commands and buttons, home and the back key.
#include <algorithm>

#include "bridge/CameraProxy.h"
#include "bridge/ZoGameProperty.h"
#include "colouring/GameDrawPanel.h"
#include "colouring/GameDrawScene.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/base/Log.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/Selectors.h"
#include "framework/VelaCommand.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"
#include "promotion/ADForCoppa.h"
#include "promotion/PoboJumpFlow.h"
#include "scenebase/LocalUtil.h"
#include "scenebase/SceneChange.h"

using namespace engine;

namespace {
constexpr const char* kLogTag = "GameDrawScene";
constexpr const char* kButtonSound = "sound/main/main_sound_btn.wav";
constexpr const char* kPlayCountKey = "play_coloring_count";
constexpr const char* kForeground = "come_to_foreground";
constexpr const char* kBackground = "come_to_background";
constexpr const char* kTopBarButtons[] = {"btnHome", "btnNewPage", "btnUndo", "btnRedo", "btnSave"};
constexpr float kHomeTransition = 0.3f;
constexpr float kBottomArtWidth = 768;
constexpr float kBottomArtHeight = 136;
}   // namespace

// ---- building ------------------------------------------------------------------------------------

bool GameDrawScene::init() {
    if (!GameBase::init()) return false;
    setMultiTouchEnabled(true);   // every finger by itself: one resting does not stop another drawing
    countVisit();
    addBackground();
    addTopBar();
    initJumpButtons();
    addContainer();
    loadDrawMenusIfNone();
    initCanvas();
    if (!m_pCanvas) return false;
    if (GameDrawPanel* panel = GameDrawPanel::create(this, m_pContainer)) assignRetained(m_pPanel, panel);
    if (m_pPanel) placeCanvas(m_pPanel->getShownTop());
    addBottomBackground();
    addBanner();
    return true;
}

void GameDrawScene::countVisit() {
    ZoGameProperty* store = ZoGameProperty::sharedInstance();
    // Stored before the menu is refreshed, so the refresh already sees this visit. With no stored
    // value the count starts from 0 and the first visit writes 1.
    store->setInt(kPlayCountKey, store->getInt(kPlayCountKey, 0) + 1);
    // The picture menu's banner entries depend on the count.
    GameDrawSettingManager::shareInstance()->updateMainMenu();
}

void GameDrawScene::addBackground() {
    Sprite* background = Sprite::create(kBackgroundFile);
    if (!background) return;   // the image loader named the file
    const Size& win = getWinSize();
    const Size& art = background->getContentSize();
    background->setAnchorPoint(Point(0, 0));
    // Width and height scale separately, so the art fills the window exactly and may be stretched.
    // Art 768 wide in a window 1536 wide gets a horizontal scale of 2, whatever the vertical one
    // is.
    background->setScaleX(win.width / art.width);
    background->setScaleY(win.height / art.height);
    addChild(background);
}

void GameDrawScene::addTopBar() {
    const Size& win = getWinSize();
    // Taller screens get a taller bar: 0.66 at 1024 points, about 0.994 at 1366. Past the art's own
    // size (screens taller than 9:16) it stays at 1, where the buttons would overlap and leave the screen.
    m_fTopBarScale = static_cast<float>(std::min(1.0, static_cast<double>(win.height) / 1024 - 0.34));
    m_pTopBar = loadLayoutFile(kTopBarLayout);
    if (!m_pTopBar) return;   // the reader named the file
    m_pTopBar->ignoreAnchorPointForPosition(false);
    m_pTopBar->setAnchorPoint(Point(1, 1));
    m_pTopBar->setPosition(Point(win.width, win.height));
    m_pTopBar->setScaleY(m_fTopBarScale);
    addChild(m_pTopBar);
    // The buttons keep their proportions: as much narrower as the bar is lower.
    for (const char* tag : kTopBarButtons) {
        Node* button = VelaUtil::findFirstChildByTag(m_pTopBar, tag, true);
        if (button) button->setScaleX(m_fTopBarScale);
        else showLog(strutil::format("%s: no node tagged \"%s\"", kTopBarLayout, tag));
    }
    updateRedoButton();   // nothing to redo yet
}

void GameDrawScene::initJumpButtons() {
    PoboJumpFlow* jump = PoboJumpFlow::create(PoboJumpFlow::Copy::Canvas, this, this, nullptr);
    if (!jump) return;
    // Retained because the scene keeps the pointer for later taps and message box answers, well
    // after this method returns.
    assignRetained(m_pJump, jump);
    if (m_pTopBar) m_pJump->chooseJumpIcons(m_pTopBar);
    m_pJump->setIconScaleFactor(m_fTopBarScale);
    m_pJump->initAppLaunchInfo();
}

void GameDrawScene::addContainer() {
    const Size& win = getWinSize();
    // The content size ignores the node's own scale, hence the multiplication. Without a bar the
    // height is 0 and the container reaches the top of the window. In a window 1024 high, a bar of
    // 100 points at 0.66 takes 66, so the container starts at 102.4 and is 855.6 high.
    const float topBarHeight = m_pTopBar ? m_pTopBar->getContentSize().height * m_fTopBarScale : 0;
    // Between the top bar and the bottom tenth, where the banner goes.
    m_pContainer = Layer::create();
    m_pContainer->ignoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(Point(0, 0));
    m_pContainer->setPosition(Point(0, win.height / 10));
    m_pContainer->setContentSize(Size(win.width, win.height - topBarHeight - win.height / 10));
    addChild(m_pContainer);
}

void GameDrawScene::addBottomBackground() {
    Sprite* bottom = Sprite::create(kBottomBackgroundFile);
    if (!bottom) return;   // the image loader named the file
    const Size& win = getWinSize();
    // Hung by its top left corner from the line where the container begins, so the art extends
    // downwards from there.
    bottom->setAnchorPoint(Point(0, 1));
    bottom->setPosition(Point(0, win.height / 10));
    bottom->setScale(std::max(win.width / kBottomArtWidth, win.height / kBottomArtHeight));
    addChild(bottom);
}

void GameDrawScene::addBanner() {
    if (ADForCoppa::isAdShown()) ADForCoppa::addToScene(this);
}

// ---- on the stage -----------------------------------------------------------------------------------

void GameDrawScene::scheduleDrawing(bool on) {
    if (on) {
        schedule(schedule_selector(GameDrawScene::onUpdatePendingDraws));
        schedule(schedule_selector(GameDrawScene::onUpdateHands));
    } else {
        unschedule(schedule_selector(GameDrawScene::onUpdatePendingDraws));
        unschedule(schedule_selector(GameDrawScene::onUpdateHands));
    }
}

void GameDrawScene::onEnter() {
    GameBase::onEnter();
    NotificationCenter& notifications = NotificationCenter::shared();
    notifications.addObserver(this, callfuncO_selector(GameDrawScene::onComeToForeground), kForeground, nullptr);
    notifications.addObserver(this, callfuncO_selector(GameDrawScene::onComeToBackground), kBackground, nullptr);
    scheduleDrawing(true);
    LocalUtil::tellScreenLayout(kCanvasLayout);
}

void GameDrawScene::onEnterTransitionDidFinish() {
    GameBase::onEnterTransitionDidFinish();
    CameraProxy::sharedInstance()->setHandler(this);
    if (m_pJump) m_pJump->updateJumpBtn();
    VelaSoundManager::unloadAllEffects();
    for (const char* sound : kEffectSounds) VelaSoundManager::preloadEffect(sound);
    if (m_pPanel) m_pPanel->onSceneEntered();
    if (m_bAskNewPageOnEntry) askNewPage();
}

void GameDrawScene::onExit() {
    keepWork();             // home, back, the ending or any other scene: the picture stays
    forgetPictureWrite();   // a save in flight still lands in the album's folder, but goes no further here
    resetHands();           // the whole page again, before the scene's children go
    GameBase::onExit();     // also removes the children and empties the texture and sprite-frame caches
    CameraProxy::sharedInstance()->setHandler(nullptr);
    for (const char* sound : kEffectSounds) VelaSoundManager::unloadEffect(sound);
    scheduleDrawing(false);
    NotificationCenter& notifications = NotificationCenter::shared();
    notifications.removeObserver(this, kForeground);
    notifications.removeObserver(this, kBackground);
}

void GameDrawScene::onComeToBackground(Ref*) {
    scheduleDrawing(false);
    keepWork();   // the process may not come back
}

// Records queued while away are drawn at the next frame.
void GameDrawScene::onComeToForeground(Ref*) {
    if (m_pJump) m_pJump->updateJumpBtn();
    scheduleDrawing(true);
}

// ---- commands and buttons ----------------------------------------------------------------------------

void GameDrawScene::onClickEvent(Node*, VelaCommand* command, Touch*) {
    if (!command) return;
    // The panel is offered the command first, and a true answer ends the handling. Only what it
    // declines is compared with the jump command.
    if (m_pPanel && m_pPanel->onClickCommand(command)) return;
    if (strutil::equalsIgnoreCase(command->getName(), "pobojump") && m_pJump) m_pJump->onClickJumpButton();
    // "draw" (the drawing area) and "ignoreTouch" (the tab row) need nothing here.
}

SEL_MenuHandler GameDrawScene::onResolveMenuItemSelector(Ref* target, const std::string& selectorName) {
    if (target != this) return GameBase::onResolveMenuItemSelector(target, selectorName);
    if (selectorName == "onClickHomeBtn") return menu_selector(GameDrawScene::onClickHomeBtn);
    if (selectorName == "onClickUndoBtn") return menu_selector(GameDrawScene::onClickUndoBtn);
    if (selectorName == "onClickRedoBtn") return menu_selector(GameDrawScene::onClickRedoBtn);
    if (selectorName == "onClickNewPageBtn") return menu_selector(GameDrawScene::onClickNewPageBtn);
    if (selectorName == "onClickNewPageYes") return menu_selector(GameDrawScene::onClickNewPageYes);
    if (selectorName == "onClickNewPageNo") return menu_selector(GameDrawScene::onClickNewPageNo);
    if (selectorName == "onClickSaveBtn") return menu_selector(GameDrawScene::onClickSaveBtn);
    return nullptr;
}

void GameDrawScene::onClickHomeBtn(Ref* sender) {
    sendLog(sender ? "btnhome" : "btnhome_backkey");
    VelaSoundManager::playEffect(kButtonSound);
    // The registry names the reason when the menu cannot be made; the canvas stays.
    SceneChange::start(SceneKind::Menu, "draw", kHomeTransition);
}

// A popup over the canvas closes first; without one the key goes home.
void GameDrawScene::keyBackClicked() {
    // Both calls must answer true to stop here: a popup that is reported but does not hide lets
    // the key go home.
    if (LocalUtil::isShowingPopup() && LocalUtil::hidePopup()) return;
    onClickHomeBtn(nullptr);
}

// This handler and the next three pass fixed positions, 0 for crayon to 3 for sticker, which must
// match the order the panel uses in changeTool. Without a panel the tap does nothing.
void GameDrawScene::onClickCrayonBtn(Ref*) {
    if (m_pPanel) m_pPanel->changeTool(0);
}

void GameDrawScene::onClickPaintBtn(Ref*) {
    if (m_pPanel) m_pPanel->changeTool(1);
}

void GameDrawScene::onClickGlitterBtn(Ref*) {
    if (m_pPanel) m_pPanel->changeTool(2);
}

void GameDrawScene::onClickStickerBtn(Ref*) {
    if (m_pPanel) m_pPanel->changeTool(3);
}

void GameDrawScene::onClickCloseBtn(Ref* sender) {
    if (m_pJump) m_pJump->onClickCloseBtn(sender);
}

void GameDrawScene::onClickFreeDownload(Ref* sender) {
    if (m_pJump) m_pJump->onClickFreeDownload(sender);
}

// The answer is passed on without looking at the id, so the jump flow has to recognise its own
// boxes.
void GameDrawScene::onZoGameMsgBoxResult(int msgBoxId, int buttonIndex) {
    if (m_pJump) m_pJump->onMessageBoxResult(msgBoxId, buttonIndex);
}
