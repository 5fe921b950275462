#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

Rect Rect::unionWithRect(const Rect& o) const {
    float minX = std::min(getMinX(), o.getMinX());
    float minY = std::min(getMinY(), o.getMinY());
    float maxX = std::max(getMaxX(), o.getMaxX());
    float maxY = std::max(getMaxY(), o.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::rotation(float radians) {
    float s = std::sin(radians), co = std::cos(radians);
    return {co, s, -s, co, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    // this * o, so that o is applied first.
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    if (det == 0) return identity();
    float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    PointBounds box;
    box.add(apply({r.getMinX(), r.getMinY()}));
    box.add(apply({r.getMaxX(), r.getMinY()}));
    box.add(apply({r.getMinX(), r.getMaxY()}));
    box.add(apply({r.getMaxX(), r.getMaxY()}));
    return box.rect();
}

void PointBounds::add(float x, float y) {
    m_fLeft = m_bAny ? std::min(m_fLeft, x) : x;
    m_fRight = m_bAny ? std::max(m_fRight, x) : x;
    m_fBottom = m_bAny ? std::min(m_fBottom, y) : y;
    m_fTop = m_bAny ? std::max(m_fTop, y) : y;
    m_bAny = true;
}

}   // namespace engine
