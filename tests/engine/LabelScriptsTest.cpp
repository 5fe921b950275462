// Labels in every script of the app, on real pixels: fallback faces, shaping,
// right-to-left layout, line breaking, pixel density and the texture limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/nodes/Label.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/LineBreaker.h"
#include "engine/text/TextShaper.h"
#include "engine/text/Unicode.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;
using testsupport::pixelAt;

namespace {

// The label drawn alone at one pixel a point, its bottom-left corner at the
// target's, on a target of its size (plus `extraWidth` columns).
Image* picture(Label* label, int extraWidth = 0) {
    // Works on the caller's label and leaves its density, anchor and position changed.
    label->setPixelDensity(1);
    Size size = label->getContentSize();
    // Rounding up keeps a last partly covered column, and the minimum of 1 gives even a label
    // without size a valid target.
    int width = std::max(1, static_cast<int>(std::ceil(size.width)) + extraWidth);
    int height = std::max(1, static_cast<int>(std::ceil(size.height)));
    label->setAnchorPoint({0, 0});
    label->setPosition(0, 0);
    RenderTexture* target = RenderTexture::create(width, height);
    target->beginWithClear(0, 0, 0, 0);
    label->visit();
    target->end();
    return target->createImage();
}

Image* picture(const std::string& text, float fontSize = 32) {
    return picture(Label::create(text, "system", fontSize));
}

// The dimensions are compared first because std::equal reads as many bytes from b as a holds.
bool samePixels(const Image* a, const Image* b) {
    return a->getWidth() == b->getWidth() && a->getHeight() == b->getHeight() &&
           std::equal(a->getData(), a->getData() + a->getDataLen(), b->getData());
}

// Columns [from, to) of two images of the same height hold the same pixels.
bool sameColumns(const Image* a, const Image* b, int from, int to) {
    // Only the heights are checked, so the caller must keep the column range inside both widths.
    if (a->getHeight() != b->getHeight()) return false;
    for (int y = 0; y < a->getHeight(); ++y) {
        for (int x = from; x < to; ++x) {
            if (!(pixelAt(a, x, y) == pixelAt(b, x, y))) return false;
        }
    }
    return true;
}

struct InkColumns {
    // Starts as an empty range: the first inked column replaces both values, and max stays -1 when
    // there is none.
    int min = INT_MAX, max = -1;
    bool empty() const { return max < 0; }
};

InkColumns inkColumnsOf(const Image* image) {
    InkColumns ink;
    for (int y = 0; y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            // Any alpha above zero counts as ink, faint edge pixels included.
            if (pixelAt(image, x, y).a == 0) continue;
            ink.min = std::min(ink.min, x);
            ink.max = std::max(ink.max, x);
        }
    }
    return ink;
}

// A character no installed face has (plane 16, private use): its picture is the missing glyph.
const std::string kMissingCharacter = "\xF4\x8F\xBF\xBD";

class LabelScripts : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_GL(); }
};

}   // namespace

TEST_F(LabelScripts, TwoTitlesOfOneLengthDrawDifferentPicturesWithRealGlyphs) {
    struct Case {
        const char* language;
        std::string first;
        std::string second;
    } cases[] = {
        {"Japanese", "ぬりえ", "えほん"},      {"Korean", "색칠 공부", "그림 놀이"},
        {"Chinese", "涂色书", "畫畫本"},   // Simplified, then Traditional
        {"Russian", "Раскраска", "Рисование"}, {"Arabic", "كتاب رسم", "لون جميل"},
    };
    Image* missing = picture(kMissingCharacter);
    ASSERT_FALSE(inkColumnsOf(missing).empty()) << "the missing glyph should draw a box";
    for (const Case& c : cases) {
        ASSERT_EQ(unicode::decodeUtf8(c.first).size(), unicode::decodeUtf8(c.second).size()) << c.language;
        Image* first = picture(c.first);
        Image* second = picture(c.second);
        EXPECT_FALSE(inkColumnsOf(first).empty()) << c.language;
        EXPECT_FALSE(samePixels(first, second)) << c.language << ": two titles, one picture";
        // Every letter on its own: none of them is the missing glyph.
        for (const std::string& title : {c.first, c.second}) {
            for (char32_t character : unicode::decodeUtf8(title)) {
                if (character == U' ') continue;
                std::string letter = unicode::encodeUtf8(std::u32string(1, character));
                EXPECT_FALSE(samePixels(picture(letter), missing)) << c.language << ": " << letter << " is missing";
            }
        }
    }
}

