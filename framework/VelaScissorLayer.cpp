#include "framework/VelaScissorLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawPrimitives.h"
#include "engine/render/Matrix.h"

using namespace engine;

VelaScissorLayer* VelaScissorLayer::create() { return createInitialised<VelaScissorLayer>(); }

PixelRect VelaScissorLayer::visitedRectInPixels(const Size& size) {
    const Point corners[4] = {Point(), Point(size.width, 0), Point(0, size.height), Point(size.width, size.height)};
    const auto [left, right, bottom, top] = pixelBoundsOf(corners);
    int x0 = static_cast<int>(std::lround(left)), y0 = static_cast<int>(std::lround(bottom));
    return PixelRect{x0, y0, static_cast<int>(std::lround(right)) - x0, static_cast<int>(std::lround(top)) - y0};
}

bool VelaScissorLayer::isVisitedRectAxisAligned(const Size& size) {
    Mat4 toClip = currentModelViewProjection();
    Point origin = toClip.transformPoint(Point());
    Point alongX = toClip.transformPoint(Point(size.width, 0));
    Point alongY = toClip.transformPoint(Point(0, size.height));
    constexpr float kTolerance = 1e-5f;   // in clip units: far below a pixel
    bool straight = std::fabs(alongX.y - origin.y) < kTolerance && std::fabs(alongY.x - origin.x) < kTolerance;
    bool swapped = std::fabs(alongX.x - origin.x) < kTolerance && std::fabs(alongY.y - origin.y) < kTolerance;
    return straight || swapped;
}

void VelaScissorLayer::visit() {
    if (!m_bVisible) return;
    modelViewStack().push();
    transform();
    glstate::pushScissor(visitedRectInPixels(getContentSize()));
    drawSubtree();
    glstate::popScissor();
    modelViewStack().pop();
}
