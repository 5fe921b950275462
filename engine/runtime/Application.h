// Application: the app object the platform launches and notifies.
//
// One instance exists (the app's subclass, made by the host's native entry).
// `run` calls `applicationDidFinishLaunching`; the host calls the
// background and foreground hooks when the app leaves and regains the
// screen. The current language comes from the device's preferred locales
// (set by the host; the desktop reads LANGUAGE and LANG).
//
// `end` ends the app on the engine thread while the GL context is still
// current (the host's end entry, when the app ends or its activity is
// destroyed), in this order: the scenes end and are released, the app ends
// its own stores (`applicationWillTerminate`), the engine's workers are joined
// (the texture cache's loader, the audio worker), its caches emptied and its
// GL objects freed, and the GL context generation moves on, so anything left
// never touches a name again. The object may then be deleted, and a new one
// launched on a new surface.
#pragma once

#include <string>
#include <vector>

namespace engine {

// The order of these values is part of the app's language table.
enum class LanguageType {
    English = 0,
    Chinese,
    French,
    Italian,
    German,
    Spanish,
    Dutch,
    Russian,
    Korean,
    Japanese,
    Hungarian,
    Portuguese,
    Arabic,
};

class Application {
public:
    Application();
    virtual ~Application();
    // The one instance, null before it is made.
    static Application* sharedApplication();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The surface has a new size, already the director's frame size; the app may lay its screens out again.
    virtual void applicationScreenSizeChanged() {}
    // The app ends (within `end`): its scenes are gone, the engine's caches not emptied yet.
    virtual void applicationWillTerminate() {}

    // Launches the app: answers the result of applicationDidFinishLaunching.
    bool run();
    // Ends the app; see the top of this file.
    void end();

    // The device's preferred locales, most preferred first, as "language-REGION" texts.
    const std::vector<std::string>& getPreferredLocales() const { return m_vecPreferredLocales; }
    void setPreferredLocales(std::vector<std::string> locales);
    // The first preferred locale's language among the supported ones; English otherwise.
    LanguageType getCurrentLanguage() const;

    // What the host reports before the application object exists; every new one starts with it.
    static void setHostPreferredLocales(std::vector<std::string> locales);

    // Locales from LANGUAGE ("de:en") or else LANG ("de_DE.UTF-8"), as "de-DE"; "en-US" when neither says.
    static std::vector<std::string> localesFromEnvironment();
    // The two-letter code of a language value ("en" for English).
    static const char* languageCode(LanguageType language);

private:
    std::vector<std::string> m_vecPreferredLocales;   // never empty
};

}   // namespace engine
