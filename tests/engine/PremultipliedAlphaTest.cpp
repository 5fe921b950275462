// Render textures hold premultiplied pixels whatever was drawn or cleared into them,
// and keep them through a saved and reloaded PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;
using testsupport::pixelAt;

namespace {
// Compares channel by channel, alpha included. The differences are taken as int, so a smaller left
// value gives a negative number for std::abs and does not wrap round.
bool near(Color4B a, Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

Sprite* fullSprite(Image* image, uint8_t opacity) {
    Texture2D* texture = Texture2D::createWithImage(image);
    texture->setAliasTexParameters();
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint({0, 0});
    sprite->setOpacity(opacity);
    return sprite;
}
}   // namespace

TEST(PremultipliedAlpha, WhatIsDrawnOrClearedArrivesPremultipliedAndSurvivesAPng) {
    REQUIRE_GL();
    struct Case {
        const char* name;
        Color4F clear;        // straight
        Color4B texel;        // the sprite's one colour, as its image holds it
        bool premultiplied;   // how the image holds it
        uint8_t opacity;      // 0: nothing drawn, only the clear
        Color4B expected;     // in the render texture
    };
    const Case cases[] = {
        {"straight half red on nothing", {0, 0, 0, 0}, {255, 0, 0, 128}, false, 255, {128, 0, 0, 128}},
        {"premultiplied half red on nothing", {0, 0, 0, 0}, {128, 0, 0, 128}, true, 255, {128, 0, 0, 128}},
        {"straight red at half opacity", {0, 0, 0, 0}, {255, 0, 0, 255}, false, 128, {128, 0, 0, 128}},
        {"straight half red on white", {1, 1, 1, 1}, {255, 0, 0, 128}, false, 255, {255, 127, 127, 255}},
        {"half-transparent grey clear", {0.5f, 0.5f, 0.5f, 0.5f}, {}, true, 0, {64, 64, 64, 128}},
        {"half-transparent red clear", {1, 0, 0, 0.5f}, {}, true, 0, {128, 0, 0, 128}},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        RenderTexture* target = RenderTexture::create(2, 2);
        target->beginWithClear(c.clear.r, c.clear.g, c.clear.b, c.clear.a);
        if (c.opacity)
            fullSprite(testsupport::makeImage(2, 2, std::vector<Color4B>(4, c.texel), c.premultiplied), c.opacity)
                ->visit();
        target->end();
        Color4B drawn = pixelAt(target->createImage(), 1, 1);
        EXPECT_TRUE(near(drawn, c.expected, 1)) << c.name << ": " << drawn << ", expected " << c.expected;

        std::string file = dir.file("picture.png");
        ASSERT_TRUE(target->saveToFile(file)) << c.name;
        Image* reloaded = Image::createWithImageFile(file);
        ASSERT_NE(reloaded, nullptr) << c.name;
        EXPECT_TRUE(near(pixelAt(reloaded, 1, 1), drawn, 1)) << c.name << ": reloaded " << pixelAt(reloaded, 1, 1);
    }
}

TEST(PremultipliedAlpha, ClearOutsideABeginEndPairPremultipliesToo) {
    REQUIRE_GL();
    RenderTexture* target = RenderTexture::create(2, 2);
    // No begin or end surrounds this call, so clear() has to reach the target by itself. Blue
    // becomes 1 x 0.5 x 255 = 127.5, hence the tolerance of 1.
    target->clear(0, 0, 1, 0.5f);
    EXPECT_TRUE(near(pixelAt(target->createImage(), 0, 0), {0, 0, 128, 128}, 1));
}