TEST_F(LabelScripts, ArabicLettersJoinAndRunRightToLeft) {
    // The same letters kept apart by zero-width non-joiners show their isolated forms.
    const std::string word = "كتاب";
    const std::string isolated = "ك\u200Cت\u200Cا\u200Cب";
    EXPECT_FALSE(samePixels(picture(word), picture(isolated)));

    // Read right to left, the second word of the sentence is the one at the left edge.
    Image* sentence = picture("مرحبا كتاب");
    // The 200 spare columns leave room for ink that reaches past the label's own width.
    Image* secondWord = picture(Label::create("كتاب", "system", 32), 200);
    InkColumns secondInk = inkColumnsOf(secondWord);
    ASSERT_FALSE(secondInk.empty());
    // The end column is exclusive, so the last two inked columns are left out of the comparison.
    EXPECT_TRUE(sameColumns(sentence, secondWord, 0, secondInk.max - 1));
    Image* firstWord = picture(Label::create("مرحبا", "system", 32), 200);
    // The counterpart of the check above: the word that is read first must not be the one at the
    // left edge.
    EXPECT_FALSE(sameColumns(sentence, firstWord, 0, inkColumnsOf(firstWord).max - 1));
}

TEST_F(LabelScripts, RightToLeftTextIsAlignedAsTheLabelSays) {
    // The box is wider than the text. Its height of 0 sets no limit, so the label is as tall as
    // its lines.
    const float boxWidth = 300;
    struct Case {
        TextHAlignment alignment;
        int expectedMin, expectedMax;   // -1: not checked
    } cases[] = {
        {TextHAlignment::Left, 0, -1},
        {TextHAlignment::Right, -1, 299},
    };
    InkColumns centred = inkColumnsOf(picture(
        Label::create("كتاب التلوين", "system", 32, Size(boxWidth, 0), TextHAlignment::Centre, TextVAlignment::Top)));
    // Equal margins on both sides make the first and last inked columns add up to about the box
    // width; for example, ink from 60 to 239 gives 299.
    EXPECT_NEAR(centred.min + centred.max, boxWidth, 6);
    for (const Case& c : cases) {
        InkColumns ink = inkColumnsOf(
            picture(Label::create("كتاب التلوين", "system", 32, Size(boxWidth, 0), c.alignment, TextVAlignment::Top)));
        ASSERT_FALSE(ink.empty());
        if (c.expectedMin >= 0) {
            EXPECT_NEAR(ink.min, c.expectedMin, 3);
        }
        if (c.expectedMax >= 0) {
            // Column 299 is the last of the 300.
            EXPECT_NEAR(ink.max, c.expectedMax, 3);
        }
        // Ink under 240 columns wide cannot touch both edges, so the left and right cases cannot
        // both pass with the same picture.
        EXPECT_LT(ink.max - ink.min, boxWidth * 0.8f);
    }
}

