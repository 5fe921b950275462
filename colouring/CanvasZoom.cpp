#include "colouring/CanvasZoom.h"

#include <algorithm>

using namespace engine;

void CanvasZoom::setHome(float scale, const Point& position, const Rect& extent, const Point& anchorInPoints,
                         const Size& window) {
    m_fHomeScale = scale;
    m_ptHome = position;
    m_rectExtent = extent;
    m_ptAnchor = anchorInPoints;
    m_sizeWindow = window;
    reset();
}

void CanvasZoom::beginPinch(const Point& middle, float spread) {
    m_bGliding = false;
    m_ptPinchPaperPoint = m_ptAnchor + (middle - m_ptPosition) * (1.0f / scale());
    m_fPinchSpread = std::max(spread, 1.0f);
    m_fPinchZoom = m_fZoom;
}

void CanvasZoom::movePinch(const Point& middle, float spread) {
    m_fZoom = std::clamp(m_fPinchZoom * spread / m_fPinchSpread, kMinZoom, kMaxZoom);
    m_ptPosition = clamped(middle - (m_ptPinchPaperPoint - m_ptAnchor) * scale(), scale());
}

void CanvasZoom::endPinch() {
    if (m_fZoom < kSnapBelow) snapHome();
}

void CanvasZoom::snapHome() {
    if (m_fZoom == kMinZoom && m_ptPosition == m_ptHome) return;
    m_bGliding = true;
    m_fGlideTime = 0;
    m_fGlideFromZoom = m_fZoom;
    m_ptGlideFrom = m_ptPosition;
}

void CanvasZoom::reset() {
    m_bGliding = false;
    m_fZoom = kMinZoom;
    m_ptPosition = m_ptHome;
}

bool CanvasZoom::step(float seconds) {
    if (!m_bGliding) return false;
    m_fGlideTime += seconds;
    const float t = std::min(m_fGlideTime / kSnapSeconds, 1.0f);
    const float eased = 1 - (1 - t) * (1 - t);
    m_fZoom = m_fGlideFromZoom + (kMinZoom - m_fGlideFromZoom) * eased;
    m_ptPosition = m_ptGlideFrom + (m_ptHome - m_ptGlideFrom) * eased;
    if (t >= 1) reset();
    return true;
}

Point CanvasZoom::clamped(const Point& position, float scale) const {
    return Point(clampedAxis(position.x, scale, m_rectExtent.getMinX(), m_rectExtent.getMaxX(), m_ptAnchor.x,
                             m_sizeWindow.width, m_ptHome.x),
                 clampedAxis(position.y, scale, m_rectExtent.getMinY(), m_rectExtent.getMaxY(), m_ptAnchor.y,
                             m_sizeWindow.height, m_ptHome.y));
}

// Along one axis the paper spans position + scale x (extent - anchor).
float CanvasZoom::clampedAxis(float position, float scale, float extentLow, float extentHigh, float anchor,
                              float window, float home) const {
    const float low = scale * (extentLow - anchor), high = scale * (extentHigh - anchor);
    if (high - low <= window) {
        // Smaller than the window: its middle stays where home has it.
        const float homeMiddle = home + m_fHomeScale * ((extentLow + extentHigh) / 2 - anchor);
        return homeMiddle - (low + high) / 2;
    }
    return std::clamp(position, window - high, -low);
}
