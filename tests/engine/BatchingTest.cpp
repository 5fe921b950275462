// The draw batch, the scissor stack and the cached stencil state, on real pixels.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;
using namespace testsupport::colours;
using testsupport::makeSolidTexture;
using testsupport::makeTexture;
using testsupport::pixelAt;
using testsupport::spriteAt;

namespace {

// Two hundred overlapping sprites of one texture, turned, scaled and half transparent,
// with a second texture in the middle of the list to break the run once.
Node* twoHundredSprites() {
    Texture2D* texture = makeTexture(2, 2, {kRed, kGreen, kBlue, Color4B{255, 255, 255, 128}});
    Texture2D* other = makeSolidTexture(3, 3, Color4B{0, 128, 128, 255});
    Node* root = Node::create();
    for (int i = 0; i < 200; ++i) {
        Sprite* sprite = Sprite::createWithTexture(i == 100 ? other : texture);
        sprite->setPosition(static_cast<float>(i * 7 % 61) + 0.5f, static_cast<float>(i * 13 % 47) + 0.25f);
        sprite->setRotation(static_cast<float>(i * 11 % 90));
        sprite->setScale(1 + static_cast<float>(i % 5));
        sprite->setOpacity(static_cast<uint8_t>(128 + i % 128));
        root->addChild(sprite);
    }
    return root;
}

struct Drawn {
    Image* image;
    uint64_t drawCalls;
};

Drawn drawScene(Node* root) {
    RenderTexture* target = RenderTexture::create(64, 64);
    stats::endFrame();
    target->beginWithClear(0, 0, 0, 1);
    root->visit();
    target->end();
    uint64_t calls = stats::currentFrame().drawCalls;
    stats::endFrame();
    return {target->createImage(), calls};
}

}   // namespace

TEST(Batching, TwoHundredSpritesDrawInAFewCallsWithTheSamePixels) {
    REQUIRE_GL();
    Node* scene = twoHundredSprites();
    setBatchingEnabled(false);
    Drawn single = drawScene(scene);
    setBatchingEnabled(true);
    Drawn batched = drawScene(scene);

    EXPECT_EQ(single.drawCalls, 200u);
    EXPECT_EQ(batched.drawCalls, 3u);   // the run before the other texture, it, the run after
    ASSERT_EQ(single.image->getDataLen(), batched.image->getDataLen());
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (!(pixelAt(single.image, x, y) == pixelAt(batched.image, x, y))) ++differing;
    EXPECT_EQ(differing, 0);
}

TEST(Batching, APixelChangeOfAWaitingTextureDrawsTheOldPixelsFirst) {
    REQUIRE_GL();
    // The first sprite waits in the batch when its texture is rewritten: it must show red.
    Texture2D* texture = makeSolidTexture(1, 1, kRed);
    RenderTexture* target = RenderTexture::create(2, 1);
    target->beginWithClear(0, 0, 0, 1);
    spriteAt(texture, 0, 0)->visit();
    texture->updateWithImage(testsupport::makeImage(1, 1, {kBlue}));
    spriteAt(texture, 1, 0)->visit();
    target->end();
    Image* image = target->createImage();
    EXPECT_EQ(pixelAt(image, 0, 0), kRed);
    EXPECT_EQ(pixelAt(image, 1, 0), kBlue);
}

TEST(Batching, AFilterChangeOfAWaitingTextureDrawsTheQuadWithTheOldFilter) {
    REQUIRE_GL();
    RenderTexture* target = RenderTexture::create(8, 2);
    // Made last, the texture is still the bound one when its filter changes.
    Texture2D* texture = makeTexture(2, 1, {kRed, kBlue});   // nearest sampling
    target->beginWithClear(0, 0, 0, 1);
    Sprite* nearest = spriteAt(texture, 0, 0);
    nearest->setScaleX(4);
    nearest->visit();
    texture->setAntiAliasTexParameters();
    target->end();
    // Sampled nearest, the stretched quad is half red and half blue, with no blend between.
    Image* image = target->createImage();
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixelAt(image, x, 1), x < 4 ? kRed : kBlue) << "column " << x;
}

TEST(Batching, ShapesOfMoreVerticesThanOneCallHoldsAreDrawnWhole) {
    REQUIRE_GL();
    // 16-bit indices reach 65,536 vertices a call; longer lists, strips and fans go in pieces.
    constexpr int kSide = 4;
    constexpr size_t kCount = 70000;
    const Color4B red{255, 0, 0, 255};
    auto corner = [](int k) { return Point(k & 1 ? kSide : 0, k & 2 ? kSide : 0); };
    struct Case {
        const char* what;
        GLenum mode;
        std::function<Point(size_t)> vertexAt;
    } cases[] = {
        // The first triangle covers the bottom-right half, the last the top-left; those between are empty.
        {"a list of triangles", GL_TRIANGLES,
         [&](size_t i) {
             if (i < 3) return corner(std::array{0, 1, 3}[i]);
             if (i >= kCount / 3 * 3 - 3) return corner(std::array{0, 3, 2}[i % 3]);
             return Point(0, 0);
         }},
        // Every piece is needed: the bottom row is the first piece's, the top row the last's.
        {"a strip climbing the target slowly", GL_TRIANGLE_STRIP,
         [&](size_t i) { return Point(i % 2 ? kSide : 0, static_cast<float>(i) * (kSide + 1) / kCount - 0.5f); }},
        // Each piece covers its own sector of the circle.
        {"a fan around a circle bigger than the target", GL_TRIANGLE_FAN,
         [&](size_t i) {
             if (i == 0) return Point(kSide / 2.0f, kSide / 2.0f);
             float angle = 2 * 3.14159265f * static_cast<float>(i - 1) / (kCount - 2);
             return Point(kSide / 2.0f + 10 * std::cos(angle), kSide / 2.0f + 10 * std::sin(angle));
         }},
    };
    for (const Case& c : cases) {
        std::vector<V2F_C4B> vertices(kCount);
        for (size_t i = 0; i < kCount; ++i) vertices[i] = {c.vertexAt(i).x, c.vertexAt(i).y, red};
        RenderTexture* target = RenderTexture::create(kSide, kSide);
        target->beginWithClear(0, 0, 0, 1);
        drawColoredVertices(vertices.data(), vertices.size(), c.mode);
        target->end();
        EXPECT_TRUE(testsupport::allPixelsAre(target->createImage(), red)) << c.what;
    }
}

