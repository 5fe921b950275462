#include "engine/nodes/TransitionScene.h"

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"

namespace engine {

namespace {
const char* kSwitchKey = "TransitionScene.switchToInScene";

void resetPlacement(Scene* scene, bool visible) {
    scene->setVisible(visible);
    scene->setPosition(0, 0);
    scene->setScale(1);
    scene->setRotation(0);
}
}   // namespace

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    return createWith(&TransitionScene::initWithDuration, duration, scene);
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene) {
        ENGINE_LOGE("TransitionScene", "a transition needs an incoming scene");
        return false;
    }
    if (!Scene::init()) return false;
    Scene* running = Director::shared().getRunningScene();
    // One scene in both roles would be entered and exited by the same transition. With no running
    // scene the check passes and m_pOutScene stays null.
    if (running == scene) {
        ENGINE_LOGE("TransitionScene", "the incoming scene is the one already running");
        return false;
    }
    m_fDuration = duration;
    assignRetained(m_pInScene, scene);
    assignRetained(m_pOutScene, running);
    return true;
}

TransitionScene::~TransitionScene() {
    // The scheduled function captures a bare `this`, so it must not outlive the transition.
    Director::shared().getScheduler().unschedule(kSwitchKey, this);
    releaseAndClear(m_pInScene);
    releaseAndClear(m_pOutScene);
}

void TransitionScene::draw() {
    Scene* first = m_bInSceneOnTop ? m_pOutScene : m_pInScene;
    Scene* second = m_bInSceneOnTop ? m_pInScene : m_pOutScene;
    if (first) first->visit();
    if (second) second->visit();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::shared().getTouchDispatcher().setDispatchEvents(false);
    if (m_pOutScene) m_pOutScene->onExitTransitionDidStart();
    m_pInScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::shared().getTouchDispatcher().setDispatchEvents(true);
    if (m_pOutScene) m_pOutScene->onExit();
    m_pInScene->onEnterTransitionDidFinish();
}

// The flag stays false until switchToInScene copies it from the director, so the outgoing scene is
// cleaned up only after a switch that calls for it.
void TransitionScene::cleanup() {
    Scene::cleanup();
    if (m_bSendCleanupToScene && m_pOutScene) m_pOutScene->cleanup();
}

void TransitionScene::hideOutShowIn() {
    m_pInScene->setVisible(true);
    if (m_pOutScene) m_pOutScene->setVisible(false);
}

void TransitionScene::finish() {
    resetPlacement(m_pInScene, true);
    // Hidden only until the switch: switchToInScene makes it visible again, so a scene kept for
    // later use can be shown.
    if (m_pOutScene) resetPlacement(m_pOutScene, false);
    // Leaves the switch to the scheduler, so the transition is not replaced while the action that
    // called finish is still running.
    Director::shared().getScheduler().scheduleOnce([this] { switchToInScene(); }, this, kSwitchKey, 0);
}

void TransitionScene::switchToInScene() {
    Director& director = Director::shared();
    // Read before replaceScene, so the value is the one in force before this replacement.
    m_bSendCleanupToScene = director.isSendCleanupToScene();
    director.replaceScene(m_pInScene);
    // The director still runs this transition until the next frame, so it is alive here.
    if (m_pOutScene) m_pOutScene->setVisible(true);
}

}   // namespace engine
