// GameDrawScene: the fingers on the paper. The drawing finger, the pinch that
// zooms and pans the paper, resting palms, and taking back what a finger laid
// when it turns out to be part of a pinch or a palm.
#include <algorithm>
#include <cmath>

#include "colouring/GameDrawPanel.h"
#include "colouring/GameDrawScene.h"
#include "engine/input/Touch.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/runtime/Director.h"
#include "framework/VelaScissorLayer.h"

using namespace engine;

namespace {
constexpr float kPaperPointGrid = 256;   // steps a point

// One sixth of an inch in view pixels: less than this a finger has not moved (a click's distance).
float stillDistance() { return Director::shared().getDPI() / 72.0f * 12.0f; }

bool isPanelNode(Node* node) {
    return node->hasStringTag("showAndHideMenu") || node->hasStringTag("tool") || node->hasStringTag("menu_tab");
}
}   // namespace

void GameDrawScene::onTouchEvent(Node* node, Touch* touch, int eventCode) {
    if (!node || !touch) return;
    if (isPanelNode(node)) {
        if (m_pPanel) m_pPanel->onTouchEvent(node, eventCode);
        return;
    }
    if (!node->hasStringTag("draw") || !m_pDrawNode || !m_pCanvas) return;
    switch (eventCode) {
        case kTouchBegan: canvasTouchBegan(touch); return;
        case kTouchMoved: canvasTouchMoved(touch); return;
        case kTouchEnded: canvasTouchFinished(touch, true); return;
        case kTouchCancelled: canvasTouchFinished(touch, false); return;
        default: return;
    }
}

// ---- the fingers ---------------------------------------------------------------------------------------

GameDrawScene::CanvasTouch* GameDrawScene::canvasTouch(int id) {
    auto found = std::find_if(m_vecCanvasTouches.begin(), m_vecCanvasTouches.end(),
                              [id](const CanvasTouch& hand) { return hand.id == id; });
    return found == m_vecCanvasTouches.end() ? nullptr : &*found;
}

GameDrawScene::CanvasTouch* GameDrawScene::touchInRole(HandRole role) {
    auto found = std::find_if(m_vecCanvasTouches.begin(), m_vecCanvasTouches.end(),
                              [role](const CanvasTouch& hand) { return hand.role == role; });
    return found == m_vecCanvasTouches.end() ? nullptr : &*found;
}

void GameDrawScene::forgetCanvasTouch(int id) {
    m_vecCanvasTouches.erase(std::remove_if(m_vecCanvasTouches.begin(), m_vecCanvasTouches.end(),
                                            [id](const CanvasTouch& hand) { return hand.id == id; }),
                             m_vecCanvasTouches.end());
}

bool GameDrawScene::isLarge(const CanvasTouch& hand) const {
    return hand.majorAxis >= Director::shared().getDPI() * kPalmInches;
}

bool GameDrawScene::isOnPaper(const Point& point) const {
    const Size& area = m_pDrawNode->getContentSize();
    return point.x >= 0 && point.y >= 0 && point.x <= area.width && point.y <= area.height;
}

// Taken to a 1/256 of a point: the rounding of the zoom's transforms (far finer) goes, so the same picture point
// gives the same dabs at any zoom and the picture does not depend on it.
Point GameDrawScene::paperPoint(Touch* touch) const {
    const Point point = m_pDrawNode->convertToNodeSpace(touch->getLocation());
    auto grid = [](float value) { return std::round(value * kPaperPointGrid) / kPaperPointGrid; };
    return Point(grid(point.x), grid(point.y));
}

void GameDrawScene::canvasTouchBegan(Touch* touch) {
    forgetCanvasTouch(touch->getID());   // an end the host lost
    CanvasTouch hand{
        touch->getID(),       HandRole::Resting, m_dHandsClock, touch->getLocationInView(), touch->getLocationInView(),
        touch->getMajorAxis()};
    if (touchInRole(HandRole::Pinching)) {   // a third finger
        m_vecCanvasTouches.push_back(hand);
        return;
    }
    if (CanvasTouch* drawing = touchInRole(HandRole::Drawing)) {
        const bool together = m_dHandsClock - drawing->downAt <= kPinchWindow;
        if (together && !isLarge(*drawing) && !isLarge(hand)) {
            takeBackOperation();
            drawing->role = HandRole::Pinching;
            hand.role = HandRole::Pinching;
            m_vecCanvasTouches.push_back(hand);
            beginPinch();
            return;
        }
        m_vecCanvasTouches.push_back(hand);   // the first finger goes on drawing
        return;
    }
    hand.role = HandRole::Drawing;
    m_vecCanvasTouches.push_back(hand);
    const Point point = paperPoint(touch);
    if (isOnPaper(point)) beginOperationAt(point);
}

