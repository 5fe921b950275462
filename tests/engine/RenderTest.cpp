// Rendering on real pixels: draw into render textures, read back, compare.
#include <gtest/gtest.h>

#include <functional>

#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;
using namespace testsupport::colours;
using testsupport::allPixelsAre;
using testsupport::makeSolidTexture;
using testsupport::makeTexture;
using testsupport::pixelAt;
using testsupport::spriteAt;

namespace {

Image* drawInto(int w, int h, Color4F clear, std::initializer_list<Node*> nodes) {
    RenderTexture* target = RenderTexture::create(w, h);
    target->beginWithClear(clear.r, clear.g, clear.b, clear.a);
    for (Node* node : nodes) node->visit();
    target->end();
    return target->createImage();
}
}   // namespace

TEST(Render, SpriteInARenderTextureReadsBackItsExactBytesUpright) {
    REQUIRE_GL();
    std::vector<Color4B> pixels;
    for (int i = 0; i < 12; ++i)
        pixels.push_back({static_cast<uint8_t>(i * 20), static_cast<uint8_t>(255 - i * 20), 7, 255});
    Texture2D* texture = makeTexture(4, 3, pixels);
    Image* image = drawInto(4, 3, {0, 0, 0, 0}, {spriteAt(texture, 0, 0)});
    for (int i = 0; i < 12; ++i) EXPECT_EQ(pixelAt(image, i % 4, i / 4), pixels[i]) << "pixel " << i;
}

TEST(Render, FlipsMirrorTheTextureInPlace) {
    REQUIRE_GL();
    // Pixels are listed from the top row down: red, green, then blue, white. Flipping both ways
    // swaps opposite corners, so white from the bottom right arrives at the top left.
    Texture2D* texture = makeTexture(2, 2, {kRed, kGreen, kBlue, kWhite});
    Sprite* flipped = spriteAt(texture, 0, 0);
    flipped->setFlipX(true);
    flipped->setFlipY(true);
    Image* image = drawInto(2, 2, {0, 0, 0, 0}, {flipped});
    EXPECT_EQ(pixelAt(image, 0, 0), kWhite);
    EXPECT_EQ(pixelAt(image, 1, 0), kBlue);
    EXPECT_EQ(pixelAt(image, 0, 1), kGreen);
    EXPECT_EQ(pixelAt(image, 1, 1), kRed);
}

TEST(Render, RotatedSheetFramesShowUpright) {
    REQUIRE_GL();
    // A 1 x 2 frame (red above green) stored turned clockwise: green, red.
    Texture2D* sheet = makeTexture(2, 1, {kGreen, kRed});
    Sprite* sprite = Sprite::createWithTexture(sheet);
    // The rect has the upright size, 1 x 2, although the frame takes up 2 x 1 pixels in the sheet;
    // the true flag is what makes the sprite read the turned area.
    sprite->setTextureRect(Rect(0, 0, 1, 2), true, Size(1, 2));
    sprite->setAnchorPoint({0, 0});
    Image* image = drawInto(1, 2, {0, 0, 0, 0}, {sprite});
    EXPECT_EQ(pixelAt(image, 0, 0), kRed);
    EXPECT_EQ(pixelAt(image, 0, 1), kGreen);
}

TEST(Render, OpacityScalesAPremultipliedSpriteAndBlendsOver) {
    REQUIRE_GL();
    Sprite* white = spriteAt(makeSolidTexture(2, 2, kWhite), 0, 0);
    white->setOpacity(128);
    white->setColor({255, 0, 0});
    // Half-strength red over opaque blue: (128, 0, 127).
    Image* image = drawInto(2, 2, {0, 0, 1, 1}, {white});
    // White tinted red at opacity 128 contributes 128 red, and the blue behind keeps 255 x (1 -
    // 128/255) = 127.
    EXPECT_TRUE(allPixelsAre(image, Color4B{128, 0, 127, 255}));
}

