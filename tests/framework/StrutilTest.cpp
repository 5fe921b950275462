#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "framework/strutil.h"

using strutil::Tokenizer;
using Tokens = std::vector<std::string>;

TEST(Strutil, SplitTreatsDelimitersAsASetAndMakesNoEmptyTokens) {
    struct Case {
        const char* text;
        const char* delimiters;
        Tokens expected;
    } cases[] = {
        {"a,,b,", ",", {"a", "b"}},
        {",a", ",", {"a"}},
        {"a,b;c", ",;", {"a", "b", "c"}},
        {"a,;b;,c", ",;", {"a", "b", "c"}},
        {"", ",", {}},
        {",;,", ",;", {}},
        {"abc", "", {"abc"}},
        {"zh-Hant-TW", "-", {"zh", "Hant", "TW"}},
    };
    // A run such as ",;" separates just once even when it mixes delimiters, so "a,;b;,c" gives
    // three tokens. Text made of delimiters alone gives none, and an empty set leaves "abc" whole.
    for (const Case& c : cases) EXPECT_EQ(strutil::split(c.text, c.delimiters), c.expected) << "'" << c.text << "'";
}

TEST(Strutil, TokenizerSkipsDelimiterRunsAndResetsWithoutForgettingTheToken) {
    Tokenizer tokenizer("  x  ");
    ASSERT_TRUE(tokenizer.nextToken());
    EXPECT_EQ(tokenizer.getToken(), "x");
    EXPECT_FALSE(tokenizer.nextToken());
    EXPECT_EQ(tokenizer.getToken(), "x");   // a failed step keeps the last token
    EXPECT_FALSE(tokenizer.nextToken());
    // Resetting moves the position back to the start but keeps the stored token, so "x" is
    // readable before the next step and is then found a second time.
    tokenizer.reset();
    EXPECT_EQ(tokenizer.getToken(), "x");
    ASSERT_TRUE(tokenizer.nextToken());
    EXPECT_EQ(tokenizer.getToken(), "x");
}

TEST(Strutil, TokenizerDefaultSetIsSpaceTabLineFeedAndReturnOnly) {
    EXPECT_EQ(Tokenizer::DEFAULT_DELIMITERS, std::string(" \t\n\r"));
    Tokens tokens;
    // Vertical tab and form feed are outside the default set, so they stay inside the second
    // token. The "\r\n " between the tokens counts as one separator, and the trailing " \t" adds
    // no empty token.
    Tokenizer tokenizer("\t\ta\r\n b\vc\f \t");
    while (tokenizer.nextToken()) tokens.push_back(tokenizer.getToken());
    EXPECT_EQ(tokens, (Tokens{"a", "b\vc\f"}));
}

TEST(Strutil, TokenizerStepWithOtherDelimitersLeavesItsOwnSet) {
    Tokenizer tokenizer("key=a b;c", ";");
    // The step stops in front of '=' without consuming it. The next step uses ";" again, for which
    // '=' is ordinary text, so its token begins with "=".
    ASSERT_TRUE(tokenizer.nextToken("="));
    EXPECT_EQ(tokenizer.getToken(), "key");
    ASSERT_TRUE(tokenizer.nextToken());   // the own set again: the rest up to ';'
    EXPECT_EQ(tokenizer.getToken(), "=a b");
    ASSERT_TRUE(tokenizer.nextToken());
    EXPECT_EQ(tokenizer.getToken(), "c");
    EXPECT_FALSE(tokenizer.nextToken());
}

