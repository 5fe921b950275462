// The desktop launcher's --moreapps (kr.co.nuvolk.desktop.MoreApps): the
// more-apps scene over the running scene, removed again by its delegate.
// Desktop-only: a phone's app never opens the scene.
#include <jni.h>

#include "engine/nodes/Scene.h"
#include "engine/platform/JniText.h"
#include "engine/runtime/Director.h"
#include "promotion/moreapps/MoreAppsMgr.h"
#include "promotion/moreapps/MoreAppsScene.h"

namespace {
constexpr const char* kMyId = "colouringbook";
constexpr const char* kMarket = "googlemarket";   // the shipped catalogue's market
constexpr int kOverSceneZOrder = 400;             // below the gate's 500

// Removes the scene it was given when the scene asks to close.
class RemoveOnClose : public KansoMoreApps::MoreAppsScene::Delegate {
public:
    void show(engine::Scene* over) {
        m_pScene = KansoMoreApps::MoreAppsScene::create(this);
        if (m_pScene) over->addChild(m_pScene, kOverSceneZOrder);
    }
    // The scene is inside its own click or back-key handler: it lives to the frame's end.
    void onMoreAppsSceneClose(const std::string&) override {
        if (!m_pScene) return;
        m_pScene->retain();
        m_pScene->removeFromParent();
        m_pScene->autorelease();
        m_pScene = nullptr;
    }

private:
    KansoMoreApps::MoreAppsScene* m_pScene = nullptr;   // not retained (its parent holds it); null once removed
};

RemoveOnClose g_removeOnClose;   // the launcher's one delegate, to the end of the process
}   // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_kr_co_nuvolk_desktop_MoreApps_nativeShowOverRunningScene(JNIEnv* env, jclass,
                                                                                         jstring dataUrl) {
    engine::Scene* running = engine::Director::shared().getRunningScene();
    if (!running) return JNI_FALSE;
    KansoMoreApps::MoreAppsMgr::setVersionFileUrlTemplate(dataUrl ? engine::jni::toUtf8(env, dataUrl) : "");
    KansoMoreApps::MoreAppsMgr::EnvVar moreAppsEnv;
    moreAppsEnv.init(kMyId, kMarket);
    KansoMoreApps::MoreAppsMgr::sharedInstance()->init(moreAppsEnv);
    g_removeOnClose.show(running);
    return JNI_TRUE;
}

}   // extern "C"
