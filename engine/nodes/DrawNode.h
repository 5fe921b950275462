// DrawNode: solid shapes kept until cleared and drawn on every visit.
//
// Shapes are given in the node's space with colours as floats (not
// premultiplied). Polygons must be convex; they are filled as a fan.
#pragma once

#include <vector>

#include "engine/nodes/Node.h"
#include "engine/render/GLState.h"
#include "engine/render/Vertex.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();
    bool init() override;

    void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color);
    // A convex polygon; with a border wider than 0, each edge gets a band of that half-width.
    void drawPolygon(const Point* points, size_t count, const Color4F& fill, float borderWidth = 0,
                     const Color4F& border = Color4F{0, 0, 0, 0});
    // A filled circle of `segments` sides.
    void drawDot(const Point& centre, float radius, const Color4F& color, unsigned segments = 24);
    void clear() { m_vecTriangles.clear(); }
    // Its triangles too.
    void addOwnDrawingToSignature(uint64_t& signature) const override;
    Rect ownDrawnRect() const override;   // the box of its shapes
    size_t getVertexCount() const { return m_vecTriangles.size(); }

    BlendFunc getBlendFunc() const { return m_tBlendFunc; }
    void setBlendFunc(BlendFunc blend) { m_tBlendFunc = blend; }
    void draw() override;

private:
    void addTriangle(const Point& a, const Point& b, const Point& c, Color4B color);

    std::vector<V2F_C4B> m_vecTriangles;   // three vertices per triangle, premultiplied colours
    BlendFunc m_tBlendFunc = BlendFunc::premultiplied();
};

}   // namespace engine
