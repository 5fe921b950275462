// AppContext: what a scene may ask of the running application.
//
// The application object (AppShell) stands above every scene, so scenes do
// not include it: they ask this interface, which it implements. It answers
// the environment texts the host handed over at launch and drives the content
// patcher's cycle. `shared()` is the running application when it offers this
// interface, else null (a test's bare engine application, before the first
// native init); callers go on without it.
//
//   if (AppContext* app = AppContext::shared()) app->startPatch();
//
// It also answers the screen the host asked to start on (`startScreen`): the
// desktop previewer opens any screen directly, and the scene made for it
// (from SceneRegistry::kFromPreview) reads there what to show.
//
// Threading: engine thread only.
#pragma once

#include <string>

class AppContext {
public:
    // The screen the host asked to start on (the environment's "start_scene", "start_picture",
    // "start_tab" and "start_tool"), as the application checked it against the drawing settings.
    struct StartScreen {
        std::string screen;   // "canvas", "ending", "menu", "new-page", "moreapps", "gate"; "" when none
        int picture = 0;      // the picture-menu entry's id; 0 when not asked
        int tab = -1;         // the canvas's draw menu; -1 when not asked
        int tool = -1;        // the tool in that draw menu; -1 when not asked
    };

    // The running application's context, or null when there is none.
    static AppContext* shared();

    // The environment's value for the key, or `defaultValue` (which may be null) when absent.
    virtual const char* getKey2Str(const std::string& key, const char* defaultValue) const = 0;
    // Starts a patch cycle; its event popups may be asked for again in it.
    virtual void startPatch() = 0;
    // Whether a patch cycle has ever completed.
    virtual bool isPatchComplete() const = 0;
    // Asks the patcher to show its events once a cycle, after a completion; false when it did not ask.
    virtual bool showPatcherEvent() = 0;
    // The screen the host asked to start on; its `screen` is "" when it asked for none.
    virtual const StartScreen& startScreen() const = 0;

protected:
    ~AppContext() = default;
};

// A scene that hears of a completed patch while it is the running scene (the
// picture menu, which then asks for the patcher's events).
class PatchCompleteListener {
public:
    virtual void onZoPatcherPatchComplete() = 0;

protected:
    ~PatchCompleteListener() = default;
};
