// Rectangles of a texture updated in place, and rectangles of a render texture read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;
using namespace testsupport::colours;
using testsupport::makeImage;
using testsupport::pixelAt;

namespace {

// Every pixel different: (x * 40, y * 40, 7, 255).
std::vector<Color4B> gradient(int width, int height) {
    std::vector<Color4B> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back({static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 40), 7, 255});
    return pixels;
}

// What a sprite of the texture draws at its size, upright.
Image* drawnBy(Texture2D* texture) {
    RenderTexture* target = RenderTexture::create(texture->getPixelsWide(), texture->getPixelsHigh());
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint({0, 0});
    target->beginWithClear(0, 0, 0, 0);
    sprite->visit();
    target->end();
    return target->createImage();
}
}   // namespace

TEST(TextureUpdate, ARectangleReplacesOnlyItsOwnPixels) {
    REQUIRE_GL();
    Texture2D* texture = testsupport::makeSolidTexture(4, 4, kBlue);
    // Two pixels wide, one high, top-left at column 1, row 2 (rows from the top).
    ASSERT_TRUE(texture->updateWithImage(makeImage(2, 1, {kRed, kRed}), 1, 2));
    Image* drawn = drawnBy(texture);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The 2 x 1 image placed at (1, 2) covers columns 1 and 2 of row 2. The other fourteen
            // pixels must still be blue.
            bool updated = y == 2 && (x == 1 || x == 2);
            EXPECT_EQ(pixelAt(drawn, x, y), updated ? kRed : kBlue) << x << ", " << y;
        }
}

TEST(TextureUpdate, ARectangleThatDoesNotFitOrMatchIsRefusedAndChangesNothing) {
    REQUIRE_GL();
    Texture2D* texture = testsupport::makeSolidTexture(4, 4, kBlue);
    struct Case {
        const char* name;
        Image* pixels;
        int x, y;
        const char* why;
    };
    const Case cases[] = {
        {"past the right edge", makeImage(2, 1, {kRed, kRed}), 3, 0, "does not fit a 4 x 4 texture"},
        {"past the bottom", makeImage(1, 2, {kRed, kRed}), 0, 3, "does not fit a 4 x 4 texture"},
        {"left of the texture", makeImage(1, 1, {kRed}), -1, 0, "does not fit a 4 x 4 texture"},
        {"larger than the texture", makeImage(5, 5, std::vector<Color4B>(25, kRed)), 0, 0,
         "does not fit a 4 x 4 texture"},
        {"straight pixels", makeImage(1, 1, {kRed}, /*premultiplied=*/false), 0, 0,
         "the pixels are straight but the texture is premultiplied"},
        {"no image", nullptr, 0, 0, "without an image"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        EXPECT_FALSE(texture->updateWithImage(c.pixels, c.x, c.y)) << c.name;
        EXPECT_TRUE(log.contains(std::string("Texture2D: ")) && log.contains(c.why)) << c.name << ": " << log.text();
    }
    EXPECT_TRUE(testsupport::allPixelsAre(drawnBy(texture), kBlue));
}

TEST(TextureUpdate, ARectangleOfARenderTextureReadsBackUpright) {
    REQUIRE_GL();
    std::vector<Color4B> pixels = gradient(5, 4);
    Texture2D* texture = testsupport::makeTexture(5, 4, pixels);
    RenderTexture* canvas = RenderTexture::create(5, 4);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint({0, 0});
    canvas->beginWithClear(0, 0, 0, 0);
    sprite->visit();
    canvas->end();

    Image* area = canvas->createImage(1, 2, 3, 2);   // columns 1-3, rows 2-3 from the top
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->getWidth(), 3);
    ASSERT_EQ(area->getHeight(), 2);
    EXPECT_TRUE(area->isPremultipliedAlpha());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(pixelAt(area, x, y), pixels[(y + 2) * 5 + x + 1]) << x << ", " << y;

    testsupport::LogCapture log;
    EXPECT_EQ(canvas->createImage(3, 0, 3, 1), nullptr);
    EXPECT_EQ(canvas->createImage(0, 0, 0, 1), nullptr);
    EXPECT_TRUE(log.contains("RenderTexture: the 3 x 1 pixels at (3, 0) do not lie inside the 5 x 4 target"))
        << log.text();
}
