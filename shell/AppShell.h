// AppShell: the app's one application object.
//
// Made by the renderer's first native init; it keeps the environment the
// host handed over (a JSON object of texts), launches the app (random seed,
// build identity, design resolution 768 x 1366 with the fixed-width policy,
// 1/60 s frames, resource folders by language and resolution, localized
// strings, first scene) and reacts to going to the background and coming
// back. It lives until the host ends the app (`EngineRenderer.nativeOnDestroy`,
// shell/NativeEntry.cpp): its end joins the kept work's writer once the
// child's work is written.
//
// It is also the content patcher's handler. A patch cycle starts with
// `startPatch` (the intro cover calls it when its cover shows, and coming
// back after more than 60 s in the background starts another); the host
// asks which files to fetch (answered by DataManager), downloads them and
// reports completion, upon which the patched list configuration refills
// DataManager. The patcher's event popups are asked for at most once a cycle
// (`showPatcherEvent`), and only once a cycle has ever completed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bridge/ZoGamePatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Application.h"
#include "scenebase/AppContext.h"

namespace engine {
class Scene;
}
class VelaScene;

class AppShell : public engine::Application, public AppContext, public ZoGamePatcherHandler {
public:
    AppShell();
    ~AppShell() override;

    // The running AppShell, or null before the first native init.
    static AppShell* sharedAppShell();

    virtual void setKey2Str(const std::string& key, const std::string& value);
    // The stored value, or `defaultValue` (which may be null) when the key is absent.
    const char* getKey2Str(const std::string& key, const char* defaultValue) const override;
    // Stores every member of the top-level JSON object; a text that is not one stores nothing.
    virtual void setEnvJson(const std::string& json);
    // Starts a patch cycle with the environment's "cmsid" and "marketid" ("" when absent);
    // the events may be asked for again in it.
    void startPatch() override;

    // The candidate list configuration; answers the JSON array of the files to fetch ("[]" for null).
    const char* onZoPatcherCheckToBeUpdatedFile(const char* list) override;
    void onZoPatcherEventPopupClosed(bool flag) override;
    // Applies the patched list configuration and tells a running PatchCompleteListener.
    void onZoPatcherPatchComplete() override;
    void onZoPatcherDownloadStatus(float percent) override;
    void onZoPatcherFirstTimeAppInstall() override;

    // Asks the patcher to show its events once a cycle, after a completion; false when it did not ask.
    bool showPatcherEvent() override;
    bool isPatchComplete() const override { return m_bPatchComplete; }
    const StartScreen& startScreen() const override { return m_startScreen; }

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // The viewport takes the new frame and the running screen is made anew for its shape
    // (SceneRegistry::remakeScene): the canvas keeps the child's work as it leaves, the menu
    // its place in the list.
    void applicationScreenSizeChanged() override;
    // The running screen made anew by the scene registry, as it was made (not yet running: the
    // caller replaces the running one with it); null, with a diagnostic, when it cannot be.
    VelaScene* remakeRunningScene();
    // No patch cycle reports here any more; the kept work is written and its writer joined;
    // the layout loaders go.
    void applicationWillTerminate() override;

    // The resource folders, best first, for a frame of `frameHeight` pixels and a language.
    static std::vector<engine::ResolutionFolder> resourceFolders(float frameHeight, const std::string& language);

    // The environment's "start_scene", "start_picture", "start_tab" and "start_tool" read and
    // checked against the drawing settings into `startScreen()`: "" when they are right (or
    // absent), else the problem. A refused start is said once in the log, naming the key and
    // the value, and to the host ("start_refused": the key, a tab, the problem).
    std::string readStartScreen();

private:
    // The start scene: the intro cover, or the screen the host asked to start on (the desktop
    // previewer's and the play scripts' route), made by the scene registry from
    // SceneRegistry::kFromPreview; null when the asked screen is refused or cannot be made.
    engine::Scene* makeFirstScene();
    // Makes the asked picture the selected one, as the picture menu does when it is tapped.
    void selectStartPicture() const;
    // Says why the start screen is refused (see readStartScreen); answers the problem.
    static std::string refuseStart(const char* key, const std::string& value, const std::string& problem);
    // The key's whole number of 0 or more into `number`; an absent key leaves it. False, with
    // the problem said and kept, for any other text.
    bool readStartNumber(const char* key, int& number, std::string& problem);
    // The patcher reports to no one from here on, if it reported here.
    void leavePatcher();

    std::map<std::string, std::string> m_mapEnv;   // the environment key store, filled once
    bool m_bPatchComplete = false;                 // a cycle completed; never cleared again
    double m_dBackgroundTime = 0;                  // seconds since 1970 when the app last left the screen; 0 at first
    bool m_bPatchEventShown = false;               // the events were asked for since the last startPatch
    StartScreen m_startScreen;                     // read by makeFirstScene; empty until then
};
