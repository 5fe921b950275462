// VelaUtil: the scene framework's shared helpers, all static. This part:
// the app's language.
//
// The current language is the device's (the engine application's first
// preferred locale, mapped onto the supported codes, "en" otherwise) unless a
// caller overrides it with `setCurrentLanguageCode`; the override lives for
// the process. The supported codes, in the order of engine::LanguageType:
// en zh fr it de es nl ru ko ja hu pt ar. Without an application object the
// device counts as English with the one preferred locale "en-US".
//
// Threading: engine thread only (the override is a plain static).
//
//   std::string code = VelaUtil::getCurrentLanguageCode();             // "ko" on a Korean device
//   VelaUtil::isTranditionalChinese("zh", "TW");                        // true
//   std::string price = VelaUtil::getSafePriceString("\xEF\xBF\xA6" "1,200");   // "\xE2\x82\xA9" "1,200"
#pragma once

#include <string>
#include <vector>

class VelaUtil {
public:
    // A language code that, when not empty, replaces the device language; empty at start.
    // Set it through setCurrentLanguageCode.
    static std::string g_strSpecificLanguageCode;

    // Compared lower-cased: the language starts with "zh" and the region is "tw", "hk" or "mo".
    static bool isTranditionalChinese(const std::string& language, const std::string& region);

    // Overrides the device language; an empty code removes the override.
    static void setCurrentLanguageCode(const std::string& code);
    // The override, or else the device language's supported code ("en" for any other).
    static std::string getCurrentLanguageCode();

    // The device's preferred locales in order, each entry whose language is
    // not supported replaced by "en-US".
    static std::vector<std::string> getPreferredLanguageAndRegions();

    // A UTF-8 price with the full-width and small currency signs (dollar,
    // cent, pound, yen, won) replaced by their ordinary forms; every other
    // byte is kept.
    static std::string getSafePriceString(const std::string& price);
};
