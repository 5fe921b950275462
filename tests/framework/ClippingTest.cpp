// Clipping and masking on real pixels: clip layers, clip nodes, mask sprites
// with the stencil and with pooled render textures, nesting up to the last
// stencil layer, the stencil state afterwards, and off-screen culling.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/RefArray.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "framework/VelaClipLayer.h"
#include "framework/VelaClipNode.h"
#include "framework/VelaMaskSprite.h"
#include "framework/VelaOnlyInScreenDrawNode.h"
#include "framework/VelaStencil.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
constexpr Color4B kBackground{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

// A solid layer of (x, y)-(x + w, y + h) in its parent.
LayerColor* fill(Node* parent, Color4B colour, float x, float y, float w, float h, int z = 0) {
    LayerColor* layer = LayerColor::create(colour, w, h);
    layer->setPosition(x, y);
    parent->addChild(layer, z);
    return layer;
}

// The frame after drawing `root` once.
Image* draw(Node* root) {
    Director::shared().drawFrame(root);
    return Director::shared().readFramePixels();
}

// The pixel at x, y counted from the bottom left, as nodes are placed.
Color4B at(const Image* frame, int x, int y) { return testsupport::pixelAt(frame, x, frame->getHeight() - 1 - y); }

// An 8 x 8 texture whose left half has alpha `left` and right half alpha `right`, premultiplied green.
Texture2D* halvesTexture(uint8_t left, uint8_t right) {
    std::vector<Color4B> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t a = x < 4 ? left : right;
            pixels.push_back(Color4B{0, a, 0, a});
        }
    return testsupport::makeTexture(8, 8, pixels);
}

// A mask sprite of the halves texture, scaled to cover (0, 0)-(32, 32), with a red child over all of it.
VelaMaskSprite* maskOverRed(Node* parent, uint8_t left, uint8_t right) {
    VelaMaskSprite* mask = VelaMaskSprite::createWithTexture(halvesTexture(left, right));
    mask->setAnchorPoint(Point(0, 0));
    mask->setScale(4);
    fill(mask, kRed, 0, 0, 8, 8);
    parent->addChild(mask);
    return mask;
}

class ClippingTest : public ::testing::Test {
protected:
    void SetUp() override {
        glClearColor(0, 0, 0, 1);   // kBackground
        m_pRoot = Node::create();
        m_pRoot->retain();
    }
    void TearDown() override {
        m_pRoot->release();
        VelaMaskSprite::g_UseStencilByDefault = true;
    }
    Node* m_pRoot = nullptr;
};
}   // namespace

TEST_F(ClippingTest, AClipLayerShowsItsChildrenAndColourOnlyInsideItsRectangle) {
    REQUIRE_GL();
    VelaClipLayer* clip = VelaClipLayer::create();
    clip->setContentSize(Size(16, 16));
    clip->setPosition(8, 8);
    clip->setColor(Color3B{0, 0, 255});
    clip->setOpacity(255);
    fill(clip, kRed, 8, 0, 64, 64);   // reaches far outside on the right and the top
    m_pRoot->addChild(clip);

    Image* plain = draw(m_pRoot);
    EXPECT_EQ(at(plain, 7, 10), kBackground);
    EXPECT_EQ(at(plain, 10, 10), kBackground);   // the colour is off by default, and its own draw is empty
    EXPECT_EQ(at(plain, 20, 20), kRed);
    EXPECT_EQ(at(plain, 23, 23), kRed);
    EXPECT_EQ(at(plain, 24, 20), kBackground);
    EXPECT_EQ(at(plain, 20, 24), kBackground);

    clip->setUseBackgroundColor(true);
    Image* coloured = draw(m_pRoot);
    EXPECT_EQ(at(coloured, 10, 10), kBlue);
    EXPECT_EQ(at(coloured, 20, 20), kRed);
    EXPECT_EQ(at(coloured, 30, 30), kBackground);
}

TEST_F(ClippingTest, AClipNodesMaskCountsOnlyPixelsAboveItsAlphaThreshold) {
    REQUIRE_GL();
    struct Case {
        float threshold;
        Color4B left, right;   // what shows over the mask's two halves
    };
    const Case cases[] = {{0, kRed, kRed}, {0.5f, kRed, kBackground}, {1, kBackground, kBackground}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        m_pRoot->removeAllChildren();
        VelaClipNode* clip = VelaClipNode::create();
        clip->setAlphaThreshold(c.threshold);
        fill(clip, kBlue, 40, 40, 8, 8, -1);   // leading negative z: drawn first, unclipped (the list is not re-sorted)
        Sprite* shape = Sprite::createWithTexture(halvesTexture(255, 100));
        shape->setAnchorPoint(Point(0, 0));
        shape->setScale(4);
        clip->addChild(shape);            // the mask: never visible itself
        fill(clip, kRed, 0, 0, 64, 64);   // shows only where the mask counts
        m_pRoot->addChild(clip);

        Image* frame = draw(m_pRoot);
        EXPECT_EQ(at(frame, 4, 4), c.left);
        EXPECT_EQ(at(frame, 28, 28), c.right);
        EXPECT_EQ(at(frame, 36, 36), kBackground);
        EXPECT_EQ(at(frame, 44, 44), kBlue);
    }
}