// A sprite keeps the quad it made for one frame's signature and draw; every change to what the
// quad is made from, its own or its parent's, shows in the next drawing.
TEST(Render, ASpriteDrawnAgainShowsEveryChangeToItsQuadsMakings) {
    REQUIRE_GL();
    struct Case {
        const char* change;
        std::function<void(Node* parent, Sprite* sprite)> make;
        Color4B left, right;   // the two pixels after the change
    } cases[] = {
        {"the parent's opacity", [](Node* parent, Sprite*) { parent->setOpacity(0); }, kBlack, kBlack},
        {"the parent's colour",
         [](Node* parent, Sprite*) {
             parent->setColor({0, 0, 0});
         },
         kBlack, kBlack},
        {"a flip", [](Node*, Sprite* sprite) { sprite->setFlipX(true); }, kGreen, kRed},
        {"the texture rectangle",
         [](Node*, Sprite* sprite) { sprite->setTextureRect(Rect(1, 0, 1, 1), false, Size(1, 1)); }, kGreen, kBlack},
        {"another texture's size",
         [](Node*, Sprite* sprite) {
             sprite->setTexture(makeTexture(4, 1, {kBlue, kBlue, kWhite, kWhite}));
         },
         kBlue, kBlue},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        parent->setCascadeOpacityEnabled(true);
        parent->setCascadeColorEnabled(true);
        Sprite* sprite = spriteAt(makeTexture(2, 1, {kRed, kGreen}), 0, 0);
        parent->addChild(sprite);
        Image* before = drawInto(2, 1, {0, 0, 0, 1}, {parent});
        ASSERT_EQ(pixelAt(before, 0, 0), kRed) << c.change;
        ASSERT_EQ(pixelAt(before, 1, 0), kGreen) << c.change;
        c.make(parent, sprite);
        Image* after = drawInto(2, 1, {0, 0, 0, 1}, {parent});
        EXPECT_EQ(pixelAt(after, 0, 0), c.left) << c.change;
        EXPECT_EQ(pixelAt(after, 1, 0), c.right) << c.change;
    }
}

TEST(Render, DestinationAlphaBlendRevealsTheSourceOnlyWhereTheMaskHasAlpha) {
    REQUIRE_GL();
    // Mask: left column opaque, right column transparent.
    Texture2D* mask = makeTexture(2, 1, {kWhite, kClear});
    Sprite* source = spriteAt(makeSolidTexture(2, 1, kRed), 0, 0);
    // The result is source x destination alpha, and the old colour is dropped. Red x 1 stays red
    // on the left, red x 0 becomes clear on the right. This works only because the mask is drawn
    // first and leaves its alpha in the target.
    source->setBlendFunc(GL_DST_ALPHA, GL_ZERO);
    Image* image = drawInto(2, 1, {0, 0, 0, 0}, {spriteAt(mask, 0, 0), source});
    EXPECT_EQ(pixelAt(image, 0, 0), kRed);
    EXPECT_EQ(pixelAt(image, 1, 0), kClear);
}

TEST(Render, AlphaTestProgramDiscardsAtAndBelowTheThreshold) {
    REQUIRE_GL();
    GLProgram* alphaTest = ShaderCache::shared().programForKey(kShaderPositionTextureColorAlphaTest);
    ASSERT_NE(alphaTest, nullptr);
    Texture2D* texture = makeTexture(4, 1, {{0, 0, 0, 0}, {51, 51, 51, 51}, {153, 153, 153, 153}, kWhite});

    struct Case {
        float threshold;
        bool kept[4];
    } cases[] = {
        {0.0f, {false, true, true, true}}, {0.4f, {false, false, true, true}}, {1.0f, {false, false, false, false}}};
    for (const Case& c : cases) {
        Sprite* sprite = spriteAt(texture, 0, 0);
        sprite->setShaderProgram(alphaTest);
        sprite->setBlendFunc(BlendFunc::disabled());
        alphaTest->setUniformFloat(kUniformAlphaTestValue, c.threshold);
        Image* image = drawInto(4, 1, {0, 0, 1, 1}, {sprite});
        for (int x = 0; x < 4; ++x) {
            Color4B texel = pixelAt(image, x, 0);
            bool kept = texel != Color4B{0, 0, 255, 255};
            EXPECT_EQ(kept, c.kept[x]) << "threshold " << c.threshold << ", pixel " << x << " is " << texel;
        }
    }
}

