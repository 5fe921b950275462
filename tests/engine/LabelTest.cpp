// Labels on real pixels: render text into a render texture and look at the ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "engine/nodes/Label.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;
using testsupport::pixelAt;

namespace {
// Node space counts y from the bottom and images count rows from the top, so node height y is row
// kTargetHeight - y: a label standing at y = 20 has its last row at 59. The target is larger than
// the biggest box used below, 150 by 70, so aligned ink is not clipped.
constexpr int kTargetWidth = 160;
constexpr int kTargetHeight = 80;

// The pixels with any alpha, in image rows (row 0 at the top).
struct InkBox {
    // The first inked pixel replaces all four values. Without ink maxX stays -1, which no real
    // column can be.
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
    // Both ends are inclusive, so ink in columns 30 to 33 is 4 wide. An empty box gives a large
    // negative number; check empty() first.
    int width() const { return maxX - minX + 1; }
};

InkBox inkOf(const Image* image) {
    InkBox box;
    for (int y = 0; y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            // Even an alpha of 1 counts, so the faint edges of smoothed glyphs belong to the ink.
            if (pixelAt(image, x, y).a == 0) continue;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
    }
    return box;
}

// Draws the label with its bottom-left corner at (x, y) of a clear target.
Image* drawAt(Label* label, float x, float y) {
    // The anchor must be the corner, or (x, y) would name some other point of the label and the
    // bounds in the tests would shift.
    label->setAnchorPoint({0, 0});
    label->setPosition(x, y);
    RenderTexture* target = RenderTexture::create(kTargetWidth, kTargetHeight);
    // The clear has to be fully transparent, since inkOf() takes any alpha for ink.
    target->beginWithClear(0, 0, 0, 0);
    label->visit();
    target->end();
    return target->createImage();
}

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_GL(); }
    // The search paths are shared by the whole process, so they are put back even when an
    // assertion ends a test early.
    void TearDown() override { FileUtils::shared().setSearchPaths({""}); }
};
}   // namespace

TEST_F(LabelTest, InkStaysInsideTheLabel) {
    struct Case {
        Size box;
        Size expectedSize;   // zero: whatever the text needs
    } cases[] = {{Size(), Size()}, {Size(70, 40), Size(70, 40)}};
    for (const Case& c : cases) {
        // H and l reach up, g and j reach down, so the ink comes near both the top and the bottom
        // of a line.
        Label* label = Label::create("Hello, gj", "system", 18, c.box, TextHAlignment::Centre, TextVAlignment::Centre);
        ASSERT_NE(label, nullptr);
        Size size = label->getContentSize();
        if (c.expectedSize.width > 0) {
            EXPECT_EQ(size, c.expectedSize);
        }
        // The offset leaves free pixels on every side, so ink that spills over an edge shows up in
        // the target instead of being cut off.
        Image* image = drawAt(label, 30, 20);
        InkBox ink = inkOf(image);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.minX, 30);
        EXPECT_LT(ink.maxX, 30 + size.width);
        // For the 70 by 40 box the rows run from 80 - 20 - 40 = 20 up to and including 59.
        EXPECT_GE(ink.minY, kTargetHeight - 20 - size.height);
        EXPECT_LT(ink.maxY, kTargetHeight - 20);
        if (c.box.width == 0) {
            // A label sized to its text is snug around the ink.
            EXPECT_GE(ink.width(), size.width - 3);
        }
    }
}

TEST_F(LabelTest, NodeColourTintsTheText) {
    Label* label = Label::create("\xE2\x96\x88 x", "system", 24);   // a full block: solid ink
    label->setColor({0, 128, 255});
    Image* image = drawAt(label, 0, 0);
    // The loop skips clear pixels, so a blank image would pass every check in it; this flag
    // demands at least one fully covered pixel.
    bool sawSolid = false;
    for (int y = 0; y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            Color4B p = pixelAt(image, x, y);
            if (p.a == 0) continue;
            // Premultiplied tint: every channel is the colour times the coverage.
            EXPECT_EQ(p.r, 0);
            // A coverage of 100 gives 100 * 128 / 255 = 50; the tolerance of 1 allows for either
            // way of rounding.
            EXPECT_NEAR(p.g, p.a * 128 / 255, 1);
            EXPECT_EQ(p.b, p.a);
            sawSolid = sawSolid || p == Color4B{0, 128, 255, 255};
        }
    }
    EXPECT_TRUE(sawSolid);
}