TEST_F(LabelScripts, LinesBreakAtSpacesAndBetweenChineseOrJapaneseCharacters) {
    struct Case {
        std::u32string text;
        size_t position;
        bool mayBreak;
    } cases[] = {
        {U"book case", 5, true},    // after the space
        {U"book case", 4, false},   // before it: the space stays on the line it ends
        {U"book", 2, false},        // inside a word
        {U"ぬりえ", 1, true},       // between kana
        {U"涂色书", 2, true},       // between Han characters
        {U"色칠", 1, true},         // next to a Han character
        {U"색칠", 1, false},        // inside a Korean word
        {U"ぬり。", 2, false},      // a full stop never starts a line
        {U"「ぬ", 1, false},        // an opening bracket never ends one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::mayBreakBefore(c.text, c.position), c.mayBreak)
            << unicode::encodeUtf8(c.text) << " at " << c.position;
    }
    // A box two kana wide puts six kana on three lines; Latin words stay whole.
    const float kana = Label::create("ぬ", "system", 20)->getContentSize().width;
    const float lineHeight = Label::create("ぬ", "system", 20)->getContentSize().height;
    Label* japanese =
        Label::create("ぬりえをしよ", "system", 20, Size(kana * 2 + 1, 0), TextHAlignment::Left, TextVAlignment::Top);
    EXPECT_EQ(japanese->getContentSize().height, lineHeight * 3);
    const float word = Label::create("colouring", "system", 20)->getContentSize().width;
    Label* english = Label::create("colouring colouring", "system", 20, Size(word * 1.5f, 0), TextHAlignment::Left,
                                   TextVAlignment::Top);
    EXPECT_EQ(english->getContentSize().height, lineHeight * 2);
}

TEST_F(LabelScripts, HugeTextsAndSizesEndInABoundedTextureWithOneDiagnostic) {
    GLint glLimit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glLimit);
    // The texture must respect the driver's limit and a ceiling of 4096 pixels, whichever is
    // smaller.
    const int limit = std::min(static_cast<int>(glLimit), 4096);
    std::string manyLines;
    for (int i = 1; i <= 10000; ++i) manyLines += "line " + std::to_string(i) + "\n";
    struct Case {
        std::string text;
        float fontSize;
        Size box;
        std::string diagnostic;
    } cases[] = {
        {manyLines, 18, Size(), "Label: \"line 1\\nline 2\\nline 3\\nlin...\": only the first "},
        {"Giant", 20000, Size(), "Label: \"Giant\": font size 20000 is rendered at 512 pixels an em and scaled up"},
        {std::string(200000, 'w'), 18, Size(), "Label: \"wwwwwwwwwwwwwwwwwwwwwwww...\": a line of"},
        {"Far", 18, Size(1e30f, 1e30f), "Label: \"Far\": the box of 1e+30 x 1e+30 points is cut to"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        Label* label = Label::create(c.text, "system", c.fontSize, c.box, TextHAlignment::Left, TextVAlignment::Top);
        ASSERT_NE(label, nullptr);
        Texture2D* texture = label->getTexture();
        ASSERT_NE(texture, nullptr) << c.diagnostic;
        EXPECT_LE(texture->getPixelsWide(), limit);
        EXPECT_LE(texture->getPixelsHigh(), limit);
        EXPECT_TRUE(log.contains(c.diagnostic)) << log.text();
        // A message ends in one line end, and those in the quoted text are escaped, so a count of
        // 1 means a single diagnostic.
        EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 1) << log.text();
        // A box of 1e30 points must not turn into an infinite or undefined size, which would
        // spread into the layout around the label.
        EXPECT_TRUE(std::isfinite(label->getContentSize().width) && std::isfinite(label->getContentSize().height));
    }
}

