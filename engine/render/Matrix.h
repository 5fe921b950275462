// Mat4 and the two matrix stacks (projection and model-view) shaders read.
//
// Matrices are column-major, as GL expects. Nodes push the model-view stack,
// multiply in their transform, draw and pop; render textures and the stencil
// clear push and replace both stacks and pop them when done.
//
// Threading: engine thread only.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 fromAffine(const AffineTransform& t);
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);

    Mat4 operator*(const Mat4& o) const;
    // Transforms the point (x, y, 0, 1) and drops z and w.
    Point transformPoint(const Point& p) const;
    bool operator==(const Mat4& o) const;
};

class MatrixStack {
public:
    MatrixStack() : m_vecStack{Mat4::identity()} { m_vecStack.reserve(64); }

    void push() { m_vecStack.push_back(m_vecStack.back()); }
    // Popping the last matrix leaves identity in place instead of an empty stack.
    void pop();
    void loadIdentity() {
        m_vecStack.back() = Mat4::identity();
        ++m_uVersion;
    }
    void load(const Mat4& matrix) {
        m_vecStack.back() = matrix;
        ++m_uVersion;
    }
    // top = top * matrix: `matrix` applies to coordinates first.
    void multiply(const Mat4& matrix) {
        m_vecStack.back() = m_vecStack.back() * matrix;
        ++m_uVersion;
    }
    const Mat4& top() const { return m_vecStack.back(); }
    size_t depth() const { return m_vecStack.size(); }
    // Changes whenever the top may have changed, so a reader can skip comparing matrices.
    unsigned version() const { return m_uVersion; }

private:
    std::vector<Mat4> m_vecStack;   // never empty; room for 64 levels kept so pushes do not allocate
    unsigned m_uVersion = 0;
};

MatrixStack& projectionStack();
MatrixStack& modelViewStack();
// projection top * model-view top: where a point of the current node lands in clip space.
Mat4 currentModelViewProjection();

}   // namespace engine
