// GameDrawScene: the child's work kept between visits, redo and a new page.
//
// The picture is kept (scenebase/KeptWork.h) under its menu id whenever it
// changed since the last keep and the child leaves the canvas, the app goes
// to the background, the GL surface is about to be lost, or the child has
// not drawn for `kKeepPauseSeconds` after an operation; opening the same
// picture again draws the kept work back, and the history starts from it.
// Reading the pixels back is the engine thread's only part: the store
// encodes and writes on its own thread.
//
// Redo gives back what undo took, until the child draws something new; the
// redo button is disabled while there is nothing to redo. The new-page
// button asks first, by picture ("game/game_new_page.ccbi": the page turning
// blank, a tick and a cross); the tick clears the picture to its lines,
// forgets the history and the kept work.
#include <algorithm>

#include "colouring/GameDrawScene.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"
#include "scenebase/KeptWork.h"
#include "scenebase/LocalUtil.h"

using namespace engine;

namespace {
constexpr float kKeepPauseSeconds = 2.0f;
constexpr const char* kButtonSound = "sound/main/main_sound_btn.wav";
constexpr const char* kNewPageSound = "sound/game/new_page.mp3";
}   // namespace

// ---- kept work -------------------------------------------------------------------------------------

void GameDrawScene::restoreKeptWork() {
    Texture2D* texture = m_pCanvas->getTexture();
    Image* kept = KeptWork::shared().restore(m_iPictureId, texture->getPixelsWide(), texture->getPixelsHigh());
    if (kept) drawSnapshot(kept);
}

void GameDrawScene::noteWorkChanged() {
    m_bWorkChanged = true;
    unschedule(schedule_selector(GameDrawScene::onKeepPauseOver));
    scheduleOnce(schedule_selector(GameDrawScene::onKeepPauseOver), kKeepPauseSeconds);
}

void GameDrawScene::onKeepPauseOver(float) { keepWork(); }

void GameDrawScene::keepWork() {
    unschedule(schedule_selector(GameDrawScene::onKeepPauseOver));
    if (!m_bWorkChanged || !m_pCanvas) return;
    onUpdatePendingDraws(0);   // records still queued belong to the picture
    Image* picture = m_pCanvas->createImage();
    if (!picture) return;   // the render texture said why; the work stays marked as changed
    const int thumbHeight =
        std::max(1, picture->getHeight() * KeptWork::kThumbnailWidth / std::max(1, picture->getWidth()));
    Image* thumbnail = m_pCanvas->createImageAtSize(KeptWork::kThumbnailWidth, thumbHeight);
    if (KeptWork::shared().keep(m_iPictureId, picture, thumbnail)) m_bWorkChanged = false;
}

// ---- redo --------------------------------------------------------------------------------------------

void GameDrawScene::clearRedo() {
    m_history.clearRedo();
    updateRedoButton();
}

void GameDrawScene::onClickRedoBtn(Ref*) {
    sendLog("btnredo");
    VelaSoundManager::playEffect(kButtonSound);
    if (!m_pCanvas) return;
    takeOwedSnapshot();
    RenderTexture* snapshot = m_history.redo();
    if (!snapshot) return;
    CanvasHistory::copyPixels(snapshot, m_pCanvas);
    updateRedoButton();
    noteWorkChanged();
    noteHistoryChanged();
}

void GameDrawScene::updateRedoButton() {
    auto* redo =
        dynamic_cast<MenuItem*>(m_pTopBar ? VelaUtil::findFirstChildByTag(m_pTopBar, "btnRedo", true) : nullptr);
    if (!redo) return;
    redo->setEnabled(m_history.redoSize() > 0);   // the layout's disabled image shows while off
}

// ---- a new page ----------------------------------------------------------------------------------------

void GameDrawScene::onClickNewPageBtn(Ref*) {
    sendLog("btnnewpage");
    VelaSoundManager::playEffect(kButtonSound);
    askNewPage();
}

void GameDrawScene::askNewPage() {
    if (LocalUtil::isShowingPopup()) return;
    Node* ask = loadLayoutFile(kNewPageLayout);
    if (!ask) return;   // the reader named the file
    ask->addStringTag("new_page_popup");
    // The card in the middle of the window, whatever canvas the layout was read on; the
    // popup's dim darkens the canvas and takes the taps beside the card.
    ask->ignoreAnchorPointForPosition(false);
    ask->setAnchorPoint(Point(0.5f, 0.5f));
    ask->setPosition(VelaUtil::getCenterOfContentSize(this));
    LocalUtil::showPopup(this, ask, false, LocalUtil::PopupAnimation::Fade);
    LocalUtil::tellScreenLayout(kNewPageLayout);
}

void GameDrawScene::onClickNewPageYes(Ref*) {
    LocalUtil::hidePopup();
    LocalUtil::tellScreenLayout(kCanvasLayout);
    VelaSoundManager::playEffect(kNewPageSound);
    if (!m_pCanvas) return;
    m_dequePendingDraws.clear();
    m_bStrokeActive = false;
    drawBlankPage();
    m_bSnapshotOwed = false;   // the history starts again from the blank page
    m_history.restartFrom(m_pCanvas);
    noteHistoryChanged();
    updateRedoButton();
    KeptWork::shared().discard(m_iPictureId);
    m_bWorkChanged = false;
    unschedule(schedule_selector(GameDrawScene::onKeepPauseOver));
}

void GameDrawScene::onClickNewPageNo(Ref*) {
    LocalUtil::hidePopup();
    LocalUtil::tellScreenLayout(kCanvasLayout);
    VelaSoundManager::playEffect(kButtonSound);
}

void GameDrawScene::drawBlankPage() {
    // The line drawing is kept flipped for the source texture's bottom-up rows; the
    // canvas takes it upright.
    const bool flipped = m_pSketchSprite->isFlipY();
    m_pSketchSprite->setFlipY(false);
    m_pCanvas->beginWithClear(1, 1, 1, 1);
    m_pSketchSprite->visit();
    m_pCanvas->end();
    m_pSketchSprite->setFlipY(flipped);
}
