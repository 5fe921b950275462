#include "engine/nodes/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Signature.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/ShaderCache.h"

namespace engine {

DrawNode* DrawNode::create() { return createWith(&DrawNode::init); }

bool DrawNode::init() {
    if (!Node::init()) return false;
    setShaderProgram(ShaderCache::shared().programForKey(kShaderPositionColor));
    return true;
}

void DrawNode::addTriangle(const Point& a, const Point& b, const Point& c, Color4B color) {
    m_vecTriangles.push_back({a.x, a.y, color});
    m_vecTriangles.push_back({b.x, b.y, color});
    m_vecTriangles.push_back({c.x, c.y, color});
}

void DrawNode::drawSolidRect(const Point& origin, const Point& destination, const Color4F& color) {
    // The corners go round the outline; listing them crosswise would make the fan fold over
    // itself.
    Point corners[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawPolygon(corners, 4, color);
}

void DrawNode::drawPolygon(const Point* points, size_t count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!points || count < 3) return;
    Color4B fillBytes = premultipliedBytes(fill);
    // Every triangle shares the first point: four points give (0, 1, 2) and (0, 2, 3). A
    // transparent fill is skipped, but the border may still follow.
    if (fill.a > 0)
        for (size_t i = 1; i + 1 < count; ++i) addTriangle(points[0], points[i], points[i + 1], fillBytes);
    if (borderWidth <= 0 || border.a <= 0) return;
    Color4B borderBytes = premultipliedBytes(border);
    for (size_t i = 0; i < count; ++i) {
        Point a = points[i], b = points[(i + 1) % count];
        Point along = b - a;
        float length = along.length();
        // Repeated neighbouring points make an edge without direction, and the division below
        // would be by zero.
        if (length == 0) continue;
        // The edge turned a quarter and scaled to borderWidth: from (0, 0) to (10, 0) with width 2
        // it is (0, 2), so the band spans y from -2 to 2.
        Point normal = Point(-along.y, along.x) * (borderWidth / length);
        addTriangle(a - normal, b - normal, b + normal, borderBytes);
        addTriangle(a - normal, b + normal, a + normal, borderBytes);
    }
}

void DrawNode::drawDot(const Point& centre, float radius, const Color4F& color, unsigned segments) {
    if (segments < 3 || radius <= 0) return;
    std::vector<Point> rim;
    rim.reserve(segments);
    for (unsigned i = 0; i < segments; ++i) {
        // Dividing by segments keeps the last point off the first; drawPolygon closes the ring.
        float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        rim.push_back(centre + Point(std::cos(angle), std::sin(angle)) * radius);
    }
    drawPolygon(rim.data(), rim.size(), color);
}

void DrawNode::addOwnDrawingToSignature(uint64_t& signature) const {
    mixIntoSignature(signature, m_vecTriangles.data(), m_vecTriangles.size() * sizeof(V2F_C4B));
    mixIntoSignature(signature, &m_tBlendFunc, sizeof m_tBlendFunc);
    Node::addOwnDrawingToSignature(signature);
}

Rect DrawNode::ownDrawnRect() const {
    PointBounds box;
    for (const V2F_C4B& vertex : m_vecTriangles) box.add(vertex.x, vertex.y);
    return box.rect();
}

void DrawNode::draw() {
    drawColoredVertices(m_vecTriangles.data(), m_vecTriangles.size(), GL_TRIANGLES, m_tBlendFunc, m_pShaderProgram);
}

}   // namespace engine