TEST_F(LabelTest, AlignmentMovesTheInkWithinTheBox) {
    const Size box(150, 70);
    auto inkFor = [&](TextHAlignment h, TextVAlignment v) {
        return inkOf(drawAt(Label::create("Hi", "system", 16, box, h, v), 0, 0));
    };
    // The three labels lie on a diagonal from top left to bottom right, so each one tests both
    // axes at once.
    InkBox left = inkFor(TextHAlignment::Left, TextVAlignment::Top);
    InkBox centre = inkFor(TextHAlignment::Centre, TextVAlignment::Centre);
    InkBox right = inkFor(TextHAlignment::Right, TextVAlignment::Bottom);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.width(), right.width());
    EXPECT_LE(left.minX, 3);
    // The sum is twice the middle of the ink: columns 70 to 79 give 149 in a box 150 wide. A
    // tolerance of 4 is thus two pixels of shift.
    EXPECT_NEAR(centre.minX + centre.maxX, box.width, 4);
    EXPECT_GE(right.maxX, box.width - 4);
    // Rows from the top of the target, whose top 10 rows the box leaves free.
    const int boxTop = kTargetHeight - static_cast<int>(box.height);
    EXPECT_LE(left.minY, boxTop + 6);
    EXPECT_LT(left.minY, centre.minY);
    EXPECT_LT(centre.minY, right.minY);
    // "Hi" has no descenders, so the room below the baseline stays clear even at the bottom; hence
    // the 8 rows of slack.
    EXPECT_GE(right.maxY, kTargetHeight - 8);
}

TEST_F(LabelTest, SetStringRendersAgainOnlyWhenTheTextChanges) {
    Label* label = Label::create("ab", "system", 16);
    // Set before the text changes, so that the check further down shows the blend function
    // outliving a new texture.
    label->setBlendFunc(GL_SRC_ALPHA, GL_ONE);
    Texture2D* first = label->getTexture();
    Size firstSize = label->getContentSize();
    int firstInk = inkOf(drawAt(label, 0, 0)).width();

    // The same text must keep the same texture object; the pointer tells whether the label was
    // rendered again.
    label->setString("ab");
    EXPECT_EQ(label->getTexture(), first);

    label->setString("ab ab ab");
    EXPECT_EQ(label->getString(), "ab ab ab");
    EXPECT_NE(label->getTexture(), first);
    // Three copies of "ab" and two spaces are well over twice the width, whatever the font.
    EXPECT_GT(label->getContentSize().width, firstSize.width * 2);
    EXPECT_EQ(label->getContentSize().height, firstSize.height);
    EXPECT_GT(inkOf(drawAt(label, 0, 0)).width(), firstInk * 2);
    EXPECT_EQ(label->getBlendFunc(), (BlendFunc{GL_SRC_ALPHA, GL_ONE}));

    label->setFontSize(32);
    // Twice the font size gives about twice the height; 1.8 leaves room for rounded line metrics.
    EXPECT_GT(label->getContentSize().height, firstSize.height * 1.8f);
}

TEST_F(LabelTest, LineFeedsAndNarrowBoxesAddLines) {
    const float lineHeight = Label::create("x", "system", 16)->getContentSize().height;
    ASSERT_GT(lineHeight, 0);
    struct Case {
        const char* text;
        float boxWidth;
        int lines;
    } cases[] = {
        {"one two three four", 0, 1},
        {"one\ntwo\n", 0, 3},
        {"one two three four", 45, 4},   // words wrap at spaces: no two fit side by side
        {"mmmmmmmmmm", 40, 5},           // a word wider than the box breaks, two letters a line
    };
    for (const Case& c : cases) {
        Label* label =
            Label::create(c.text, "system", 16, Size(c.boxWidth, 0), TextHAlignment::Left, TextVAlignment::Top);
        EXPECT_EQ(label->getContentSize().height, lineHeight * c.lines) << c.text;
        if (c.boxWidth > 0) {
            EXPECT_EQ(label->getContentSize().width, c.boxWidth) << c.text;
            InkBox ink = inkOf(drawAt(label, 0, 0));
            EXPECT_GE(ink.width(), c.boxWidth - 16) << c.text << ": lines should fill the box";
        }
    }
}

