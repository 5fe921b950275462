// AppShell: the app's one application object.
//
// Made by the renderer's first native init; it keeps the environment the
// host handed over (a JSON object of texts), launches the app (random seed,
// build identity, design resolution 768 x 1366 with the fixed-width policy,
// 1/60 s frames, resource folders by language and resolution, localized
// strings, first scene) and reacts to going to the background and coming
// back. It lives to the end of the process.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/runtime/Application.h"

class AppShell : public engine::Application {
public:
    AppShell();
    ~AppShell() override;

    // The running AppShell, or null before the first native init.
    static AppShell* sharedAppShell();

    virtual void setKey2Str(const std::string& key, const std::string& value);
    // The stored value, or `defaultValue` (which may be null) when the key is absent.
    virtual const char* getKey2Str(const std::string& key, const char* defaultValue) const;
    // Stores every member of the top-level JSON object; a text that is not one stores nothing.
    virtual void setEnvJson(const std::string& json);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The resource folders, best first, for a frame of `frameHeight` pixels and a language.
    static std::vector<engine::ResolutionFolder> resourceFolders(float frameHeight, const std::string& language);

private:
    std::map<std::string, std::string> m_mapEnv;   // the environment key store, filled once
};
