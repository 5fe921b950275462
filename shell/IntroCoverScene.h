// IntroCoverScene: the app's first scene: the intro movie, then the cover
// while the first patch cycle runs, then the picture menu.
//
// The cover layout is the one of "intro_cover/640x960.ccbi",
// "768x1024.ccbi" and "640x1136.ccbi" whose width / height ratio is nearest
// the window's (the earlier on a tie), stretched to the window; the movie is
// "intro_cover/intro_9_19.mp4" for windows at least 1.7787777777777776 times
// as high as wide, else "intro_cover/intro_9_16.mp4". The host's player
// plays it; its end, its error or a return from the background shows the
// cover, with the jingle, and starts the first patch cycle.
//
// Then the scene waits, each wait without a time limit: 2 s of cover; the
// patch's completion (the loading popup shows meanwhile, polled every 0.5 s);
// the host's "initregion" (asked for on entering, polled every 0.1 s); the
// answer to "check_permission". "SUCCESS_ALL" prepares the drawing settings
// and replaces the scene by the picture menu (`MainScene::create("intro")`).
//
// Back key: during the movie the scene's own back key (leaving the app);
// over a popup it hides the popup; otherwise the first press toasts
// "exit_program" and a second within 2.0 s leaves.
//
// Ownership: the scene is the host channel's handler while on the stage and
// the movie player's while the movie plays; neither holds it.
// Threading: engine thread only.
//
//   director.runWithScene(IntroCoverScene::create());
#pragma once

#include <string>

#include "bridge/HostClientProxy.h"
#include "bridge/MoviePlayerProxy.h"
#include "engine/base/Geometry.h"
#include "framework/VelaScene.h"

class IntroCoverScene : public VelaScene, public MoviePlayerProxyHandler, public HostClientProxyHandler {
public:
    static constexpr int kMovieViewMode = 4;
    static constexpr double kTallMovieRatio = 1.7787777777777776;   // height / width, just above 16:9
    static constexpr double kExitPressSeconds = 2.0;

    // A cover layout and its design size.
    struct Cover {
        const char* layout;
        float width, height;
    };
    // The cover for a window of that size.
    static const Cover& coverFor(const engine::Size& window);
    // The movie for a window of that size.
    static std::string movieFor(const engine::Size& window);

    static IntroCoverScene* create();
    bool init() override;

    void onMoviePlayerPrepared(bool flag, int a, int b) override {}
    void onMoviePlayerPlayingInfo(bool flag, int a, int b) override {}
    void onMoviePlayerComplete() override;
    void onMoviePlayerError() override;
    void onScreenShotReceived(void* bytes, int length) override {}
    void onHostClientProxy_OnMessageFromHost(const char* name, const char* data) override;
    virtual void onComeToForeground(engine::Ref* object);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void keyBackClicked() override;

    // Asks the host to check (and request) the app's permissions.
    static void checkPermission();
    void goNextScene();
    void startCover();
    void onCoverShowEnd();

    const std::string& getCoverLayout() const { return m_strCoverLayout; }
    const std::string& getMovie() const { return m_strMovie; }
    bool isMoviePlaying() const { return m_bMoviePlaying; }
    bool isRegionReceived() const { return m_bRegionReceived; }

private:
    // Runs `then` on the scene after `seconds`.
    void after(float seconds, void (IntroCoverScene::*then)());
    void openPictureMenu();

    std::string m_strCoverLayout;     // the chosen cover layout file; set by init
    std::string m_strMovie;           // the chosen movie file; set by init
    float m_fCoverWidth = 0;          // design width of the cover layout, points; set by init
    float m_fCoverHeight = 0;         // design height of the cover layout, points; set by init
    bool m_bMoviePlaying = false;     // the movie was started and has not ended
    bool m_bRegionReceived = false;   // the host sent "initregion"
    double m_dLastBackTime = 0;       // seconds since 1970 of the last exit toast; 0 at first
};
