/*
 * Checks the plane geometry and matrix types with small numbers that can be worked out by hand.
 * Affine transforms are composed, inverted and compared with the matrix made from them, and the
 * matrix stack is pushed and popped past its bottom. Results that go through an inverse, a
 * rotation or a projection are compared with a tolerance.
 */
#include <gtest/gtest.h>

#include "engine/base/Geometry.h"
#include "engine/render/Matrix.h"

using namespace engine;

TEST(Geometry, TransformConcatAppliesTheRightOperandFirst) {
    AffineTransform scaleThenMove = AffineTransform::translation(10, 0).concat(AffineTransform::scaling(2, 3));
    // Scaling takes (1, 1) to (2, 3), then the move adds 10 to x.
    EXPECT_EQ(scaleThenMove.apply({1, 1}), Point(12, 3));
    Point back = scaleThenMove.inverted().apply({12, 3});
    EXPECT_TRUE(back.fuzzyEquals({1, 1}, 1e-5f));
}

TEST(Geometry, RectanglesTouchingAtAnEdgeIntersect) {
    Rect window(0, 0, 100, 100);
    EXPECT_TRUE(window.intersectsRect(Rect(100, 50, 10, 10)));
    EXPECT_FALSE(window.intersectsRect(Rect(100.5f, 50, 10, 10)));
    EXPECT_TRUE(window.containsPoint({100, 100}));
}

TEST(Geometry, MatrixOfAnAffineTransformMapsPointsTheSameWay) {
    AffineTransform t = AffineTransform::translation(5, -2).concat(AffineTransform::rotation(0.5f));
    Mat4 m = Mat4::fromAffine(t);
    EXPECT_TRUE(m.transformPoint({3, 4}).fuzzyEquals(t.apply({3, 4}), 1e-5f));
    Mat4 ortho = Mat4::orthographic(0, 100, 0, 50, -1, 1);
    EXPECT_TRUE(ortho.transformPoint({100, 50}).fuzzyEquals({1, 1}, 1e-6f));
    EXPECT_TRUE(ortho.transformPoint({0, 0}).fuzzyEquals({-1, -1}, 1e-6f));
}

TEST(Geometry, MatrixStackPopRestoresAndNeverEmpties) {
    MatrixStack stack;
    stack.push();
    stack.multiply(Mat4::fromAffine(AffineTransform::translation(1, 2)));
    EXPECT_EQ(stack.depth(), 2u);
    stack.pop();
    EXPECT_EQ(stack.top(), Mat4::identity());
    // Only the bottom entry is left, so this pop changes nothing.
    stack.pop();
    EXPECT_EQ(stack.depth(), 1u);
}
