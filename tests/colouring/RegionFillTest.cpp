// The region fill on small line drawings drawn as text: which pixels a tap
// colours, where the walls are, and that large images keep distinct pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colouring/RegionFill.h"
#include "engine/render/Image.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

namespace {

using engine::Color4B;
using engine::Image;
using namespace testsupport::colours;

// '#' a line pixel (black, alpha 255), 'F' a dark fringe (alpha 225, still a wall),
// 'f' a faint fringe (alpha 224, fillable), 'c' a coloured pixel (a wall), '.' paper.
Color4B linePixel(char c) {
    switch (c) {
        case '#': return kBlack;
        // 225 and 224 lie on either side of the alpha limit for black pixels, so a shift of one in
        // that limit changes the expected pictures.
        case 'F': return {0, 0, 0, 225};
        case 'f': return {0, 0, 0, 224};
        case 'c': return {90, 0, 0, 255};
        default: return {0, 0, 0, 0};
    }
}

// The width is taken from the first row, so there must be at least one row and all must be equally
// long. Pixels are added row by row, from the top and left.
Image* lineDrawing(const std::vector<std::string>& rows) {
    std::vector<Color4B> pixels;
    for (const std::string& row : rows)
        for (char c : row) pixels.push_back(linePixel(c));
    return testsupport::makeImage(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), pixels);
}

Image* blankFillImage(int width, int height) {
    return testsupport::makeImage(width, height,
                                  std::vector<Color4B>(static_cast<size_t>(width) * height, {0, 0, 0, 0}));
}

