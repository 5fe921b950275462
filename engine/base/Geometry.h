// Geometry: points, sizes, rectangles and 2D affine transforms.
//
// Units are design points unless a name says pixels. The y axis points up,
// with the origin at the bottom left, as in GL.
#pragma once

#include <cmath>

namespace engine {

struct Point {
    float x = 0;
    float y = 0;

    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}

    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator-() const { return {-x, -y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    constexpr Point operator/(float s) const { return {x / s, y / s}; }
    Point& operator+=(const Point& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point& operator-=(const Point& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Point& o) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Point& o) const { return (*this - o).length(); }
    bool fuzzyEquals(const Point& o, float tolerance) const {
        return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
    }
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Point& o, const Size& s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect& o) const = default;

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }

    // Edges count as inside.
    bool containsPoint(const Point& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Rectangles that only touch along an edge intersect.
    bool intersectsRect(const Rect& o) const {
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
    Rect unionWithRect(const Rect& o) const;
};

// [ a c tx ]
// [ b d ty ]   maps (x, y) to (a x + c y + tx, b x + d y + ty)
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise by `radians` (the mathematical sense).
    static AffineTransform rotation(float radians);

    // Applies `other` first, then this.
    AffineTransform concat(const AffineTransform& other) const;
    AffineTransform inverted() const;
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size applyToSize(const Size& s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The axis-aligned box around the transformed rectangle.
    Rect applyToRect(const Rect& r) const;
    constexpr bool operator==(const AffineTransform& o) const = default;
};

// The axis-aligned box around the points added to it (an empty rectangle at the origin
// before the first): the one loop for boxes of corners, vertices and quads.
class PointBounds {
public:
    void add(float x, float y);
    void add(const Point& p) { add(p.x, p.y); }
    Rect rect() const { return m_bAny ? Rect(m_fLeft, m_fBottom, m_fRight - m_fLeft, m_fTop - m_fBottom) : Rect(); }

private:
    float m_fLeft = 0, m_fRight = 0, m_fBottom = 0, m_fTop = 0;
    bool m_bAny = false;
};

// A rectangle of whole pixels of a GL target (x, y from the bottom left).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
};
// The pixels in both (an empty rectangle at the corner where they would meet when none).
constexpr PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int left = a.x > b.x ? a.x : b.x, bottom = a.y > b.y ? a.y : b.y;
    const int right = a.x + a.width < b.x + b.width ? a.x + a.width : b.x + b.width;
    const int top = a.y + a.height < b.y + b.height ? a.y + a.height : b.y + b.height;
    return {left, bottom, right > left ? right - left : 0, top > bottom ? top - bottom : 0};
}
// The smallest rectangle holding both; an empty one adds nothing.
constexpr PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    const int left = a.x < b.x ? a.x : b.x, bottom = a.y < b.y ? a.y : b.y;
    const int right = a.x + a.width > b.x + b.width ? a.x + a.width : b.x + b.width;
    const int top = a.y + a.height > b.y + b.height ? a.y + a.height : b.y + b.height;
    return {left, bottom, right - left, top - bottom};
}

}   // namespace engine
