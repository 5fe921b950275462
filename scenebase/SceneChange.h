// SceneChange: a change of scene that has the incoming scene's images decoded first.
//
// Making a scene loads every texture its layouts and data name; done at the tap, the
// decoding alone held one frame for a third of a second. A change instead asks the scene
// registry which images the scene will load (`SceneRegistry::imagesOf`) and has the texture
// cache's worker decode them (`TextureCache::addImageAsync`: decoded on the worker, uploaded
// on the engine thread, a few a frame) while the running scene goes on drawing, its touch
// and back key switched off so that no other change starts. In the first frame after the
// last image is in, the registry makes the scene and it replaces the running one, through a
// cross-fade when one is asked. After `kLongestWaitSeconds` it goes ahead with what is in:
// the scene loads the rest itself as it is made, as it would without a change. An image
// that is missing or broken counts as in at once (the texture cache names the file).
//
//   SceneChange::start(SceneKind::Menu, "draw", 0.3f);                 // cross-fade of 0.3 s
//   SceneChange::start(SceneKind::Canvas, "", 0.5f, [this] { m_bInputEnabled = true; });
//
// A play script's clock is the host's: while `holdsTheClock` answers true the host draws
// frames without letting the app's time pass (dt 0), so the new scene comes in where it did
// when it was made at the tap. A change asked in a frame (a scheduled call) is made in a
// frame the host holds; one asked between frames (a touch, a key, a host's call-back) in
// the next frame that lets time pass, as a scene replaced there was.
//
// When the scene it was to replace is no longer running (the app ended, or something else
// replaced it), the change is dropped with a diagnostic.
//
// Threading: engine thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "scenebase/SceneRegistry.h"

namespace engine {
class Scene;
class Texture2D;
}   // namespace engine

class SceneChange : public engine::Ref {
public:
    // The longest a change waits for its images.
    static constexpr double kLongestWaitSeconds = 0.5;

    // Starts a change to a scene of `kind` made from `from`, through a cross-fade of
    // `fadeSeconds` (0: none). When the scene cannot be made, the running scene gets its
    // touch and back key again and `onFailed` runs. False (with a diagnostic) while another
    // change waits: that one goes on.
    static bool start(SceneKind kind, const std::string& from, float fadeSeconds, std::function<void()> onFailed = {});
    // Whether a change waits for its images now.
    static bool isWaiting();
    // Whether a script's host holds its clock for the waiting change (see above).
    static bool holdsTheClock();

    ~SceneChange() override;

private:
    using Clock = std::chrono::steady_clock;

    SceneChange(SceneKind kind, const std::string& from, float fadeSeconds, std::function<void()> onFailed);
    void loadImages(std::vector<std::string> images);
    void imageArrived(engine::Texture2D* texture);
    bool stillLoading() const;
    void check(float dt);
    void switchOffRunningScene();
    void switchOnRunningScene();
    void stopWaiting();
    void makeScene();

    const SceneKind m_kind;
    const std::string m_strFrom;
    const float m_fFadeSeconds;
    const std::function<void()> m_onFailed;
    const uint64_t m_uId;   // tells its arrivals from those of an earlier change
    const Clock::time_point m_startedAt;
    const bool m_bAskedInFrame;                      // asked from a scheduled call, not a touch or key
    int m_nLoading = 0;                              // images asked of the worker and not yet in
    unsigned m_uLastArrivalFrame = 0;                // the director's frame the last image came in
    std::vector<engine::Texture2D*> m_vecTextures;   // retained: in, and kept until the scene holds them
    engine::Scene* m_pLeaving = nullptr;             // retained: the scene running when it was asked
    bool m_bTouchWasOn = false;                      // what it switched off of that scene, to switch back on
    bool m_bKeysWereOn = false;
};
