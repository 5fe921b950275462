// VelaTransitionCrossFade and VelaTransition_CrossFade: scene changes that
// cross-fade from a snapshot of the outgoing scene to a snapshot of the
// incoming one.
//
// On entering, the transition draws the outgoing scene into a window-sized
// render texture and then lets that scene go: its exit runs and, when the
// director cleans up replaced scenes (every `replaceScene`), it is cleaned up
// and released, so its memory is given back before the fade starts. Then it
// draws the incoming scene into a second snapshot and fades the outgoing
// snapshot out over the duration, above the incoming one; after that the
// director switches to the incoming scene. The transition draws nothing else:
// its child layer (tag kFadeLayerTag) carries both snapshots.
//
// VelaTransition_CrossFade also samples its snapshots smoothly and, once the
// outgoing scene is gone, drops every sprite frame and then every texture no
// one else holds, so the memory they kept is free for the incoming scene.
//
// When a snapshot cannot be made (a window larger than GL textures may be),
// the transition reports it and hands over to the incoming scene at once.
//
// Ownership: as the engine transition (both scenes retained; the outgoing one
// given up early). Threading: engine thread only.
//
//   engine::Director::shared().replaceScene(VelaTransitionCrossFade::create(0.5f, MenuScene::create()));
#pragma once

#include "engine/nodes/TransitionScene.h"

namespace engine {
class RenderTexture;
}

class VelaTransitionCrossFade : public engine::TransitionScene {
public:
    // The tag of the layer holding the two snapshots.
    static constexpr int kFadeLayerTag = static_cast<int>(0xFADEFADEu);

    static VelaTransitionCrossFade* create(float duration, engine::Scene* scene);

    void onEnter() override;
    void onExit() override;
    void draw() override {}

protected:
    // Called with each snapshot once the scene is drawn into it.
    virtual void didDrawSnapshot(engine::RenderTexture* snapshot) {}
    // Called after the outgoing scene was let go, before the incoming one is drawn.
    virtual void didReleaseOutScene() {}

private:
    // A window-sized render texture centred on the window, holding the scene's picture
    // (nothing for a null scene); null when it cannot be made.
    engine::RenderTexture* makeSnapshot(engine::Scene* scene);
    // Runs the outgoing scene's exit and, with the director's clean-up, releases it.
    void releaseOutScene();
    void startFade(engine::RenderTexture* outSnapshot, engine::RenderTexture* inSnapshot);
};

class VelaTransition_CrossFade : public VelaTransitionCrossFade {
public:
    static VelaTransition_CrossFade* create(float duration, engine::Scene* scene);

protected:
    void didDrawSnapshot(engine::RenderTexture* snapshot) override;
    void didReleaseOutScene() override;
};
