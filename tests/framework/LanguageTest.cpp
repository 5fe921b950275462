#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "framework/VelaUtil.h"

namespace {
// A device with the given preferred locales, for as long as it lives.
class DeviceApp : public engine::Application {
public:
    explicit DeviceApp(std::vector<std::string> locales) { setPreferredLocales(std::move(locales)); }
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class Language : public ::testing::Test {
protected:
    void TearDown() override { VelaUtil::setCurrentLanguageCode(""); }
};
}   // namespace

TEST_F(Language, CurrentCodeFollowsTheDeviceThroughTheLanguageTable) {
    struct Case {
        const char* locale;
        const char* code;
    } cases[] = {
        {"en-GB", "en"}, {"zh-CN", "zh"}, {"fr-FR", "fr"}, {"it-IT", "it"}, {"de-DE", "de"},
        {"es-ES", "es"}, {"nl-NL", "nl"}, {"ru-RU", "ru"}, {"ko-KR", "ko"}, {"ja-JP", "ja"},
        {"hu-HU", "hu"}, {"pt-BR", "pt"}, {"ar-EG", "ar"}, {"sv-SE", "en"},   // outside the table
    };
    for (const Case& c : cases) {
        DeviceApp device({c.locale});
        EXPECT_EQ(VelaUtil::getCurrentLanguageCode(), c.code) << c.locale;
    }
}

TEST_F(Language, OverrideWinsUntilClearedAndNoApplicationMeansEnglish) {
    // Has to run before the DeviceApp below exists, because the English fallback is only visible
    // while no application is registered.
    ASSERT_EQ(engine::Application::sharedApplication(), nullptr);
    EXPECT_EQ(VelaUtil::getCurrentLanguageCode(), "en");

    DeviceApp device({"ko-KR"});
    VelaUtil::setCurrentLanguageCode("fr");
    EXPECT_EQ(VelaUtil::g_strSpecificLanguageCode, "fr");
    EXPECT_EQ(VelaUtil::getCurrentLanguageCode(), "fr");
    VelaUtil::setCurrentLanguageCode("");
    EXPECT_EQ(VelaUtil::getCurrentLanguageCode(), "ko");
}

TEST_F(Language, PreferredLocalesKeepSupportedLanguagesAndReplaceOthersInPlace) {
    EXPECT_EQ(VelaUtil::getPreferredLanguageAndRegions(), std::vector<std::string>{"en-US"});   // no application

    DeviceApp device({"sv-SE", "ko-KR", "zh-Hant-TW", "nl", "e-US", "EN-us", "---", "", "en,zh-TW"});
    // The language part is looked up with a plain search in the list of codes.
    std::vector<std::string> expected = {"en-US", "ko-KR", "zh-Hant-TW", "nl", "e-US", "en-US", "---", "", "en,zh-TW"};
    EXPECT_EQ(VelaUtil::getPreferredLanguageAndRegions(), expected);
}

TEST_F(Language, TraditionalChineseNeedsAZhLanguageAndATraditionalRegion) {
    struct Case {
        const char* language;
        const char* region;
        bool traditional;
    } cases[] = {
        {"ZH", "HK", true},  {"zh", "cn", false}, {"zh-Hant", "tw", true}, {"zh", "Mo", true},
        {"en", "tw", false}, {"z", "tw", false},  {"zh", "twn", false},    {"", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelaUtil::isTranditionalChinese(c.language, c.region), c.traditional)
            << c.language << "-" << c.region;
}

TEST(SafePrice, FullWidthAndSmallSignsBecomeOrdinaryOnes) {
    struct Case {
        const char* price;
        const char* expected;
    } cases[] = {
        {"\xEF\xBF\xA6"
         "1,200",
         "\xE2\x82\xA9"
         "1,200"},   // won
        {"\xEF\xBC\x84"
         "0.99",
         "$0.99"},   // full-width dollar
        {"\xEF\xB9\xA9"
         "0.99",
         "$0.99"},                          // small dollar
        {"99\xEF\xBF\xA0", "99\xC2\xA2"},   // cent
        {"\xEF\xBF\xA1"
         "1",
         "\xC2\xA3"
         "1"},   // pound
        {"\xEF\xBF\xA5"
         "120 \xEF\xBF\xA5",
         "\xC2\xA5"
         "120 \xC2\xA5"},   // yen, twice
        {"\xE2\x82\xAC"
         "1,99 \xF0\x9F\x98\x80",
         "\xE2\x82\xAC"
         "1,99 \xF0\x9F\x98\x80"},                          // others unchanged
        {"\xEF\xBF\xBF\xEF\xBF", "\xEF\xBF\xBF\xEF\xBF"},   // U+FFFF and a cut sequence kept
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(VelaUtil::getSafePriceString(c.price), c.expected) << c.price;
}
