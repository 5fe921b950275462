#include "engine/runtime/FrameDamage.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Signature.h"
#include "engine/nodes/Node.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// Antialiased edges and linear sampling reach at most this far past a rectangle's box.
constexpr int kEdgePixels = 1;

bool drawsSomething(const Rect& rect) { return rect.size.width > 0 && rect.size.height > 0; }
}   // namespace

FrameDamage& FrameDamage::shared() {
    static FrameDamage damage;
    return damage;
}

PixelRect FrameDamage::collect(Node* root, const PixelRect& surface, float pixelsPerPoint) {
    m_surface = surface;
    m_fPixelsPerPoint = pixelsPerPoint;
    m_damage = m_left;
    m_left = PixelRect{};
    if (root) walk(root, AffineTransform::identity(), kSignatureStart, true);
    return intersect(m_damage, m_surface);
}

void FrameDamage::noteLeaving(Node* node) {
    FrameDamage& damage = shared();
    damage.m_left = unite(damage.m_left, recordedPixels(node));
}

// What the subtree drew in the last frame walked; its nodes count as new from now on.
PixelRect FrameDamage::recordedPixels(const Node* node) {
    Node::DrawnState& drawn = const_cast<Node*>(node)->m_drawn;
    PixelRect pixels = drawn.recorded ? drawn.pixels : PixelRect{};
    drawn = Node::DrawnState{};
    for (const Node* child : node->m_vecChildren) pixels = unite(pixels, recordedPixels(child));
    return pixels;
}

void FrameDamage::walk(Node* node, const AffineTransform& parentToWorld, uint64_t parentOrder, bool parentVisible) {
    const AffineTransform toWorld = parentToWorld.concat(node->nodeToParentTransform());
    uint64_t order = parentOrder;
    mixIntoSignature(order, &node->m_iZOrder, sizeof node->m_iZOrder);
    mixIntoSignature(order, &node->m_uOrderOfArrival, sizeof node->m_uOrderOfArrival);
    const bool visible = parentVisible && node->m_bVisible;

    Node::DrawnState now;
    now.recorded = true;
    if (visible) {
        now.signature = order;
        mixIntoSignature(now.signature, &toWorld, sizeof toWorld);
        node->addOwnDrawingToSignature(now.signature);
        now.pixels = toSurface(toWorld, node->ownDrawnRect());
        now.texture = node->shownTexture();
        now.textureVersion = now.texture ? now.texture->getPixelsVersion() : 0;
    }

    const Node::DrawnState& last = node->m_drawn;
    if (!last.recorded) {
        m_damage = unite(m_damage, now.pixels);
    } else if (last.signature != now.signature || last.pixels != now.pixels || last.texture != now.texture) {
        m_damage = unite(m_damage, unite(last.pixels, now.pixels));
    } else if (now.texture && now.textureVersion != last.textureVersion) {
        Rect showing;
        const PixelRect texels = now.texture->changedSince(last.textureVersion);
        const PixelRect changed = node->rectShowingTexels(texels, showing) ? toSurface(toWorld, showing) : now.pixels;
        m_damage = unite(m_damage, intersect(changed, now.pixels));
    }
    node->m_drawn = now;

    for (Node* child : node->m_vecChildren) walk(child, toWorld, order, visible);
}

PixelRect FrameDamage::toSurface(const AffineTransform& toWorld, const Rect& rect) const {
    if (!drawsSomething(rect)) return PixelRect{};
    const Rect world = toWorld.applyToRect(rect);
    const float scale = m_fPixelsPerPoint;
    const double left = std::floor(world.origin.x * scale) - kEdgePixels;
    const double bottom = std::floor(world.origin.y * scale) - kEdgePixels;
    const double right = std::ceil((world.origin.x + world.size.width) * scale) + kEdgePixels;
    const double top = std::ceil((world.origin.y + world.size.height) * scale) + kEdgePixels;
    // Clamped in doubles first: a node far off the surface must not overflow an int.
    auto clampX = [&](double x) {
        return static_cast<int>(std::clamp(x, double(m_surface.x), double(m_surface.x + m_surface.width)));
    };
    auto clampY = [&](double y) {
        return static_cast<int>(std::clamp(y, double(m_surface.y), double(m_surface.y + m_surface.height)));
    };
    const int x0 = clampX(left), x1 = clampX(right), y0 = clampY(bottom), y1 = clampY(top);
    if (x1 <= x0 || y1 <= y0) return PixelRect{};
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

}   // namespace engine
