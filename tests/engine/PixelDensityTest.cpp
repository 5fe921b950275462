// Render textures at the screen's pixel density: a pixel for every screen pixel,
// a size in points, and saved pictures of the size asked for.
#include <gtest/gtest.h>

#include <vector>

#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/PixelReadback.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;
using namespace testsupport::colours;
using testsupport::pixelAt;

namespace {

// 16 x 8 pixels: quadrants red, blue (top) and green, white (bottom), with a
// one-pixel black dot at (5, 1) that only a full-density copy keeps.
std::vector<Color4B> quadrants() {
    std::vector<Color4B> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) pixels.push_back(y < 4 ? (x < 8 ? kRed : kBlue) : (x < 8 ? kGreen : kWhite));
    pixels[1 * 16 + 5] = {0, 0, 0, 255};
    return pixels;
}

class PixelDensity : public ::testing::Test {
protected:
    // The 64 x 64 test surface shows a 32-point-wide design: two pixels to a point.
    void SetUp() override {
        Director::shared().setDesignResolutionSize(32, 32, ResolutionPolicy::FixedWidth);
        Director::shared().setProjection2D();
    }
    void TearDown() override {
        Director::shared().setDesignResolutionSize(0, 0, ResolutionPolicy::None);
        Director::shared().setProjection2D();
    }
};

// An 8 x 4 point canvas at the screen's density holding the quadrants, pixel for pixel.
RenderTexture* canvasWithQuadrants() {
    RenderTexture* canvas = RenderTexture::createAtScreenDensity(8, 4);
    Image* image = testsupport::makeImage(16, 8, quadrants());
    Texture2D* art = Texture2D::createWithImage(image, 2.0f);   // 8 x 4 points of 2 x 2 pixels
    art->setAliasTexParameters();
    Sprite* sprite = Sprite::createWithTexture(art);
    sprite->setAnchorPoint({0, 0});
    canvas->beginWithClear(0, 0, 0, 0);
    sprite->visit();
    canvas->end();
    return canvas;
}
}   // namespace

TEST_F(PixelDensity, ACanvasAtScreenDensityKeepsEveryPixelAndShowsOneToOne) {
    REQUIRE_GL();
    RenderTexture* canvas = canvasWithQuadrants();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getPixelsWide(), 16);
    EXPECT_EQ(canvas->getPixelsHigh(), 8);
    EXPECT_EQ(canvas->getContentSize(), Size(8, 4));   // the node keeps its size in points
    std::vector<Color4B> expected = quadrants();
    Image* drawn = canvas->createImage();
    for (int i = 0; i < 16 * 8; ++i) ASSERT_EQ(pixelAt(drawn, i % 16, i / 16), expected[i]) << "canvas pixel " << i;

    // On the screen the canvas covers points (0, 0)-(8, 4): the bottom-left 16 x 8 pixels.
    canvas->setPosition(4, 2);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    canvas->visit();
    Image* frame = readFramebufferPixels(64, 64);
    for (int i = 0; i < 16 * 8; ++i)
        ASSERT_EQ(pixelAt(frame, i % 16, 56 + i / 16), expected[i]) << "screen pixel " << i;
}

TEST_F(PixelDensity, ThePictureIsSavedAtTheSizeAskedForWhateverTheDensity) {
    REQUIRE_GL();
    RenderTexture* canvas = canvasWithQuadrants();
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        int width, height;   // 0: the size in points
        bool keepsTheDot;
    };
    const Case cases[] = {{"in points", 0, 0, false}, {"every pixel", 16, 8, true}, {"a quarter", 4, 2, false}};
    for (const Case& c : cases) {
        std::string file = dir.file(std::string(c.name) + ".png");
        ASSERT_TRUE(c.width ? canvas->saveToFile(file, true, c.width, c.height) : canvas->saveToFile(file)) << c.name;
        Image* saved = Image::createWithImageFile(file);
        ASSERT_NE(saved, nullptr) << c.name;
        int w = c.width ? c.width : 8, h = c.height ? c.height : 4;
        ASSERT_EQ(saved->getWidth(), w) << c.name;
        ASSERT_EQ(saved->getHeight(), h) << c.name;
        // Each quadrant stays its own colour; the one-pixel dot survives only at full size.
        EXPECT_EQ(pixelAt(saved, 0, h - 1), kGreen) << c.name;
        EXPECT_EQ(pixelAt(saved, w - 1, 0), kBlue) << c.name;
        EXPECT_EQ(pixelAt(saved, w - 1, h - 1), kWhite) << c.name;
        if (c.keepsTheDot) EXPECT_EQ(pixelAt(saved, 5, 1), (Color4B{0, 0, 0, 255})) << c.name;
        else EXPECT_EQ(pixelAt(saved, 0, 0), kRed) << c.name;
    }
}
