// Text conversions between UTF-8, UTF-16 and code points, malformed input included.
#include <gtest/gtest.h>

#include "engine/text/Unicode.h"

using namespace engine;

TEST(Unicode, EveryPlaneRoundTripsThroughUtf16) {
    const std::string text = "a\xC3\xA9\xE3\x81\xAC\xF0\x9F\x8E\xA8\xF4\x8F\xBF\xBF";   // a, é, ぬ, U+1F3A8, U+10FFFF
    std::u16string wide = unicode::utf8ToUtf16(text);
    EXPECT_EQ(wide, (std::u16string{u'a', 0xE9, 0x306C, 0xD83C, 0xDFA8, 0xDBFF, 0xDFFF}));
    EXPECT_EQ(unicode::utf16ToUtf8(wide), text);
    EXPECT_EQ(unicode::decodeUtf8(text), (std::u32string{U'a', 0xE9, 0x306C, 0x1F3A8, 0x10FFFF}));
    EXPECT_EQ(unicode::encodeUtf8(unicode::decodeUtf8(text)), text);
}

TEST(Unicode, EachMalformedSequenceBecomesOneReplacementAndTheRestSurvives) {
    const std::string kFFFD = "\xEF\xBF\xBD";
    struct Case {
        std::string utf8;
        std::string expected;
    } cases[] = {
        {"a\x80"
         "b",
         "a" + kFFFD + "b"},          // a stray continuation byte
        {"a\xE3\x81", "a" + kFFFD},   // cut short at the end
        {"\xC0\xAF"
         "z",
         kFFFD + "z"},   // overlong '/'
        {"\xED\xA0\xBD"
         "z",
         kFFFD + "z"},                 // a surrogate written as UTF-8 (modified UTF-8's half)
        {"\xF4\x90\x80\x80", kFFFD},   // above U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unicode::encodeUtf8(unicode::decodeUtf8(c.utf8)), c.expected);
        EXPECT_EQ(unicode::utf16ToUtf8(unicode::utf8ToUtf16(c.utf8)), c.expected);
    }
    // Lone surrogates in a Java string.
    EXPECT_EQ(unicode::utf16ToUtf8(std::u16string{u'x', 0xD83C}), "x" + kFFFD);
    EXPECT_EQ(unicode::utf16ToUtf8(std::u16string{0xDFA8, u'y'}), kFFFD + "y");
}
