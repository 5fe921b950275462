// TransitionScene: a scene that takes over from the running scene over time.
//
// It holds the incoming scene and the outgoing one (the scene running when
// it was made) and draws both, the incoming on top. Entering the
// transition tells the outgoing scene its exit has started and enters the
// incoming one; leaving it finishes the outgoing scene's exit and the
// incoming scene's entry. Subclasses animate in their enter step and call
// `hideOutShowIn` and `finish` (as actions) when done: the next frame the
// director replaces the transition by the incoming scene. Touches are off
// for as long as the transition runs.
//
// A subclass may let the outgoing scene go early: it releases
// `m_pOutScene` and sets it to null; every later step skips it.
#pragma once

#include "engine/nodes/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* scene);
    ~TransitionScene() override;
    bool initWithDuration(float duration, Scene* scene);

    void draw() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // The end state: incoming shown at rest, outgoing hidden; the director switches next frame.
    void finish();
    void hideOutShowIn();

    Scene* getInScene() const { return m_pInScene; }
    Scene* getOutScene() const { return m_pOutScene; }
    float getDuration() const { return m_fDuration; }

protected:
    Scene* m_pInScene = nullptr;    // retained, never null after init
    Scene* m_pOutScene = nullptr;   // retained; null when there was none or a subclass let it go
    float m_fDuration = 0;          // seconds
    bool m_bInSceneOnTop = true;
    bool m_bSendCleanupToScene = false;   // the director's flag when the switch happens

private:
    void switchToInScene();
};

}   // namespace engine