void GameDrawScene::canvasTouchMoved(Touch* touch) {
    CanvasTouch* hand = canvasTouch(touch->getID());
    if (!hand) return;
    hand->lastView = touch->getLocationInView();
    hand->majorAxis = touch->getMajorAxis();
    if (hand->role == HandRole::Pinching) {
        movePinch();
        return;
    }
    if (hand->role != HandRole::Drawing || !m_bStrokeActive) return;
    // A point off the paper is skipped: the next one on it joins the last with a straight piece.
    const Point point = paperPoint(touch);
    if (isOnPaper(point)) extendStrokeTo(point, false);
}

void GameDrawScene::canvasTouchFinished(Touch* touch, bool ended) {
    CanvasTouch* found = canvasTouch(touch->getID());
    if (!found) return;
    const CanvasTouch hand = *found;
    forgetCanvasTouch(hand.id);
    if (hand.role == HandRole::Pinching) {
        endPinch(hand);
        return;
    }
    if (hand.role != HandRole::Drawing) return;
    if (!ended) {   // a cancel finishes whatever runs
        finishOperation();
        return;
    }
    m_bTapTakeable = false;
    if (!m_bStrokeActive) return;
    // Lifted anywhere, the stroke is one step; lifted on the paper, it reaches the lift point.
    const Point point = paperPoint(touch);
    if (isOnPaper(point)) extendStrokeTo(point, true);
    finishOperation();
}

void GameDrawScene::takeBackOperation() {
    takeOwedSnapshot();   // a tap's own snapshot, so that it can go
    if (m_bStrokeActive) {
        m_bStrokeActive = false;
        m_dequePendingDraws.clear();
        if (m_pEffectParticle) m_pEffectParticle->setEmissionRate(0);
        // The picture before the stroke.
        if (RenderTexture* before = m_history.newest()) CanvasHistory::copyPixels(before, m_pCanvas);
    } else if (m_bTapTakeable) {
        if (RenderTexture* before = m_history.dropNewest()) {   // the picture before the tap
            CanvasHistory::copyPixels(before, m_pCanvas);
            noteWorkChanged();
            noteHistoryChanged();
        }
    }
    m_bTapTakeable = false;
}

// A finger that stays large and still for a moment is a resting palm.
void GameDrawScene::findPalms() {
    for (CanvasTouch& hand : m_vecCanvasTouches) {
        if (hand.role == HandRole::Pinching || !isLarge(hand)) continue;
        if (m_dHandsClock - hand.downAt < kPalmSeconds) continue;
        const Point moved = hand.lastView - hand.startView;
        if (std::hypot(moved.x, moved.y) >= stillDistance()) continue;
        if (hand.role == HandRole::Drawing) takeBackOperation();
        hand.role = HandRole::Resting;
    }
}

// ---- pinch and zoom ------------------------------------------------------------------------------------------

bool GameDrawScene::pinchFingers(Point& middle, float& spread) const {
    const CanvasTouch* fingers[2] = {nullptr, nullptr};
    int found = 0;
    for (const CanvasTouch& hand : m_vecCanvasTouches)
        if (hand.role == HandRole::Pinching && found < 2) fingers[found++] = &hand;
    if (found < 2) return false;
    const Director& director = Director::shared();
    const Point a = m_pCanvasWindow->convertToNodeSpace(director.convertToGL(fingers[0]->lastView));
    const Point b = m_pCanvasWindow->convertToNodeSpace(director.convertToGL(fingers[1]->lastView));
    middle = (a + b) * 0.5f;
    spread = a.distance(b);
    return true;
}

void GameDrawScene::beginPinch() {
    Point middle;
    float spread = 0;
    if (pinchFingers(middle, spread)) m_zoom.beginPinch(middle, spread);
}

void GameDrawScene::movePinch() {
    Point middle;
    float spread = 0;
    if (!pinchFingers(middle, spread)) return;
    m_zoom.movePinch(middle, spread);
    applyZoom();
}

// The pinch ends with its first finger up; the other rests until it lifts too.
void GameDrawScene::endPinch(const CanvasTouch& lifted) {
    CanvasTouch* other = touchInRole(HandRole::Pinching);
    if (other) other->role = HandRole::Resting;
    const Point moved = lifted.lastView - lifted.startView;
    const bool tap =
        m_dHandsClock - lifted.downAt <= kTwoFingerTapSeconds && std::hypot(moved.x, moved.y) < stillDistance();
    if (tap && m_dLastTwoFingerTapAt >= 0 && m_dHandsClock - m_dLastTwoFingerTapAt <= kDoubleTapSeconds) {
        m_dLastTwoFingerTapAt = -1;
        m_zoom.snapHome();
        return;
    }
    m_dLastTwoFingerTapAt = tap ? m_dHandsClock : -1;
    m_zoom.endPinch();
}

void GameDrawScene::onUpdateHands(float elapsed) {
    m_dHandsClock += elapsed;
    findPalms();
    if (m_zoom.step(elapsed)) applyZoom();
}

void GameDrawScene::resetHands() {
    m_vecCanvasTouches.clear();
    m_dLastTwoFingerTapAt = -1;
    m_zoom.reset();
    if (m_pCanvasNode) applyZoom();
}
