// The library's entry points: the VM loading it, the host's renderer
// reporting a drawing surface (first, or again after the GL context was
// lost), the surface taking a new size, and the app's end.
#include <jni.h>

#include <map>
#include <memory>
#include <string>

#include "engine/base/LiveObjects.h"
#include "engine/base/Log.h"
#include "engine/platform/HostGLView.h"
#include "engine/platform/JavaVMHolder.h"
#include "engine/platform/JniGuard.h"
#include "engine/platform/JniText.h"
#include "engine/render/GLObjectRegistry.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "shell/AppShell.h"

using namespace engine;

namespace {
std::unique_ptr<HostGLView> g_pGLView;   // the host's surface, from the first native init on
std::unique_ptr<AppShell> g_pAppShell;   // from the first native init to the end (nativeOnDestroy)

// The GL context was made anew: everything GL held is gone, and every GL object
// of the engine makes itself again (textures, render textures with their pixels,
// programs, labels' textures among them).
void reloadGLState() {
    ENGINE_LOGD("main", "nativeInit : second..");
    GLObjectRegistry::shared().contextRecreated();
    NotificationCenter::shared().postNotification("event_come_to_foreground");
    Director::shared().setGLDefaultValues();
}

// "none", or "3: engine::Texture2D 2, MainScene 1".
std::string describeLiveObjects() {
    std::map<std::string, size_t> byClass = liveobjects::countByClass();
    if (byClass.empty()) return "none";
    std::string text = std::to_string(liveobjects::count()) + ":";
    const char* separator = " ";
    for (const auto& [name, count] : byClass) {
        text += separator + name + " " + std::to_string(count);
        separator = ", ";
    }
    return text;
}
}   // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    return guardJni("JNI_OnLoad", jint{JNI_ERR}, [&]() -> jint {
        JavaVMHolder::setJavaVM(vm);
        return JNI_VERSION_1_4;
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeInit(JNIEnv* env, jclass, jint width, jint height,
                                                                          jstring envJson) {
    guardJni("EngineRenderer.nativeInit", [&] {
        if (Director::shared().getGLContext()) {
            reloadGLState();
            return;
        }
        ENGINE_LOGD("main", "nativeInit : first..");
        g_pGLView = std::make_unique<HostGLView>(width, height);
        Director::shared().setGLContext(g_pGLView.get());
        Director::shared().setGLDefaultValues();
        g_pAppShell = std::make_unique<AppShell>();
        g_pAppShell->setEnvJson(jni::toUtf8(env, envJson));
        g_pAppShell->run();
    });
}

// Whether the host's surface keeps its pixels between presents (the director then draws
// only what changed); before the first nativeInit there is no surface to tell about.
JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeSetSurfaceKeepsPixels(JNIEnv*, jclass,
                                                                                           jboolean keeps) {
    guardJni("EngineRenderer.nativeSetSurfaceKeepsPixels", [&] {
        if (!g_pGLView) return;
        g_pGLView->setKeepsPixelsBetweenPresents(keeps == JNI_TRUE);
        Director::shared().setNeedsRedraw();
    });
}

// The same surface at a new size (a rotation, a split screen, a resized window): the frame
// takes it and the app lays its screens out again. A size that did not change does nothing.
JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeOnSurfaceChanged(JNIEnv*, jclass, jint width,
                                                                                      jint height) {
    guardJni("EngineRenderer.nativeOnSurfaceChanged", [&] {
        if (!g_pGLView || width <= 0 || height <= 0) return;
        if (g_pGLView->getPixelWidth() == width && g_pGLView->getPixelHeight() == height) return;
        ENGINE_LOGD("main", "the surface is now %d x %d", width, height);
        g_pGLView->setPixelSize(width, height);
        Director::shared().setFrameSize(Size(static_cast<float>(width), static_cast<float>(height)));
        g_pAppShell->applicationScreenSizeChanged();
    });
}

// The app ends (the desktop host before its process exits, a phone's host when its activity
// is destroyed), on the engine thread with the GL context current: AppShell and the engine
// end (Application::end), the application object and the view go, and one debug line lists
// the engine objects still alive. The next nativeInit launches the app anew.
JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeOnDestroy(JNIEnv*, jclass) {
    guardJni("EngineRenderer.nativeOnDestroy", [&] {
        if (!g_pAppShell) return;
        g_pAppShell->end();
        g_pAppShell.reset();
        g_pGLView.reset();
        ENGINE_LOGD("main", "the app has ended; live objects: %s", describeLiveObjects().c_str());
    });
}

}   // extern "C"