TEST(Render, EightStencilBitsMaskIndependently) {
    REQUIRE_GL();
    RenderTexture* target = RenderTexture::create(16, 1, PixelFormat::RGBA8888, true);
    target->beginWithClear(0, 0, 0, 1, 1, 0);
    GLint bits = 0;
    // The query answers for the framebuffer bound at the moment, so it has to come between begin
    // and end to describe the render texture.
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    EXPECT_EQ(bits, 8);

    // Bit i covers columns i to i + 8: only columns 7 and 8 get all eight bits.
    // Stencil changes go through the cached state, which draws waiting quads first;
    // the colour mask is raw GL, so the batch is flushed around it by hand.
    Texture2D* white = makeSolidTexture(9, 1, kWhite);
    glstate::enableStencilTest(true);
    // Every fragment passes and GL_REPLACE writes the reference 0xFF, but the stencil mask set in
    // the loop lets only one bit through. Each quad thus sets its own bit in nine columns and
    // leaves the other seven as they were.
    glstate::stencilFunc(GL_ALWAYS, 0xFF, 0xFF);
    glstate::stencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    flushDraws();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (int bit = 0; bit < 8; ++bit) {
        glstate::stencilMask(1u << bit);
        spriteAt(white, static_cast<float>(bit), 0)->visit();
    }
    // The last white quad may still be waiting in the batch. Drawn after the colour mask is opened
    // again, it would paint white columns into the picture.
    flushDraws();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glstate::stencilMask(0xFF);
    // Red passes only where all eight bits are set. Column 6 holds bits 0 to 6 (0x7F) and column 9
    // holds bits 1 to 7 (0xFE), so both neighbours of the pair fail.
    glstate::stencilFunc(GL_EQUAL, 0xFF, 0xFF);
    glstate::stencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    spriteAt(makeSolidTexture(16, 1, kRed), 0, 0)->visit();
    glstate::enableStencilTest(false);
    target->end();

    Image* image = target->createImage();
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(pixelAt(image, x, 0), ((x == 7 || x == 8) ? kRed : Color4B{0, 0, 0, 255})) << "column " << x;

    // The window surface has its eight bits too.
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    EXPECT_EQ(bits, 8);
}

TEST(Render, EqualZSiblingsDrawInArrivalOrderAndNegativeZGoesBehind) {
    REQUIRE_GL();
    Node* group = Node::create();
    group->addChild(spriteAt(makeSolidTexture(1, 1, kRed), 0, 0), 0);
    group->addChild(spriteAt(makeSolidTexture(1, 1, kGreen), 0, 0), 0);   // same z, later: on top
    group->addChild(spriteAt(makeSolidTexture(2, 1, kBlue), 0, 0), -1);   // behind both
    Image* image = drawInto(2, 1, {0, 0, 0, 0}, {group});
    EXPECT_EQ(pixelAt(image, 0, 0), kGreen);
    EXPECT_EQ(pixelAt(image, 1, 0), kBlue);
}

TEST(Render, ColourLayerAndDrawNodeFillTheirShapes) {
    REQUIRE_GL();
    LayerColor* layer = LayerColor::create(Color4B{0, 0, 255, 255}, 4, 2);
    DrawNode* shapes = DrawNode::create();
    shapes->drawSolidRect({2, 0}, {4, 2}, Color4F{1, 0, 0, 1});
    // Points count upwards while image rows count downwards, so y from 1 to 2 is image row 0. That
    // is why the green is checked at (0, 0) and the bare blue at (0, 1).
    shapes->drawSolidRect({0, 1}, {1, 2}, Color4F{0, 1, 0, 0.5f});
    Image* image = drawInto(4, 2, {0, 0, 0, 0}, {layer, shapes});
    EXPECT_EQ(pixelAt(image, 0, 1), kBlue);
    EXPECT_EQ(pixelAt(image, 3, 1), kRed);
    EXPECT_EQ(pixelAt(image, 2, 0), kRed);
    EXPECT_EQ(pixelAt(image, 0, 0), (Color4B{0, 128, 127, 255}));   // half green over blue
}

