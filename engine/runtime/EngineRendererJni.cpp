// The host renderer's calls into the engine: frames, input, life cycle and set-up.
//
// The host's GL renderer (kr.co.nuvolk.engine.EngineRenderer) owns the GL
// context and the thread; it calls these on that thread, which is the
// engine thread. Surface creation (nativeInit) belongs to the app's shell.
// Touch locations are view pixels, origin at the top left.
#include <jni.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniGuard.h"
#include "engine/platform/JniText.h"
#include "engine/render/GLObjectRegistry.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"

using namespace engine;

namespace {
constexpr jint kKeyCodeBack = 4;   // the host platform's code for the back key
constexpr jint kKeyCodeMenu = 82;

std::vector<std::pair<int, Point>> toTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys) {
    std::vector<std::pair<int, Point>> touches;
    if (!ids || !xs || !ys) return touches;
    jsize count = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) < count || env->GetArrayLength(ys) < count) return touches;
    std::vector<jint> idValues(static_cast<size_t>(count));
    std::vector<jfloat> xValues(static_cast<size_t>(count)), yValues(static_cast<size_t>(count));
    env->GetIntArrayRegion(ids, 0, count, idValues.data());
    env->GetFloatArrayRegion(xs, 0, count, xValues.data());
    env->GetFloatArrayRegion(ys, 0, count, yValues.data());
    for (jsize i = 0; i < count; ++i) touches.emplace_back(idValues[i], Point(xValues[i], yValues[i]));
    return touches;
}
std::vector<std::pair<int, float>> toMajorAxes(JNIEnv* env, jintArray ids, jfloatArray axes) {
    std::vector<std::pair<int, float>> sizes;
    if (!ids || !axes) return sizes;
    jsize count = env->GetArrayLength(ids);
    if (env->GetArrayLength(axes) < count) return sizes;
    std::vector<jint> idValues(static_cast<size_t>(count));
    std::vector<jfloat> axisValues(static_cast<size_t>(count));
    env->GetIntArrayRegion(ids, 0, count, idValues.data());
    env->GetFloatArrayRegion(axes, 0, count, axisValues.data());
    for (jsize i = 0; i < count; ++i) sizes.emplace_back(idValues[i], axisValues[i]);
    return sizes;
}
}   // namespace

extern "C" {

JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeRender(JNIEnv*, jclass, jfloat dt) {
    guardJni("EngineRenderer.nativeRender", [&] { Director::shared().mainLoop(dt); });
}

JNIEXPORT jboolean JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeIsEnded(JNIEnv*, jclass) {
    return guardJni("EngineRenderer.nativeIsEnded", JNI_FALSE,
                    [&]() -> jboolean { return Director::shared().isEnded() ? JNI_TRUE : JNI_FALSE; });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id, jfloat x,
                                                                                  jfloat y) {
    guardJni("EngineRenderer.nativeTouchesBegin", [&] {
        Director::shared().getTouchDispatcher().handleTouchesBegin({{id, Point(x, y)}});
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id, jfloat x,
                                                                                jfloat y) {
    guardJni("EngineRenderer.nativeTouchesEnd", [&] {
        Director::shared().getTouchDispatcher().handleTouchesEnd({{id, Point(x, y)}});
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeTouchesMove(JNIEnv* env, jclass, jintArray ids,
                                                                                 jfloatArray xs, jfloatArray ys) {
    guardJni("EngineRenderer.nativeTouchesMove",
             [&] { Director::shared().getTouchDispatcher().handleTouchesMove(toTouches(env, ids, xs, ys)); });
}

// A platform that measures its touches calls this just before the begin or move the sizes belong to.
JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeTouchesMajorAxis(JNIEnv* env, jclass,
                                                                                      jintArray ids,
                                                                                      jfloatArray axes) {
    guardJni("EngineRenderer.nativeTouchesMajorAxis",
             [&] { Director::shared().getTouchDispatcher().reportMajorAxes(toMajorAxes(env, ids, axes)); });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeTouchesCancel(JNIEnv* env, jclass, jintArray ids,
                                                                                   jfloatArray xs, jfloatArray ys) {
    guardJni("EngineRenderer.nativeTouchesCancel",
             [&] { Director::shared().getTouchDispatcher().handleTouchesCancel(toTouches(env, ids, xs, ys)); });
}

JNIEXPORT jboolean JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeKeyDown(JNIEnv*, jclass, jint keyCode) {
    return guardJni("EngineRenderer.nativeKeyDown", JNI_FALSE, [&]() -> jboolean {
        KeypadDispatcher& keypad = Director::shared().getKeypadDispatcher();
        if (keyCode == kKeyCodeBack) return keypad.dispatchKeypad(KeypadDispatcher::Key::Back) ? JNI_TRUE : JNI_FALSE;
        if (keyCode == kKeyCodeMenu) return keypad.dispatchKeypad(KeypadDispatcher::Key::Menu) ? JNI_TRUE : JNI_FALSE;
        return JNI_FALSE;
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeOnPause(JNIEnv*, jclass) {
    guardJni("EngineRenderer.nativeOnPause", [&] {
        // The last moment the GL context surely lives: the phone may drop it in the background.
        GLObjectRegistry::shared().keepContents();
        if (Application* app = Application::sharedApplication()) app->applicationDidEnterBackground();
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeOnResume(JNIEnv*, jclass) {
    guardJni("EngineRenderer.nativeOnResume", [&] {
        if (Application* app = Application::sharedApplication()) app->applicationWillEnterForeground();
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeSetScreenDensity(JNIEnv*, jclass, jint dpi) {
    guardJni("EngineRenderer.nativeSetScreenDensity", [&] { Director::shared().setDPI(dpi); });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeSetWritablePath(JNIEnv* env, jclass,
                                                                                     jstring path) {
    guardJni("EngineRenderer.nativeSetWritablePath",
             [&] { FileUtils::shared().setWritablePath(jni::toUtf8(env, path)); });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeSetAssetRoot(JNIEnv* env, jclass, jstring path) {
    guardJni("EngineRenderer.nativeSetAssetRoot",
             [&] { FileUtils::shared().setSearchPaths({jni::toUtf8(env, path)}); });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_engine_EngineRenderer_nativeSetPreferredLocales(JNIEnv* env, jclass,
                                                                                         jobjectArray locales) {
    guardJni("EngineRenderer.nativeSetPreferredLocales", [&] {
        std::vector<std::string> list;
        jsize count = locales ? env->GetArrayLength(locales) : 0;
        for (jsize i = 0; i < count; ++i) {
            auto text = static_cast<jstring>(env->GetObjectArrayElement(locales, i));
            list.push_back(jni::toUtf8(env, text));
            env->DeleteLocalRef(text);
        }
        Application::setHostPreferredLocales(list);
        if (Application* app = Application::sharedApplication()) app->setPreferredLocales(list);
    });
}

}   // extern "C"
