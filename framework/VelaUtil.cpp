#include "framework/VelaUtil.h"

#include <algorithm>
#include <iterator>

#include "engine/runtime/Application.h"
#include "framework/strutil.h"

std::string VelaUtil::g_strSpecificLanguageCode;

namespace {

// The languages the app has texts for, as one list.
constexpr const char* kSupportedLanguageList = "en,zh,fr,it,de,es,ru,ko,ja,hu,pt,ar,nl";

// Each sign as UTF-8, with its ordinary form. A UTF-8 sequence of a code
// point cannot begin inside another one's, so replacing the byte sequences
// gives the same text as replacing the decoded characters.
struct SignReplacement {
    const char* from;
    const char* to;
};
constexpr SignReplacement kCurrencySigns[] = {
    {"\xEF\xB9\xA9", "$"},              // U+FE69 small dollar sign
    {"\xEF\xBC\x84", "$"},              // U+FF04 full-width dollar sign
    {"\xEF\xBF\xA0", "\xC2\xA2"},       // U+FFE0 full-width cent sign -> U+00A2
    {"\xEF\xBF\xA1", "\xC2\xA3"},       // U+FFE1 full-width pound sign -> U+00A3
    {"\xEF\xBF\xA5", "\xC2\xA5"},       // U+FFE5 full-width yen sign -> U+00A5
    {"\xEF\xBF\xA6", "\xE2\x82\xA9"},   // U+FFE6 full-width won sign -> U+20A9
};

}  // namespace

bool VelaUtil::isTranditionalChinese(const std::string& language, const std::string& region) {
    std::string lowerRegion = strutil::toLower(region);
    return strutil::startsWith(strutil::toLower(language), "zh") &&
           (lowerRegion == "tw" || lowerRegion == "hk" || lowerRegion == "mo");
}

void VelaUtil::setCurrentLanguageCode(const std::string& code) { g_strSpecificLanguageCode = code; }

std::string VelaUtil::getCurrentLanguageCode() {
    if (!g_strSpecificLanguageCode.empty()) return g_strSpecificLanguageCode;
    const engine::Application* application = engine::Application::sharedApplication();
    if (!application) return engine::Application::languageCode(engine::LanguageType::English);
    return engine::Application::languageCode(application->getCurrentLanguage());
}

std::vector<std::string> VelaUtil::getPreferredLanguageAndRegions() {
    const engine::Application* application = engine::Application::sharedApplication();
    std::vector<std::string> locales =
        application ? application->getPreferredLocales() : std::vector<std::string>{"en-US"};
    for (std::string& locale : locales) {
        // A plain search in the list, as the store's locale handling expects: for real
        // language codes of two or more letters this is membership.
        std::vector<std::string> parts = strutil::split(locale, "-");
        if (!parts.empty() && !parts.front().empty() && std::string(kSupportedLanguageList).find(parts.front()) == std::string::npos)
            locale = "en-US";
    }
    return locales;
}

std::string VelaUtil::getSafePriceString(const std::string& price) {
    std::string result = price;
    for (const SignReplacement& sign : kCurrencySigns) result = strutil::replaceAll(result, sign.from, sign.to);
    return result;
}