TEST(Render, SpriteBatchDrawsEveryChildWithItsTransform) {
    REQUIRE_GL();
    Texture2D* dot = makeSolidTexture(1, 1, kWhite);
    // The batch is created for 2 sprites but is given five children, four of them visible, so it
    // must take more than it was created for.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(dot, 2);
    for (int x : {0, 2, 5}) batch->addChild(spriteAt(dot, static_cast<float>(x), 0));
    Sprite* tinted = spriteAt(dot, 7, 0);
    tinted->setColor({255, 0, 0});
    batch->addChild(tinted);
    Sprite* hidden = spriteAt(dot, 6, 0);
    hidden->setVisible(false);
    batch->addChild(hidden);
    // Moves the whole batch up one point, which puts the children in image row 0 and leaves row 1
    // empty.
    batch->setPosition(0, 1);

    testsupport::LogCapture log;
    batch->addChild(spriteAt(makeSolidTexture(1, 1, kRed), 1, 0));   // other texture: refused
    EXPECT_TRUE(log.contains("another texture")) << log.text();

    Image* image = drawInto(8, 2, {0, 0, 0, 0}, {batch});
    std::string row;
    // The hidden sprite at x = 6 and the refused one at x = 1 must both read as '.', and the
    // tinted one as 'R', so one string checks visibility, position and colour together.
    for (int x = 0; x < 8; ++x) row += pixelAt(image, x, 0) == kWhite ? 'W' : pixelAt(image, x, 0) == kRed ? 'R' : '.';
    EXPECT_EQ(row, "W.W..W.R");
    // Eight pixels of four bytes make 32 bytes a row, so this wraps the second row alone. A batch
    // that ignored its own position would have drawn there.
    EXPECT_TRUE(allPixelsAre(Image::createWithRawData(image->getData() + 32, 8, 1, true), kClear));
}

TEST(Render, RenderTextureShowsItsContentsUprightWhenVisited) {
    REQUIRE_GL();
    // Red on the top row, green on the bottom row.
    RenderTexture* inner = RenderTexture::create(2, 2);
    inner->beginWithClear(0, 0, 0, 0);
    spriteAt(makeTexture(2, 2, {kRed, kRed, kGreen, kGreen}), 0, 0)->visit();
    inner->end();
    inner->setPosition(1, 1);   // its centre
    Image* image = drawInto(2, 2, {0, 0, 0, 0}, {inner});
    EXPECT_EQ(pixelAt(image, 0, 0), kRed);
    EXPECT_EQ(pixelAt(image, 1, 1), kGreen);
}

TEST(Render, EndingARenderTextureRestoresTheOuterTarget) {
    REQUIRE_GL();
    RenderTexture* outer = RenderTexture::create(4, 4);
    RenderTexture* inner = RenderTexture::create(2, 2);
    outer->beginWithClear(0, 0, 1, 1);
    inner->beginWithClear(1, 0, 0, 1);
    inner->end();
    // Point (3, 3) lies outside the 2 x 2 inner target. If end() left the inner framebuffer or its
    // viewport in place, the green would miss the outer picture or spoil the inner one, which must
    // stay all red.
    spriteAt(makeSolidTexture(1, 1, kGreen), 3, 3)->visit();   // lands in the outer target
    outer->end();
    Image* image = outer->createImage();
    EXPECT_EQ(pixelAt(image, 3, 0), kGreen);
    EXPECT_EQ(pixelAt(image, 0, 3), kBlue);
    EXPECT_TRUE(allPixelsAre(inner->createImage(), kRed));
}