TEST_F(LabelScripts, ATextureAtTheScreensDensityKeepsTheSizeInPoints) {
    Label* plain = Label::create("Crisp title", "system", 24);
    // Fixes the reference at one pixel a point, whatever density the screen setup would give.
    plain->setPixelDensity(1);
    const Size points = plain->getContentSize();
    const int plainPixels = plain->getTexture()->getPixelsWide();

    Director& director = Director::shared();
    const Size frame = director.getFrameSize();
    director.setFrameSize({1080, 1920});
    // A frame 1080 pixels wide showing 768 points gives 1.40625 pixels a point.
    director.setDesignResolutionSize(768, 1366, ResolutionPolicy::FixedWidth);
    const float density = Label::screenPixelDensity();
    // Made while the denser screen is in force, and given no density of its own.
    Label* crisp = Label::create("Crisp title", "system", 24);
    // The director goes back to its old setup before the checks. They still expect the larger
    // texture, so the label has to keep the density it was made with.
    director.setDesignResolutionSize(0, 0, ResolutionPolicy::None);
    director.setFrameSize(frame);

    EXPECT_FLOAT_EQ(density, 1080.0f / 768.0f);
    EXPECT_NEAR(crisp->getContentSize().width, points.width, 2);
    EXPECT_NEAR(crisp->getContentSize().height, points.height, 1);
    // The size in points stays about the same while the texture grows by the density; the
    // tolerances here and above allow for rounding to whole pixels.
    EXPECT_NEAR(crisp->getTexture()->getPixelsWide(), plainPixels * density, 4);
}

TEST_F(LabelScripts, CachedShapesAndGlyphsDrawWhatAFreshRenderDraws) {
    // One label is drawn at 16, then 28, then 16 points again, so a cache that mixed up sizes
    // would change a picture.
    auto draw = [] {
        Label* label = Label::create("Colouring Book 色 مرحبا", "system", 16);
        Image* small = picture(label);
        label->setFontSize(28);
        Image* large = picture(label);
        label->setFontSize(16);
        return std::vector<Image*>{small, large, picture(label)};
    };
    text::setShapeCacheEnabled(false);
    text::GlyphCache::shared().setEnabled(false);
    // The reference pictures, made with both caches off.
    std::vector<Image*> fresh = draw();
    // Turning the caches on again also leaves them on for later tests.
    text::setShapeCacheEnabled(true);
    text::GlyphCache::shared().setEnabled(true);
    draw();   // fills the caches
    // The same texts and sizes once more, now with filled caches.
    std::vector<Image*> cached = draw();
    // Without caches the two drawings at 16 points must already agree; otherwise a mismatch in the
    // loop below would say nothing about the caches.
    EXPECT_TRUE(samePixels(fresh[0], fresh[2]));
    for (size_t i = 0; i < fresh.size(); ++i) EXPECT_TRUE(samePixels(fresh[i], cached[i])) << i;
}

TEST_F(LabelScripts, AMissingFallbackFaceIsNamedOnceWithThePackageToInstall) {
    testsupport::LogCapture log;
    text::FaceRole role{"Test", {"/nonexistent/first.ttf", "/nonexistent/second.ttc"}, "fonts-test", {}};
    EXPECT_EQ(text::FontLibrary::shared().findRoleFont(role), nullptr);
    EXPECT_EQ(
        log.text(),
        "Label: no Test face: none of /nonexistent/first.ttf, /nonexistent/second.ttc loads (install fonts-test); "
        "its characters show as missing glyphs\n");
}

TEST_F(LabelScripts, ALabelsOwnFontFallsBackPerCharacterToTheSystemFaces) {
    // The label below names its font by bare file name, which is found through the shared search
    // paths.
    FileUtils::shared().setSearchPaths({"/usr/share/fonts/truetype/dejavu"});
    auto mono = [](const std::string& text) { return picture(Label::create(text, "DejaVuSansMono.ttf", 32)); };
    Image* mixed = mono("ii\u306C");   // the monospaced face has no kana
    Image* latin = mono("ii");
    // Shows what the kana would look like if no face had it: the same two letters followed by the
    // missing glyph.
    Image* unfound = mono("ii" + kMissingCharacter);
    // All three pictures exist by now, so the search paths can be reset before a check has the
    // chance to fail.
    FileUtils::shared().setSearchPaths({""});
    EXPECT_FALSE(samePixels(mixed, unfound)) << "the kana should come from the CJK face";
    // Compares the columns of the two letters except the last one, next to where the kana begins.
    EXPECT_TRUE(sameColumns(mixed, latin, 0, latin->getWidth() - 1)) << "the Latin letters stay in the label's font";
}