TEST(Strutil, TrimRemovesOnlyTheOuterRunsOfTheSixWhiteSpaceBytes) {
    struct Case {
        const char* text;
        const char* left;
        const char* right;
        const char* both;
    } cases[] = {
        {" \t\n\v\f\ra b\r\f\v\n\t ", "a b\r\f\v\n\t ", " \t\n\v\f\ra b", "a b"},
        {"\t \t  ", "", "", ""},
        {"", "", "", ""},
        {"x", "x", "x", "x"},
        // A no-break space is not white space.
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
    };
    // Each side is checked alone as well as together, so a trim that touches the wrong end shows
    // up. The space inside "a b" must survive all three calls.
    for (const Case& c : cases) {
        EXPECT_EQ(strutil::trimLeft(c.text), c.left) << "'" << c.text << "'";
        EXPECT_EQ(strutil::trimRight(c.text), c.right) << "'" << c.text << "'";
        EXPECT_EQ(strutil::trim(c.text), c.both) << "'" << c.text << "'";
    }
}

TEST(Strutil, CaseFoldingChangesOnlyAsciiLetters) {
    // '@', '[', '`' and '{' are the direct neighbours of A-Z and a-z in ASCII, so a range check
    // that is off by one would change them. The last bytes of É and é differ by 0x20, just like
    // ASCII case pairs, so folding bytes blindly would corrupt the UTF-8.
    const std::string mixed = "onClick-Z@[`{\xC3\x89\xC3\xA9";
    EXPECT_EQ(strutil::toLower(mixed), "onclick-z@[`{\xC3\x89\xC3\xA9");
    EXPECT_EQ(strutil::toUpper(mixed), "ONCLICK-Z@[`{\xC3\x89\xC3\xA9");

    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"onClick", "ONCLICK", true},
        {"", "", true},
        {"onClick", "onClicks", false},
        {"\xC3\xA9", "\xC3\x89", false},   // é and É differ: only A-Z fold
    };
    for (const Case& c : cases) EXPECT_EQ(strutil::equalsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(Strutil, StartsWithAndEndsWith) {
    struct Case {
        const char* text;
        const char* affix;
        bool starts;
        bool ends;
    } cases[] = {
        {"", "", true, true},       {"abc", "", true, true},     {"abc", "ab", true, false}, {"abc", "bc", false, true},
        {"abc", "abc", true, true}, {"ab", "abc", false, false}, {"", "a", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strutil::startsWith(c.text, c.affix), c.starts) << "'" << c.text << "' '" << c.affix << "'";
        EXPECT_EQ(strutil::endsWith(c.text, c.affix), c.ends) << "'" << c.text << "' '" << c.affix << "'";
    }
}

TEST(Strutil, ReplaceAllGoesLeftToRightAndNeverRescansInsertedText) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"abab", "ab", "b", "bb"}, {"abab", "", "x", "abab"},           {"aaa", "a", "aa", "aaaaaa"},
        {"aaa", "aa", "b", "ba"},  {"a\\nb\\n", "\\n", "\n", "a\nb\n"}, {"xyz", "q", "r", "xyz"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strutil::replaceAll(c.text, c.from, c.to), c.expected) << c.text << " " << c.from << "->" << c.to;
}

TEST(Strutil, RepeatIsEmptyForZeroAndNegativeCounts) {
    EXPECT_EQ(strutil::repeat("ab", 3), "ababab");
    EXPECT_EQ(strutil::repeat('-', 4), "----");
    // The smallest int is included because negating it overflows, and converting it to an unsigned
    // size would ask for a huge string.
    for (int count : {0, -1, std::numeric_limits<int>::min()}) {
        EXPECT_EQ(strutil::repeat("ab", count), "") << count;
        EXPECT_EQ(strutil::repeat('-', count), "") << count;
    }
}

TEST(Strutil, FormatReturnsTheWholeResultAtAnyLength) {
    EXPECT_EQ(strutil::format("%s-%s%s", "strings/strings", "ko", ".xml"), "strings/strings-ko.xml");
    EXPECT_EQ(strutil::format("%d/%03d %.2f", 7, 5, 0.5), "7/005 0.50");
    EXPECT_EQ(strutil::format("%s", ""), "");
    // Around and far beyond a 1,024-byte buffer: nothing lost, nothing written past the end.
    for (size_t length : {1023u, 1024u, 1025u, 100000u}) {
        // The two angle brackets make up the rest of the length. A result of 1023 characters plus
        // its terminator just fills 1,024 bytes, and 1024 is the first length that does not fit.
        std::string longText(length - 2, 'x');
        std::string result = strutil::format("<%s>", longText.c_str());
        EXPECT_EQ(result.size(), length);
        EXPECT_EQ(result, "<" + longText + ">");
    }
}

