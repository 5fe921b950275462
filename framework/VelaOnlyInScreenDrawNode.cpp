/*
 * Skips drawing a whole subtree when the node's rectangle, estimated in world space, misses the
 * window.
 */
#include "framework/VelaOnlyInScreenDrawNode.h"

#include "engine/runtime/Director.h"

using namespace engine;

Rect VelaOnlyInScreenDrawNode::getViewRect() const {
    Point origin = convertToWorldSpace(Point(0, 0));
    float sx = m_fScaleX, sy = m_fScaleY;
    // Only the size relies on this product of scales; the origin above has gone through the full
    // conversion to world space.
    for (const Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
        sx *= ancestor->getScaleX();
        sy *= ancestor->getScaleY();
    }
    const float width = m_contentSize.width, height = m_contentSize.height;
    // A mirrored node extends left of its origin: with origin 300, width 100 and scale -2 the
    // origin moves to 100 and the width becomes 200, covering 100 to 300.
    if (sx < 0) {
        origin.x += width * sx;
        sx = -sx;
    }
    if (sy < 0) {
        origin.y += height * sy;
        sy = -sy;
    }
    return Rect(origin.x, origin.y, width * sx, height * sy);
}

void VelaOnlyInScreenDrawNode::visit() {
    if (!m_bVisible) return;
    const Size window = Director::shared().getWinSize();
    // Closed edges: a rectangle touching the window, or one of zero size inside it, counts.
    const bool onScreen = getViewRect().intersectsRect(Rect(Point(), window));
    if (onScreen) NodeRGBA::visit();
}