TEST_F(ClippingTest, AClipNodeWithOnlyNegativeChildrenDrawsThemUnclipped) {
    REQUIRE_GL();
    VelaClipNode* clip = VelaClipNode::create();
    fill(clip, kBlue, 0, 0, 64, 64, -2);
    fill(clip, kRed, 0, 0, 32, 64, -1);
    m_pRoot->addChild(clip);
    Image* frame = draw(m_pRoot);
    EXPECT_EQ(at(frame, 10, 10), kRed);
    EXPECT_EQ(at(frame, 50, 50), kBlue);
    EXPECT_EQ(VelaStencil::g_currentLayer, -1);
}

TEST_F(ClippingTest, NineNestedClipNodesMaskWithEightLayersAndTheNinthDrawsOnlyItsLeadingChildren) {
    REQUIRE_GL();
    // Level k (1 to 9) masks the square (k, k)-(64 - k, 64 - k) and fills it in its own colour.
    auto colourOf = [](int k) {
        return Color4B{static_cast<uint8_t>(k * 25), static_cast<uint8_t>(250 - k * 25), 100, 255};
    };
    Node* parent = m_pRoot;
    for (int k = 1; k <= 9; ++k) {
        VelaClipNode* clip = VelaClipNode::create();
        if (k == 9) fill(clip, kBlue, 0, 0, 64, 64, -1);    // drawn inside the eight masks above
        fill(clip, kGreen, k, k, 64 - 2 * k, 64 - 2 * k);   // the mask
        fill(clip, colourOf(k), 0, 0, 64, 64);              // masked content
        parent->addChild(clip);
        parent = clip;
    }
    Image* frame = draw(m_pRoot);
    EXPECT_EQ(at(frame, 0, 0), kBackground);
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(at(frame, k, 32), colourOf(k));
        EXPECT_EQ(at(frame, 63 - k, 32), colourOf(k));
    }
    EXPECT_EQ(at(frame, 8, 32), kBlue);
    EXPECT_EQ(at(frame, 32, 32), kBlue);   // the ninth level's masked content never shows
    EXPECT_EQ(at(frame, 55, 32), kBlue);
    EXPECT_EQ(at(frame, 56, 32), colourOf(7));
    EXPECT_EQ(VelaStencil::g_currentLayer, -1);
}

TEST_F(ClippingTest, EveryStencilUserLeavesTheStencilStateAsItFoundIt) {
    REQUIRE_GL();
    struct Case {
        const char* name;
        std::function<void(Node*)> build;
    };
    const Case cases[] = {
        {"clip layer",
         [](Node* root) {
             VelaClipLayer* clip = VelaClipLayer::create();
             clip->setContentSize(Size(16, 16));
             fill(clip, kRed, 0, 0, 64, 64);
             root->addChild(clip);
         }},
        {"clip node",
         [](Node* root) {
             VelaClipNode* clip = VelaClipNode::create();
             fill(clip, kGreen, 0, 0, 16, 16);
             fill(clip, kRed, 0, 0, 64, 64);
             root->addChild(clip);
         }},
        {"mask sprite", [](Node* root) { maskOverRed(root, 255, 0); }},
    };
    const StencilState before{true, GL_LEQUAL, 0x40, 0xC0, GL_INCR, GL_DECR, GL_INVERT, 0xC0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool enclosingTest : {false, true}) {
            m_pRoot->removeAllChildren();
            c.build(m_pRoot);
            StencilState saved = before;
            saved.testEnabled = enclosingTest;
            glstate::setStencilState(saved);
            glstate::setDepthWriteMask(true);
            // Drawn as a child visit, without the frame's clear, under the state set above.
            m_pRoot->visit();
            EXPECT_EQ(glstate::stencilState(), saved);
            EXPECT_TRUE(glstate::depthWriteMask());
            EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST) == GL_TRUE, enclosingTest);
            GLint writeMask = 0, func = 0;
            glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
            glGetIntegerv(GL_STENCIL_FUNC, &func);
            EXPECT_EQ(static_cast<GLuint>(writeMask), saved.writeMask);
            EXPECT_EQ(static_cast<GLenum>(func), saved.func);
            EXPECT_EQ(VelaStencil::g_currentLayer, -1);
        }
    }
    glstate::setStencilState(StencilState{});
}

TEST_F(ClippingTest, ADefaultMaskSpriteShowsItsChildrenOnlyInsideItsOpaquePixelsAndNeverItsImage) {
    REQUIRE_GL();
    VelaMaskSprite* mask = maskOverRed(m_pRoot, 255, 0);
    EXPECT_TRUE(mask->isUseStencilMask());
    Image* frame = draw(m_pRoot);
    EXPECT_EQ(at(frame, 4, 4), kRed);
    EXPECT_EQ(at(frame, 15, 31), kRed);
    EXPECT_EQ(at(frame, 16, 4), kBackground);
    EXPECT_EQ(at(frame, 40, 40), kBackground);

    mask->removeAllChildren();   // nothing to show: the green image stays invisible
    EXPECT_TRUE(testsupport::allPixelsAre(draw(m_pRoot), kBackground));
}