// The fill image as text: 'o' where the fill colour is, '.' where it is still transparent, '?' otherwise.
std::vector<std::string> filled(const Image* image, Color4B colour) {
    std::vector<std::string> rows;
    for (int y = 0; y < image->getHeight(); ++y) {
        std::string row;
        for (int x = 0; x < image->getWidth(); ++x) {
            Color4B p = testsupport::pixelAt(image, x, y);
            // A third mark for any other colour makes a wrong write fail the comparison instead of
            // passing as filled or empty.
            row += p == colour ? 'o' : p == kClear ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

const Color4B kOrange{255, 128, 0, 255};

struct FillCase {
    const char* name;
    std::vector<std::string> drawing;
    int x, y;                            // the tap, in pixels
    std::vector<std::string> expected;   // 'o' filled
};

// Works out the expected bounds from the picture, so a case need not state them. In the first case
// the marks span columns 2 to 5 and rows 2 to 3, giving x 2, y 2, width 4, height 2.
ImageRect boundsOf(const std::vector<std::string>& rows) {
    ImageRect bounds;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            if (rows[y][x] == 'o') bounds = bounds.united({x, y, 1, 1});
    return bounds;
}

TEST(RegionFillTest, TapColoursTheFourConnectedRegionUpToTheWalls) {
    const FillCase cases[] = {
        {"closed outline: exactly the inside, faint fringe included",
         {"........", ".######.", ".#....#.", ".#.f..#.", ".######.", "........"},
         3,
         2,
         {"........", "........", "..oooo..", "..oooo..", "........", "........"}},
        {"a one-pixel gap leaks out",
         {"......", ".####.", ".#..#.", ".#....", ".####.", "......"},
         2,
         2,
         {"oooooo", "o....o", "o.oo.o", "o.oooo", "o....o", "oooooo"}},
        {"a diagonal gap holds", {"..#", ".#.", "#.."}, 0, 0, {"oo.", "o..", "..."}},
        {"a fringe pixel starts a fill; dark fringe is a wall",
         {"fF..", "F...", "..c.", "...."},
         0,
         0,
         {"o...", "....", "....", "...."}},
        {"coloured pixels are walls", {"fF..", "F...", "..c.", "...."}, 3, 3, {"..oo", ".ooo", "oo.o", "oooo"}},
    };
    for (const FillCase& c : cases) {
        Image* line = lineDrawing(c.drawing);
        Image* fillImage = blankFillImage(line->getWidth(), line->getHeight());
        RegionFill fill;
        ASSERT_TRUE(fill.setImages(line, fillImage)) << c.name;
        fill.setFillColor(0, 0, 255);
        ASSERT_TRUE(fill.isFillableAt(c.x, c.y)) << c.name;
        fill.floodFillNonRecursive(c.x, c.y);
        EXPECT_EQ(filled(fillImage, kBlue), c.expected) << c.name;
        ImageRect expectedBounds = boundsOf(c.expected), bounds = fill.getFilledBounds();
        EXPECT_EQ((std::vector<int>{bounds.x, bounds.y, bounds.width, bounds.height}),
                  (std::vector<int>{expectedBounds.x, expectedBounds.y, expectedBounds.width, expectedBounds.height}))
            << c.name;
    }
}

TEST(RegionFillTest, SecondColourReplacesTheFirstAndOnlyTheLowBytesCount) {
    Image* line = lineDrawing({"#####", "#...#", "#.#.#", "#####"});
    Image* fillImage = blankFillImage(5, 4);
    RegionFill fill;
    ASSERT_TRUE(fill.setImages(line, fillImage));
    fill.setFillColor(0, 0, 255);
    fill.floodFillNonRecursive(1, 1);
    fill.setFillColor(256 + 255, 128, 1024);   // (255, 128, 0) in the low bytes
    // This tap is at another point of the same region. Walls are looked up in the line image, so
    // the blue already in the fill image does not stop the second colour.
    fill.floodFillNonRecursive(3, 2);
    EXPECT_EQ(filled(fillImage, kOrange), (std::vector<std::string>{".....", ".ooo.", ".o.o.", "....."}));
}

TEST(RegionFillTest, LinePixelsAndPointsOutsideFillNothing) {
    Image* line = lineDrawing({"#F.", "..."});
    Image* fillImage = blankFillImage(3, 2);
    RegionFill fill;
    ASSERT_TRUE(fill.setImages(line, fillImage));
    // The first two points are a line pixel and a dark fringe. The rest lie one step past each
    // edge: x = 3 equals the width and y = 2 equals the height, so both are already outside.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {3, 1}, {0, 2}, {0, -1}})
        EXPECT_FALSE(fill.isFillableAt(x, y)) << x << ", " << y;
    // A fill started on a wall must end without writing, and leave the bounds empty.
    fill.floodFillNonRecursive(0, 0);
    EXPECT_TRUE(fill.getFilledBounds().isEmpty());
    EXPECT_TRUE(testsupport::allPixelsAre(fillImage, kClear));
}

// Keys made of x x 1000 + y would make (1, 0) and (0, 1000) one pixel.
TEST(RegionFillTest, EveryPixelOfImagesOverAThousandHighIsItsOwn) {
    // One image is narrow and tall, the other is more than a thousand pixels both ways, so the
    // sides are tested beyond that size separately and together.
    for (auto [width, height] : {std::pair{3, 1500}, {1200, 1001}}) {
        Image* line = blankFillImage(width, height);
        Image* fillImage = blankFillImage(width, height);
        RegionFill fill;
        ASSERT_TRUE(fill.setImages(line, fillImage));
        fill.setFillColor(0, 0, 255);
        // There are no walls, so starting from the last corner must reach the whole image. Pixels
        // mistaken for one another would leave some of them clear.
        fill.floodFillNonRecursive(width - 1, height - 1);
        EXPECT_TRUE(testsupport::allPixelsAre(fillImage, kBlue)) << width << " x " << height;
    }
}

// The plain breadth-first fill, pixel by pixel: the region a span fill must match.
std::vector<bool> referenceRegion(const Image* line, int startX, int startY) {
    const int width = line->getWidth(), height = line->getHeight();
    std::vector<bool> inRegion(static_cast<size_t>(width) * height, false);
    std::vector<std::pair<int, int>> queue{{startX, startY}};
    // A pixel is marked when it is queued, not when it is visited, so it enters the queue once
    // even if several neighbours reach it. The start itself is not tested, so the caller must pass
    // a fillable pixel.
    inRegion[static_cast<size_t>(startY) * width + startX] = true;
    for (size_t next = 0; next < queue.size(); ++next) {
        // The pair is copied because push_back() below may move the queue's storage, which would
        // leave a reference dangling.
        auto [x, y] = queue[next];
        for (auto [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
            // The range is checked before the index is formed. Without it, x = -1 would land on
            // the last pixel of the row above.
            if (nx < 0 || nx >= width || ny < 0 || ny >= height) continue;
            size_t index = static_cast<size_t>(ny) * width + nx;
            // Uses the fill's own wall test, so the comparison is about the shape of the region.
            // What counts as a wall is checked by the small drawings.
            if (inRegion[index] || !RegionFill::isFillablePixel(line->getData() + index * 4)) continue;
            inRegion[index] = true;
            queue.push_back({nx, ny});
        }
    }
    return inRegion;
}

// Scattered walls make regions of every shape, with runs starting and ending at
// every offset of the fill's eight-pixel steps; walls and paper of every kind.
TEST(RegionFillTest, SpanFillWritesExactlyTheBreadthFirstRegion) {
    const Color4B kWalls[] = {kBlack, {0, 0, 0, 225}, {0, 1, 0, 10}};
    const Color4B kPaper[] = {kClear, {0, 0, 0, 224}, {0, 0, 0, 100}};
    uint32_t random = 12345;
    auto nextRandom = [&random] { return random = random * 1103515245u + 12345u, (random >> 16) & 0x7fff; };
    for (int density : {5, 20, 35, 45}) {
        const int width = 61, height = 37;
        std::vector<Color4B> pixels;
        for (int i = 0; i < width * height; ++i)
            pixels.push_back(static_cast<int>(nextRandom() % 100) < density ? kWalls[nextRandom() % 3]
                                                                            : kPaper[nextRandom() % 3]);
        Image* line = testsupport::makeImage(width, height, pixels);
        // One fill for every tap on the drawing, as the canvas keeps it: each tap starts
        // from the marks the taps before it left.
        RegionFill fill;
        for (int tap = 0; tap < 6; ++tap) {
            int x = static_cast<int>(nextRandom() % width), y = static_cast<int>(nextRandom() % height);
            Image* fillImage = blankFillImage(width, height);
            ASSERT_TRUE(fill.setImages(line, fillImage));
            fill.setFillColor(0, 0, 255);
            if (!fill.isFillableAt(x, y)) continue;
            fill.floodFillNonRecursive(x, y);
            std::vector<bool> expected = referenceRegion(line, x, y);
            for (int i = 0; i < width * height; ++i)
                ASSERT_EQ(testsupport::pixelAt(fillImage, i % width, i / width) == kBlue, expected[i])
                    << "density " << density << ", tap (" << x << ", " << y << "), pixel (" << i % width << ", "
                    << i / width << ")";
        }
    }
}

TEST(RegionFillTest, ImagesOfDifferentSizesAreRefusedByName) {
    Image* line = lineDrawing({"...", "..."});
    Image* other = blankFillImage(3, 3);
    RegionFill fill;
    testsupport::LogCapture log;
    // The widths match and just the heights differ, 2 against 3, so comparing one side would not
    // be enough. The message names the fill image first.
    EXPECT_FALSE(fill.setImages(line, other));
    EXPECT_TRUE(log.contains("RegionFill: (image made in memory) is 3 x 3 but (image made in memory) is 3 x 2"))
        << log.text();
    // A refused pair must not be half kept: with no line image held, the calls below find nothing
    // to read or write.
    EXPECT_EQ(fill.getLineImage(), nullptr);
    EXPECT_FALSE(fill.isFillableAt(0, 0));
    fill.floodFillNonRecursive(0, 0);   // no pair: nothing to write
    EXPECT_TRUE(testsupport::allPixelsAre(other, kClear));
}

}   // namespace
