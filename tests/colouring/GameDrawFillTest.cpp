// A fill tap on real pixels: the mask it makes, the mask's rectangle updates
// from one fill to the next, the composition into the canvas, the empty page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colouring/GameDrawFill.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

namespace {

using engine::Color4B;
using engine::Image;
using engine::Point;
using engine::RenderTexture;
using engine::Sprite;
using testsupport::pixelAt;

using namespace testsupport::colours;
constexpr Color4B kOrange{255, 128, 0, 255};

// The half-size drawing, 10 x 8: a closed box from (1, 1) to (8, 6), paper inside
// (x 2-7, y 2-5) and in the ring outside it. The drawing area is 20 x 16 points.
constexpr int kHalfWidth = 10, kHalfHeight = 8;
const std::vector<std::string> kBox = {
    "..........", ".########.", ".#......#.", ".#......#.", ".#......#.", ".#......#.", ".########.", "..........",
};

// A tap on the half-size pixel (x, y), in drawing-area points with y up.
Point tapOn(int x, int y) { return Point(x * 2 + 0.5f, (kHalfHeight - y) * 2 - 1.0f); }

class GameDrawFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<Color4B> line;
        for (const std::string& row : kBox)
            for (char c : row) line.push_back(c == '#' ? kBlack : kClear);
        ASSERT_TRUE(testsupport::makeImage(kHalfWidth, kHalfHeight, line)
                        ->saveToFile(m_assets.write("game/img/sketch/1_half.png", "")));
        ASSERT_TRUE(testsupport::makeImage(kHalfWidth, kHalfHeight, {})
                        ->saveToFile(m_assets.write("game/img/canvas_half.png", "")));
        m_savedPaths = engine::FileUtils::shared().getSearchPaths();
        engine::FileUtils::shared().setSearchPaths({m_assets.path()});
    }
    void TearDown() override { engine::FileUtils::shared().setSearchPaths(m_savedPaths); }

    // The mask as its sprite draws it over the 20 x 16 drawing area.
    static Image* drawnMask(GameDrawFill& fill) {
        RenderTexture* target = RenderTexture::create(20, 16);
        fill.getFillMaskSprite()->setPosition(10, 8);
        target->beginWithClear(0, 0, 0, 0);
        fill.getFillMaskSprite()->visit();
        target->end();
        return target->createImage();
    }

    testsupport::TempDir m_assets;
    std::vector<std::string> m_savedPaths;
};

// Drawing-area pixels whose sampled texels all lie inside the box / all in the outer ring.
bool insideBox(int x, int y) { return x >= 5 && x <= 14 && y >= 5 && y <= 10; }
bool onOuterRing(int x, int y) { return x == 0 || x == 19 || y == 0 || y == 15; }

TEST_F(GameDrawFillTest, MaskCoversTheTappedRegionAndTheNextFillReplacesIt) {
    REQUIRE_GL();
    GameDrawFill fill;
    ASSERT_TRUE(fill.fillRegionAt(tapOn(0, 0), 1, 255, 128, 0));
    Image* mask = drawnMask(fill);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            if (insideBox(x, y)) {
                EXPECT_EQ(pixelAt(mask, x, y), kClear) << x << ", " << y;
            }
            if (onOuterRing(x, y)) {
                EXPECT_EQ(pixelAt(mask, x, y), kOrange) << x << ", " << y;
            }
        }

    // Inside the box now: the ring, all around this region, goes from the mask.
    ASSERT_TRUE(fill.fillRegionAt(tapOn(4, 3), 1, 0, 0, 255));
    mask = drawnMask(fill);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            if (insideBox(x, y)) {
                EXPECT_EQ(pixelAt(mask, x, y), kBlue) << x << ", " << y;
            }
            if (onOuterRing(x, y)) {
                EXPECT_EQ(pixelAt(mask, x, y), kClear) << x << ", " << y;
            }
        }

    // A lost GL context brings the mask back as the last fill left it.
    std::string error;
    ASSERT_TRUE(testsupport::loseGLContext(false, &error)) << error;
    mask = drawnMask(fill);
    EXPECT_EQ(pixelAt(mask, 10, 8), kBlue);
    EXPECT_EQ(pixelAt(mask, 0, 0), kClear);
}

