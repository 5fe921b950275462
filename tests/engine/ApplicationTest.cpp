#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/platform/PermissionService.h"
#include "engine/runtime/Application.h"

using namespace engine;

namespace {
class TestApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return launched = true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    bool launched = false;
};

// Sets LANGUAGE and LANG for one case and puts the old values back.
class ScopedLocaleEnvironment {
public:
    // Both old values are saved before either is changed. A null argument removes the variable,
    // while "" sets it to an empty text; the cases below use both.
    ScopedLocaleEnvironment(const char* language, const char* lang) {
        save("LANGUAGE", m_language);
        save("LANG", m_lang);
        set("LANGUAGE", language);
        set("LANG", lang);
    }
    ~ScopedLocaleEnvironment() {
        set("LANGUAGE", m_language.first ? m_language.second.c_str() : nullptr);
        set("LANG", m_lang.first ? m_lang.second.c_str() : nullptr);
    }

private:
    // Copies the text, since the pointer from getenv need not stay valid once the environment is
    // changed. The flag tells a variable that was unset from one that was empty, so the destructor
    // can restore either.
    static void save(const char* name, std::pair<bool, std::string>& into) {
        const char* value = std::getenv(name);
        into = {value != nullptr, value ? value : ""};
    }
    static void set(const char* name, const char* value) {
        // The 1 lets setenv overwrite a value that is already there.
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    std::pair<bool, std::string> m_language, m_lang;
};
}   // namespace

TEST(Application, LocalesComeFromTheEnvironmentAndPickTheLanguage) {
    struct Case {
        const char* language;
        const char* lang;
        std::vector<std::string> locales;
        LanguageType current;
    } cases[] = {
        {"de_AT:fr", "en_GB.UTF-8", {"de-AT", "fr"}, LanguageType::German},
        {nullptr, "ko_KR.UTF-8", {"ko-KR"}, LanguageType::Korean},
        {"", "C", {"en-US"}, LanguageType::English},
        {nullptr, "sv_SE.UTF-8", {"sv-SE"}, LanguageType::English},   // unsupported: English
        {"zh_TW", nullptr, {"zh-TW"}, LanguageType::Chinese},
    };
    TestApp app;
    ASSERT_EQ(Application::sharedApplication(), &app);
    for (const Case& c : cases) {
        ScopedLocaleEnvironment env(c.language, c.lang);
        app.setPreferredLocales(Application::localesFromEnvironment());
        EXPECT_EQ(app.getPreferredLocales(), c.locales)
            << (c.language ? c.language : "-") << " / " << (c.lang ? c.lang : "-");
        EXPECT_EQ(app.getCurrentLanguage(), c.current);
    }
    EXPECT_STREQ(Application::languageCode(LanguageType::Arabic), "ar");
    EXPECT_TRUE(app.run());
    EXPECT_TRUE(app.launched);
}

namespace {
struct Asker : PermissionRequestHandler {
    void onRequestPermissionResult(const PermissionRequest& request, bool granted, bool) override {
        answers.emplace_back(request.requestCode, granted);
        if (then) then();
    }
    std::vector<std::pair<int, bool>> answers;
    std::function<void()> then;
};
}   // namespace

TEST(Permissions, AnswersArriveAtTheNextDeliveryAndCancelledOnesNever) {
    PermissionService& service = PermissionService::shared();
    Asker first, gone;
    service.setResolver(
        [](const PermissionRequest& r, std::function<void(bool)> answer) { answer(r.requestCode != 2); });
    service.requestPermission({1, kPermissionWriteExternalStorage, "", "", false, &first});
    service.requestPermission({9, kPermissionWriteExternalStorage, "", "", false, &gone});
    // Asking again from inside an answer waits for the next delivery.
    first.then = [&] {
        first.then = nullptr;
        service.requestPermission({2, kPermissionWriteExternalStorage, "", "", true, &first});
    };
    EXPECT_TRUE(first.answers.empty());   // never inside the request
    service.cancelRequests(&gone);
    service.deliverAnswers();
    EXPECT_EQ(first.answers, (std::vector<std::pair<int, bool>>{{1, true}}));
    service.deliverAnswers();
    EXPECT_EQ(first.answers, (std::vector<std::pair<int, bool>>{{1, true}, {2, false}}));
    EXPECT_TRUE(gone.answers.empty());
    service.setResolver([](const PermissionRequest&, std::function<void(bool)> answer) { answer(true); });
}
