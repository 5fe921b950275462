// Frame counters and the live-object registry, counted from what is drawn and made.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/LiveObjects.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GLState.h"
#include "engine/render/Texture2D.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;
using namespace testsupport::colours;
using testsupport::makeSolidTexture;
using testsupport::spriteAt;

namespace {

// Draws the nodes into a fresh target of w x h and answers what the frame counted.
stats::FrameCounters countDrawing(int w, int h, std::initializer_list<Node*> nodes) {
    // The target is made before the counters are closed, so nothing its creation counts can reach
    // the result.
    RenderTexture* target = RenderTexture::create(w, h);
    stats::endFrame();
    target->begin();
    for (Node* node : nodes) node->visit();
    target->end();
    // The counters are read before the second endFrame, which closes them so that this drawing
    // does not leak into a later count.
    stats::FrameCounters counted = stats::currentFrame();
    stats::endFrame();
    return counted;
}

}   // namespace

TEST(FrameStats, ShadedPixelsAreTheDrawnAreaClippedToTheTarget) {
    REQUIRE_GL();
    Texture2D* texture = makeSolidTexture(100, 50, kRed);
    struct Case {
        const char* what;
        // Position is the sprite's lower left corner in the unturned cases. At {150, 50} the 100 x
        // 50 sprite spans x 150 to 250, the 200 wide target keeps 50 columns, and 50 x 50 gives
        // 2500. At {150, -25} only 25 rows remain as well, so 50 x 25 gives 1250.
        Point position;
        float rotation;
        uint64_t pixels;
    } cases[] = {
        {"inside", {50, 50}, 0, 5000},
        {"half off the right edge", {150, 50}, 0, 2500},
        {"half off the bottom", {50, -25}, 0, 2500},
        {"a quarter on, at the corner", {150, -25}, 0, 1250},
        {"wholly off", {300, 300}, 0, 0},
        {"turned a quarter, inside", {100, 100}, 90, 5000},
    };
    for (const Case& c : cases) {
        Sprite* sprite = spriteAt(texture, c.position.x, c.position.y);
        sprite->setRotation(c.rotation);
        // With the anchor in the middle, the turned sprite covers 50 x 100 pixels around {100,
        // 100}, from 75 to 125 across and 50 to 150 up, which is wholly inside.
        if (c.rotation != 0) sprite->setAnchorPoint({0.5f, 0.5f});
        stats::FrameCounters counted = countDrawing(200, 200, {sprite});
        EXPECT_EQ(counted.pixelsShaded, c.pixels) << c.what;
    }
}

TEST(FrameStats, HiddenNodesCountNothingAndScissorsClipTheCount) {
    REQUIRE_GL();
    Sprite* hidden = spriteAt(makeSolidTexture(10, 10, kRed), 0, 0);
    hidden->setVisible(false);
    stats::FrameCounters counted = countDrawing(20, 20, {hidden});
    EXPECT_EQ(counted.pixelsShaded, 0u);
    EXPECT_EQ(counted.drawCalls, 0u);

    RenderTexture* target = RenderTexture::create(20, 20);
    stats::endFrame();
    target->begin();
    // The scissor leaves 5 of the sprite's 10 columns, over its full 10 rows: 50 pixels.
    glstate::pushScissor({0, 0, 5, 20});
    spriteAt(makeSolidTexture(10, 10, kRed), 0, 0)->visit();
    glstate::popScissor();
    target->end();
    EXPECT_EQ(stats::currentFrame().pixelsShaded, 50u);
}

TEST(FrameStats, ARenderTexturePassCountsItsOwnTargetAndDrawCallsAndQuads) {
    REQUIRE_GL();
    // A full-target colour layer in a 30 x 20 pass nested in a 10 x 10 target: the
    // pass counts 600 pixels though the outer target is smaller.
    RenderTexture* outer = RenderTexture::create(10, 10);
    RenderTexture* inner = RenderTexture::create(30, 20);
    LayerColor* layer = LayerColor::create(Color4B{0, 0, 255, 255}, 30, 20);
    // Both targets and the layer exist by now, so only the two passes and the layer's drawing are
    // counted.
    stats::endFrame();
    outer->begin();
    inner->begin();
    layer->visit();
    // Passes close in the reverse of the order they were opened; ending the inner one goes back to
    // the outer target.
    inner->end();
    outer->end();
    stats::FrameCounters counted = stats::currentFrame();
    EXPECT_EQ(counted.pixelsShaded, 600u);
    // The outer pass counts as a pass though nothing is drawn straight into it, which is why there
    // is still one draw call with one quad's four vertices.
    EXPECT_EQ(counted.renderTexturePasses, 2u);
    EXPECT_EQ(counted.drawCalls, 1u);
    EXPECT_EQ(counted.vertices, 4u);

    Texture2D* texture = makeSolidTexture(2, 2, kRed);
    // The three sprites share a texture, so they go out in one draw call: 3 quads of 4 vertices,
    // and 3 times 2 x 2 pixels.
    counted = countDrawing(8, 8, {spriteAt(texture, 0, 0), spriteAt(texture, 2, 0), spriteAt(texture, 4, 0)});
    EXPECT_EQ(counted.quads, 3u);
    EXPECT_EQ(counted.vertices, 12u);
    EXPECT_EQ(counted.drawCalls, 1u);
    EXPECT_EQ(counted.pixelsShaded, 12u);
}

TEST(FrameStats, TextureUploadsAndLiveTextureBytesFollowTheTextures) {
    REQUIRE_GL();
    // Other textures may already be live in this process, so the checks compare against this
    // starting value.
    uint64_t before = stats::liveTextureBytes();
    stats::endFrame();
    Texture2D* texture = makeSolidTexture(16, 8, kRed);
    // The retain carries the texture past the drain, which leaves the release further down as the
    // one that frees it.
    texture->retain();
    AutoreleasePool::shared().drain();
    EXPECT_EQ(stats::currentFrame().textureUploads, 1u);
    // 16 x 8 pixels at 4 bytes each make 512 bytes.
    EXPECT_EQ(stats::currentFrame().textureUploadBytes, 16u * 8 * 4);
    EXPECT_EQ(stats::liveTextureBytes(), before + 16 * 8 * 4);
    // The peak may have been set higher by earlier textures, so only a lower bound can be checked.
    EXPECT_GE(stats::peakTextureBytes(), before + 16 * 8 * 4);
    texture->release();
    EXPECT_EQ(stats::liveTextureBytes(), before);
}

TEST(LiveObjects, AThousandSpritesMadeAndReleasedLeaveTheCountWhereItWas) {
    REQUIRE_GL();
    Texture2D* texture = makeSolidTexture(1, 1, kRed);
    // The texture must outlive both drains; it is counted in the starting value and still there at
    // the end.
    texture->retain();
    Sprite::createWithTexture(texture);   // the first sprite makes the shared programs, which stay
    AutoreleasePool::shared().drain();
    size_t before = liveobjects::count();
    size_t spritesBefore = liveobjects::countByClass()["engine::Sprite"];
    // Nothing but the autorelease pool holds these sprites, so they stay alive and counted until
    // the drain below.
    for (int i = 0; i < 1000; ++i) Sprite::createWithTexture(texture);
    EXPECT_EQ(liveobjects::count(), before + 1000);
    EXPECT_EQ(liveobjects::countByClass()["engine::Sprite"], spritesBefore + 1000);
    AutoreleasePool::shared().drain();
    EXPECT_EQ(liveobjects::count(), before);
    EXPECT_EQ(liveobjects::countByClass()["engine::Sprite"], spritesBefore);
    texture->release();
}
