#include "engine/runtime/Application.h"

#include <cstdlib>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/BackgroundPngWriter.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/TextShaper.h"

namespace engine {

namespace {
Application* g_pApplication = nullptr;
std::vector<std::string> g_vecHostLocales;   // reported by the host before the application exists

// Indexed by `LanguageType`, so both orders must change together: "de" sits at 4, the value of
// `German`.
constexpr const char* kLanguageCodes[] = {"en", "zh", "fr", "it", "de", "es", "nl", "ru", "ko", "ja", "hu", "pt", "ar"};

// "de_DE.UTF-8@euro" -> "de-DE"; "" for the C locale.
std::string localeFromPosix(std::string value) {
    value = value.substr(0, value.find_first_of(".@"));
    if (value.empty() || value == "C" || value == "POSIX") return {};
    for (char& c : value)
        if (c == '_') c = '-';
    return value;
}
}   // namespace

Application::Application() : m_vecPreferredLocales{"en-US"} {
    if (!g_vecHostLocales.empty()) m_vecPreferredLocales = g_vecHostLocales;
    if (g_pApplication) ENGINE_LOGE("Application", "a second application object was made; the first stays shared");
    else g_pApplication = this;
}

Application::~Application() {
    // A second object that goes away leaves the shared pointer alone.
    if (g_pApplication == this) g_pApplication = nullptr;
}

Application* Application::sharedApplication() { return g_pApplication; }

bool Application::run() { return applicationDidFinishLaunching(); }

void Application::end() {
    Director& director = Director::shared();
    director.endNow();
    AutoreleasePool::shared().drain();
    applicationWillTerminate();
    SpriteFrameCache::shared().removeSpriteFrames();
    TextureCache::shared().end();
    BackgroundPngWriter::shared().end();   // after the scenes went: the pictures in flight are written
    SimpleAudioEngine::shared().end();
    ShaderCache::shared().purge();
    text::GlyphCache::shared().clear();
    text::clearShapeCache();
    releaseDrawBuffers();
    AutoreleasePool::shared().drain();
    glstate::markContextLost();
    director.setGLContext(nullptr);
}

// Read only by the constructor: an application that already exists needs `setPreferredLocales`
// instead.
void Application::setHostPreferredLocales(std::vector<std::string> locales) { g_vecHostLocales = std::move(locales); }

void Application::setPreferredLocales(std::vector<std::string> locales) {
    m_vecPreferredLocales = locales.empty() ? std::vector<std::string>{"en-US"} : std::move(locales);
}

LanguageType Application::getCurrentLanguage() const {
    const std::string& first = m_vecPreferredLocales.front();
    // Only the first locale counts, up to its first hyphen: "zh-Hans-CN" gives "zh", index 1,
    // `Chinese`. With "sv-SE" before "de-DE" the answer is English, not German.
    std::string language = first.substr(0, first.find('-'));
    for (size_t i = 0; i < std::size(kLanguageCodes); ++i)
        if (language == kLanguageCodes[i]) return static_cast<LanguageType>(i);
    return LanguageType::English;
}

const char* Application::languageCode(LanguageType language) {
    auto index = static_cast<size_t>(language);
    return index < std::size(kLanguageCodes) ? kLanguageCodes[index] : "en";
}

std::vector<std::string> Application::localesFromEnvironment() {
    std::vector<std::string> locales;
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string text = list;
        size_t start = 0;
        // For "de:en" the pieces start at 0 and 3, then `start` becomes 6, past the size of 5, and
        // the loop ends. Empty pieces, as in "de::en", are dropped.
        while (start <= text.size()) {
            size_t end = text.find(':', start);
            if (end == std::string::npos) end = text.size();
            std::string locale = localeFromPosix(text.substr(start, end - start));
            if (!locale.empty()) locales.push_back(locale);
            start = end + 1;
        }
    }
    // LANG is asked when LANGUAGE is unset or yields nothing usable, such as "C".
    if (locales.empty())
        if (const char* lang = std::getenv("LANG")) {
            std::string locale = localeFromPosix(lang);
            if (!locale.empty()) locales.push_back(locale);
        }
    if (locales.empty()) locales.push_back("en-US");
    return locales;
}

}   // namespace engine