TEST_F(GameDrawFillTest, TapsOnLinesOutsideOrWithoutImagesDrawNothing) {
    REQUIRE_GL();
    GameDrawFill fill;
    ASSERT_TRUE(fill.fillRegionAt(tapOn(4, 3), 1, 0, 0, 255));
    for (Point tap : {tapOn(1, 3), Point(-3, 4), Point(20.5f, 4), Point(4, 18), Point(4, -1)})
        EXPECT_FALSE(fill.fillRegionAt(tap, 1, 255, 128, 0)) << tap.x << ", " << tap.y;
    testsupport::LogCapture log;
    EXPECT_FALSE(fill.fillRegionAt(tapOn(4, 3), 7, 255, 128, 0));
    EXPECT_TRUE(log.contains("game/img/sketch/7_half.png")) << log.text();
    EXPECT_EQ(pixelAt(drawnMask(fill), 10, 8), kBlue);   // the last mask stays
}

TEST_F(GameDrawFillTest, ImagesOfDifferentSizesFillNothingAndSaySo) {
    REQUIRE_GL();
    ASSERT_TRUE(testsupport::makeImage(4, 4, {})->saveToFile(m_assets.file("game/img/canvas_half.png")));
    GameDrawFill fill;
    testsupport::LogCapture log;
    EXPECT_FALSE(fill.fillRegionAt(tapOn(4, 3), 1, 0, 0, 255));
    EXPECT_TRUE(log.contains("GameDrawFill: game/img/canvas_half.png is 4 x 4 but")) << log.text();
    EXPECT_TRUE(log.contains("1_half.png is 10 x 8")) << log.text();
    EXPECT_EQ(fill.getFillMaskSprite(), nullptr);
}

// The canvas after a fill: the source inside the region, the picture untouched elsewhere.
TEST_F(GameDrawFillTest, CompositionColoursExactlyTheRegionAndASecondColourReplacesTheFirst) {
    REQUIRE_GL();
    RenderTexture* canvas = RenderTexture::create(20, 16);
    RenderTexture* compose = RenderTexture::create(20, 16);
    RenderTexture* source = RenderTexture::create(20, 16);
    for (RenderTexture* texture : {canvas, compose, source}) texture->setPosition(10, 8);
    Sprite* reveal = Sprite::createWithTexture(testsupport::makeSolidTexture(20, 16, kClear));
    reveal->setPosition(10, 8);
    canvas->clear(1, 1, 1, 1);

    GameDrawFill fill;
    for (Color4B colour : {kBlue, kOrange}) {
        ASSERT_TRUE(fill.fillRegionAt(tapOn(4, 3), 1, 9, 9, 9));   // the mask's own colour never shows
        fill.getFillMaskSprite()->setPosition(10, 8);
        source->clear(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1);
        GameDrawFill::composeFill(compose, fill.getFillMaskSprite(), reveal, source, canvas);
        Image* picture = canvas->createImage();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x) {
                if (insideBox(x, y)) {
                    EXPECT_EQ(pixelAt(picture, x, y), colour) << x << ", " << y;
                }
                if (onOuterRing(x, y)) {
                    EXPECT_EQ(pixelAt(picture, x, y), kWhite) << x << ", " << y;
                }
            }
    }
}

TEST_F(GameDrawFillTest, WholePageTakesTheToolColourUnderTheColourImage) {
    REQUIRE_GL();
    RenderTexture* canvas = RenderTexture::create(4, 2);
    canvas->clear(1, 1, 1, 1);
    // The colour image: transparent on the left, red on the right.
    Sprite* colourImage = Sprite::createWithTexture(
        testsupport::makeTexture(4, 2, {kClear, kClear, kRed, kRed, kClear, kClear, kRed, kRed}));
    colourImage->setPosition(2, 1);
    GameDrawFill::fillWholePage(canvas, {255, 128, 0}, colourImage);
    Image* picture = canvas->createImage();
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(pixelAt(picture, 0, y), kOrange);
        EXPECT_EQ(pixelAt(picture, 1, y), kOrange);
        EXPECT_EQ(pixelAt(picture, 2, y), kRed);
        EXPECT_EQ(pixelAt(picture, 3, y), kRed);
    }
}

}   // namespace