TEST_F(ClippingTest, WithoutStencilOrCompositingAMaskSpriteIsAPlainSpriteUnlessItsOnlyUpperChildIsALastSprite) {
    REQUIRE_GL();
    VelaMaskSprite::g_UseStencilByDefault = false;
    VelaMaskSprite* mask = VelaMaskSprite::createWithTexture(halvesTexture(255, 0));
    mask->setAnchorPoint(Point(0, 0));
    mask->setScale(4);
    m_pRoot->addChild(mask);

    Image* plain = draw(m_pRoot);   // no children: the plain sprite
    EXPECT_EQ(at(plain, 4, 4), kGreen);

    Sprite* child = Sprite::createWithTexture(testsupport::makeSolidTexture(8, 8, kRed));
    child->setAnchorPoint(Point(0, 0));
    mask->addChild(child);
    Image* stencilled = draw(m_pRoot);   // its only upper child is a last sprite: masked by the stencil
    EXPECT_EQ(at(stencilled, 4, 4), kRed);
    EXPECT_EQ(at(stencilled, 20, 4), kBackground);

    fill(mask, kBlue, 0, 0, 2, 2);   // now the last child is a layer: the plain sprite with its children
    Image* both = draw(m_pRoot);
    EXPECT_EQ(at(both, 20, 4), kRed);
    EXPECT_EQ(at(both, 1, 1), kBlue);
}

TEST_F(ClippingTest, CompositingMaskSpritesShareAPooledTextureWhileANestedOneGetsItsOwn) {
    REQUIRE_GL();
    Scene* scene = Scene::create();
    Director::shared().runWithScene(scene);
    Director::shared().mainLoop(1.0f / 60);
    auto composited = [](VelaMaskSprite* mask) {
        mask->setUseStencilMask(false);
        mask->setUseMask(true);
        mask->setClearStart(true);
        return mask;
    };
    VelaMaskSprite* first = composited(maskOverRed(scene, 255, 0));
    VelaMaskSprite* second = composited(maskOverRed(scene, 0, 255));
    second->setPosition(32, 32);
    VelaMaskSprite* nested = composited(maskOverRed(first, 255, 255));
    nested->setScale(1);   // 8 x 8 points inside the first, the same size as it

    Image* frame = draw(scene);
    ASSERT_NE(first->getMaskRenderTexture(), nullptr);
    EXPECT_EQ(first->getMaskRenderTexture(), second->getMaskRenderTexture());
    EXPECT_NE(nested->getMaskRenderTexture(), first->getMaskRenderTexture());
    auto* pool = dynamic_cast<RefArray*>(scene->getUserObject(VelaMaskSprite::kRenderTexturePoolKey));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->count(), 2u);
    EXPECT_TRUE(first->hasClippingArea());

    // Each composite shows its children only inside its image's opaque half.
    EXPECT_EQ(at(frame, 4, 4), kRed);
    EXPECT_EQ(at(frame, 20, 4), kBackground);
    EXPECT_EQ(at(frame, 36, 36), kBackground);
    EXPECT_EQ(at(frame, 52, 36), kRed);

    draw(scene);   // a second frame takes the same textures again
    EXPECT_EQ(pool->count(), 2u);
    EXPECT_EQ(first->getMaskRenderTexture(), second->getMaskRenderTexture());

    first->setUseMask(false);
    EXPECT_EQ(first->getMaskRenderTexture(), nullptr);
    Director::shared().end();
    Director::shared().mainLoop(1.0f / 60);
}

TEST_F(ClippingTest, AnOnlyInScreenNodeDrawsItsSubtreeOnlyWhileItsRectangleTouchesTheWindow) {
    REQUIRE_GL();
    struct Case {
        const char* name;
        Point position;
        Size size;
        float scaleX;
        bool drawn;
    };
    const Case cases[] = {
        {"zero size inside", {30, 30}, {0, 0}, 1, true},
        {"touching the right edge", {64, 10}, {10, 10}, 1, true},
        {"entirely to the right", {65, 10}, {10, 10}, 1, false},
        {"entirely below", {10, -11}, {10, 10}, 1, false},
        {"mirrored back onto the window", {70, 10}, {10, 10}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pRoot->removeAllChildren();
        VelaOnlyInScreenDrawNode* row = VelaOnlyInScreenDrawNode::create();
        row->setPosition(c.position);
        row->setContentSize(c.size);
        row->setScaleX(c.scaleX);
        // A child on the window whatever its parent's rectangle: it is culled with it.
        m_pRoot->addChild(row);
        LayerColor* child = fill(row, kRed, 0, 0, 4, 4);
        child->setPosition(
            row->convertToNodeSpace(Point(20, 20)));   // world (20, 20)-(24, 24), mirrored (16, 20)-(20, 24)
        Image* frame = draw(m_pRoot);
        EXPECT_EQ(at(frame, c.scaleX < 0 ? 18 : 22, 22), c.drawn ? kRed : kBackground);
    }
}