// The text's own size beside its box: what a box cuts off shows as a text larger than the box.
TEST_F(LabelTest, TheTextSizeTellsWhetherTheTextFitsItsBox) {
    const Size oneLine = Label::create("one two", "system", 16)->getTextSize();
    ASSERT_GT(oneLine.width * oneLine.height, 0);
    struct Case {
        const char* text;
        Size box;
        int lines;   // the laid-out text's lines
        bool fits;
    } cases[] = {
        {"one two", Size(0, 0), 1, true},                                     // no box: the label is its text
        {"one two", Size(oneLine.width + 10, oneLine.height * 2), 1, true},   // room to spare
        {"one two three four", Size(45, oneLine.height * 4), 4, true},        // wrapped, every line shown
        {"one two three four", Size(45, oneLine.height * 2), 4, false},       // the last two lines cut off
        {"one two", Size(200, oneLine.height - 2), 1, false},                 // the line is taller than the box
    };
    for (const Case& c : cases) {
        Label* label = Label::create(c.text, "system", 16, c.box, TextHAlignment::Left, TextVAlignment::Top);
        EXPECT_EQ(label->fitsItsBox(), c.fits) << c.text << " in " << c.box.width << " x " << c.box.height;
        EXPECT_FLOAT_EQ(label->getTextSize().height, oneLine.height * c.lines) << c.text;
        EXPECT_LE(label->getTextSize().width, c.box.width > 0 ? c.box.width : oneLine.width) << c.text;
    }
    Label* cleared = Label::create("gone", "system", 16, Size(4, 4), TextHAlignment::Left, TextVAlignment::Top);
    EXPECT_FALSE(cleared->fitsItsBox());
    cleared->setString("");
    EXPECT_EQ(cleared->getTextSize(), Size());
    EXPECT_TRUE(cleared->fitsItsBox()) << "no text fits any box";
}

TEST_F(LabelTest, EmptyTextOrUnusableSizeDrawsNothing) {
    struct Case {
        const char* text;
        float fontSize;
        const char* diagnostic;   // null: none expected
    } cases[] = {
        {"", 16, nullptr},
        {"hidden", 0, "\"hidden\": font size 0 cannot be used"},
        {"hidden", -4, "\"hidden\": font size -4 cannot be used"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        Label* label =
            Label::create(c.text, "system", c.fontSize, Size(50, 20), TextHAlignment::Left, TextVAlignment::Top);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), Size());
        EXPECT_TRUE(inkOf(drawAt(label, 0, 0)).empty());
        if (c.diagnostic) {
            EXPECT_TRUE(log.contains(c.diagnostic)) << log.text();
        } else {
            EXPECT_EQ(log.text(), "");
        }
    }
    Label* cleared = Label::create("gone", "system", 16);
    cleared->setString("");
    EXPECT_EQ(cleared->getContentSize(), Size());
    EXPECT_TRUE(inkOf(drawAt(cleared, 0, 0)).empty());
}

TEST_F(LabelTest, UnavailableFontsFallBackToTheSystemFontWithOneDiagnostic) {
    testsupport::TempDir dir;
    std::string corrupt = dir.write("corrupt.ttf", "not a font");
    const Size systemSize = Label::create("Fallback", "system", 16)->getContentSize();
    struct Case {
        std::string fontName;
        std::string diagnostic;
    } cases[] = {
        {"Marker Felt", "Label: font \"Marker Felt\" is not available; using the system font\n"},
        {"fonts/missing.ttf", "Label: fonts/missing.ttf: font file not found or not a font; using the system font\n"},
        {corrupt, "Label: " + corrupt + ": font file not found or not a font; using the system font\n"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        Label* label = Label::create("Fallback", c.fontName, 16);
        ASSERT_NE(label, nullptr);
        // Comparing the whole log, not a part of it, also fails when the message comes twice.
        EXPECT_EQ(log.text(), c.diagnostic);
        EXPECT_EQ(label->getContentSize(), systemSize) << c.fontName;
        // The label reports the name it was given, not the font that stood in for it.
        EXPECT_EQ(label->getFontName(), c.fontName);
    }
}

TEST_F(LabelTest, FontFilesAreFoundThroughTheSearchPaths) {
    FileUtils::shared().setSearchPaths({"/usr/share/fonts/truetype/dejavu"});
    testsupport::LogCapture log;
    // In a monospaced font narrow and wide letters take the same room.
    Label* narrow = Label::create("iii", "DejaVuSansMono.ttf", 16);
    Label* wide = Label::create("MMM", "DejaVuSansMono.ttf", 16);
    EXPECT_EQ(log.text(), "");
    EXPECT_NEAR(narrow->getContentSize().width, wide->getContentSize().width, 2);
    // The control: in the system font the same texts differ by more than 10 pixels, so the equal
    // widths above come from the font file.
    EXPECT_LT(Label::create("iii", "system", 16)->getContentSize().width,
              Label::create("MMM", "system", 16)->getContentSize().width - 10);

    wide->setFontName("system");
    EXPECT_GT(wide->getContentSize().width, narrow->getContentSize().width + 4);
}