TEST(Strutil, ToStringWritesBooleansAsWords) {
    EXPECT_EQ(strutil::toString(true), "true");
    EXPECT_EQ(strutil::toString(false), "false");
}

TEST(Strutil, ParseIntReadsTheLongestIntegerPrefix) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {" 42px", 42},
        {"x1", 0},
        {"", 0},
        {" \t\n", 0},
        {"-17", -17},
        {"+8", 8},
        {"\v\f\r12 34", 12},
        {"- 5", 0},
        {"+-5", 0},
        {"3.9", 3},
        {"0x1A", 0},
        {"2147483647", std::numeric_limits<int>::max()},
        {"2147483648", std::numeric_limits<int>::max()},
        {"99999999999999999999", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"-2147483649", std::numeric_limits<int>::min()},
    };
    // A sign must be followed directly by a digit, so "- 5" and "+-5" give 0, and "0x1A" stops
    // after its leading 0. Values one past either limit are clamped to it, while "-2147483648" is
    // itself in range although its magnitude does not fit an int.
    for (const Case& c : cases) EXPECT_EQ(strutil::parseString<int>(c.text), c.expected) << "'" << c.text << "'";
}

TEST(Strutil, ParseFloatingReadsTheLongestDecimalPrefix) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"0.5", 0.5}, {" -2.25s", -2.25}, {"+.5", 0.5},   {"5.", 5.0},     {"1.5em", 1.5},   // an exponent without digits is not part of the number
        {"2e+", 2.0}, {"2e3", 2000.0},    {"2E-1x", 0.2}, {".", 0.0},      {"e5", 0.0},    {"inf", 0.0},
        {"nan", 0.0}, {"0x1p3", 0.0},     {"", 0.0},      {"1e-999", 0.0},   // too close to zero
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(strutil::parseString<float>(c.text), static_cast<float>(c.expected)) << "'" << c.text << "'";
        EXPECT_DOUBLE_EQ(strutil::parseString<double>(c.text), c.expected) << "'" << c.text << "'";
    }
}

// The limit is the largest finite value with the sign kept, not infinity. 1e39 is past float's
// maximum of about 3.4e38 but fits a double. What counts is the whole value: "-0.000001e400" is
// -1e394 and still too large, and "0.0001e-50" is 1e-54, too small for a float. The exponent of 21
// nines would overflow even a 64-bit integer.
TEST(Strutil, ParseFloatingGivesTheTypesLimitsBeyondItsRange) {
    EXPECT_EQ(strutil::parseString<float>("1e39"), std::numeric_limits<float>::max());
    EXPECT_EQ(strutil::parseString<float>("-1e39"), -std::numeric_limits<float>::max());
    EXPECT_EQ(strutil::parseString<float>("0.0001e-50"), 0.0f);
    EXPECT_DOUBLE_EQ(strutil::parseString<double>("1e39"), 1e39);
    EXPECT_EQ(strutil::parseString<double>("1e999999999999999999999"), std::numeric_limits<double>::max());
    EXPECT_EQ(strutil::parseString<double>("-0.000001e400"), -std::numeric_limits<double>::max());
    EXPECT_EQ(strutil::parseString<double>("123e-400"), 0.0);
}

TEST(Strutil, CutToBytesNeverSplitsACharacter) {
    const std::string star = "\xe2\x98\x85";   // three bytes
    struct Case {
        std::string text;
        size_t most;
        std::string cut;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {"a" + star + "b", 2, "a"},
        {"a" + star + "b", 3, "a"},
        {"a" + star + "b", 4, "a" + star},
        {star, 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(strutil::cutToBytes(c.text, c.most), c.cut) << c.text << " to " << c.most;
}