TEST(Scissor, NestedScissorsDrawOnlyTheirIntersectionAndPopBringsBackTheOuter) {
    REQUIRE_GL();
    RenderTexture* target = RenderTexture::create(8, 8);
    target->beginWithClear(0, 0, 0, 1);
    glstate::pushScissor({0, 0, 6, 6});
    spriteAt(makeSolidTexture(8, 8, kGreen), 0, 0)->visit();
    glstate::pushScissor({3, 3, 5, 5});   // intersection (3, 3)-(6, 6)
    EXPECT_EQ(glstate::currentScissor(), (PixelRect{3, 3, 3, 3}));
    spriteAt(makeSolidTexture(8, 8, kRed), 0, 0)->visit();
    glstate::popScissor();
    // The outer scissor is back: a row along the bottom shows up to x = 6.
    spriteAt(makeSolidTexture(8, 1, kBlue), 0, 0)->visit();
    glstate::popScissor();
    EXPECT_FALSE(glstate::isScissorActive());
    target->end();

    Image* image = target->createImage();   // rows from the top: GL row y is image row 7 - y
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Color4B expected = kBlack;
            if (x < 6 && y < 6) expected = y == 0 ? kBlue : kGreen;
            if (x >= 3 && x < 6 && y >= 3 && y < 6) expected = kRed;
            EXPECT_EQ(pixelAt(image, x, 7 - y), expected) << "at " << x << ", " << y;
        }
}

TEST(Scissor, AScissorOutsideARenderTexturePassDoesNotClipThePass) {
    REQUIRE_GL();
    RenderTexture* outer = RenderTexture::create(4, 4);
    RenderTexture* inner = RenderTexture::create(4, 4);
    outer->beginWithClear(0, 0, 0, 1);
    glstate::pushScissor({0, 0, 1, 1});
    inner->beginWithClear(0, 0, 0, 1);   // the clear and the draw reach the whole inner target
    EXPECT_FALSE(glstate::isScissorActive());
    spriteAt(makeSolidTexture(4, 4, kBlue), 0, 0)->visit();
    inner->end();
    EXPECT_TRUE(glstate::isScissorActive());
    glstate::popScissor();
    outer->end();
    EXPECT_TRUE(testsupport::allPixelsAre(inner->createImage(), kBlue));
}

TEST(Stencil, TheCachedStateMatchesGLAndComesBackExactlyAfterAUser) {
    REQUIRE_GL();
    auto readFromGL = [] {
        auto get = [](GLenum name) {
            GLint v = 0;
            glGetIntegerv(name, &v);
            return v;
        };
        StencilState s;
        s.testEnabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
        s.func = static_cast<GLenum>(get(GL_STENCIL_FUNC));
        s.ref = get(GL_STENCIL_REF);
        s.valueMask = static_cast<GLuint>(get(GL_STENCIL_VALUE_MASK));
        s.failOp = static_cast<GLenum>(get(GL_STENCIL_FAIL));
        s.depthFailOp = static_cast<GLenum>(get(GL_STENCIL_PASS_DEPTH_FAIL));
        s.depthPassOp = static_cast<GLenum>(get(GL_STENCIL_PASS_DEPTH_PASS));
        s.writeMask = static_cast<GLuint>(get(GL_STENCIL_WRITEMASK));
        s.clearValue = get(GL_STENCIL_CLEAR_VALUE);
        return s;
    };
    for (bool onRenderTexture : {false, true}) {
        SCOPED_TRACE(onRenderTexture ? "render texture with a stencil buffer" : "default frame buffer");
        RenderTexture* target = onRenderTexture ? RenderTexture::create(4, 4, PixelFormat::RGBA8888, true) : nullptr;
        if (target) target->begin();
        StencilState saved = glstate::stencilState();
        EXPECT_EQ(saved, readFromGL());

        StencilState masking{true, GL_EQUAL, 3, 0x0F, GL_ZERO, GL_INCR, GL_REPLACE, 0x06, 5};
        glstate::setStencilState(masking);
        EXPECT_EQ(readFromGL(), masking);
        glstate::setDepthWriteMask(false);
        glstate::setStencilState(saved);
        glstate::setDepthWriteMask(true);
        EXPECT_EQ(readFromGL(), saved);
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_EQ(depthWrites, GL_TRUE);
        if (target) target->end();
    }
}

TEST(Stencil, ARenderTextureClearLeavesTheStencilClearValueAsItWas) {
    REQUIRE_GL();
    // The frame's own clear of the screen's stencil uses this value: a pass that
    // cleared its stencil to 7 must not make every later frame start at 7.
    StencilState saved = glstate::stencilState();
    RenderTexture* target = RenderTexture::create(4, 4, PixelFormat::RGBA8888, true);
    target->beginWithClear(0, 0, 0, 1, 1, 7);
    target->end();
    GLint clearValue = -1;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearValue);
    EXPECT_EQ(clearValue, saved.clearValue);
    EXPECT_EQ(glstate::stencilState(), saved);
}
