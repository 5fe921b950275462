// The desktop host's surface (kr.co.nuvolk.desktop.DesktopSurface): a window
// or a headless GL context, current on the host's thread, shown after each
// frame, read back into PNG screenshots, and the window's events.
//
// One surface at a time. Calls that can fail answer null on success and a
// one-line reason otherwise, which the Java side turns into its exception.
#include <GLES2/gl2.h>
#include <jni.h>

#include <memory>
#include <string>

#include "app/HeadlessGLContext.h"
#include "app/WindowGLContext.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/JniGuard.h"
#include "engine/platform/JniText.h"
#include "engine/render/Image.h"
#include "engine/render/PixelReadback.h"
#include "engine/runtime/Application.h"

using namespace desktop;

namespace {
std::unique_ptr<engine::GLContext> g_pSurface;   // the open surface; null when none is open
WindowGLContext* g_pWindow = nullptr;            // the same object when it is a window; null when headless

constexpr const char* kAlreadyOpen = "a surface is already open; close it first";
constexpr const char* kNoneOpen = "no surface is open";

// The error text of a call stopped by an exception (the log has the details).
jstring jniFailureText(JNIEnv* env) {
    return engine::jni::toJavaString(env, "the native call failed; the log says why");
}
}   // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_kr_co_nuvolk_desktop_DesktopSurface_nativeOpenWindow(JNIEnv* env, jclass, jint width,
                                                                                    jint height, jfloat scale) {
    return engine::guardJni(
        "DesktopSurface.nativeOpenWindow", [env] { return jniFailureText(env); },
        [&]() -> jstring {
            if (g_pSurface) return engine::jni::toJavaString(env, kAlreadyOpen);
            std::string error;
            std::unique_ptr<WindowGLContext> window = WindowGLContext::create(width, height, scale, &error);
            if (!window) return engine::jni::toJavaString(env, error.c_str());
            g_pWindow = window.get();
            g_pSurface = std::move(window);
            return nullptr;
        });
}

JNIEXPORT jstring JNICALL Java_kr_co_nuvolk_desktop_DesktopSurface_nativeOpenHeadless(JNIEnv* env, jclass, jint width,
                                                                                      jint height) {
    return engine::guardJni(
        "DesktopSurface.nativeOpenHeadless", [env] { return jniFailureText(env); },
        [&]() -> jstring {
            if (g_pSurface) return engine::jni::toJavaString(env, kAlreadyOpen);
            std::string error;
            g_pSurface = desktop::HeadlessGLContext::create(width, height, &error);
            return g_pSurface ? nullptr : engine::jni::toJavaString(env, error.c_str());
        });
}

JNIEXPORT jboolean JNICALL Java_kr_co_nuvolk_desktop_DesktopSurface_nativeMakeCurrent(JNIEnv*, jclass) {
    return engine::guardJni("DesktopSurface.nativeMakeCurrent", JNI_FALSE, [&]() -> jboolean {
        return g_pSurface && g_pSurface->makeCurrent() ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_desktop_DesktopSurface_nativeSwap(JNIEnv*, jclass) {
    engine::guardJni("DesktopSurface.nativeSwap", [&] {
        if (g_pSurface) g_pSurface->swapBuffers();
    });
}

// Waits until GL has carried out every command given so far (on a CPU renderer: drawn the frame).
JNIEXPORT void JNICALL Java_kr_co_nuvolk_desktop_DesktopSurface_nativeFinish(JNIEnv*, jclass) {
    engine::guardJni("DesktopSurface.nativeFinish", [&] {
        if (g_pSurface) glFinish();
    });
}

// Fills event[0..2] with the touch id, x and y; answers the kind (0 when nothing is waiting).
JNIEXPORT jint JNICALL Java_kr_co_nuvolk_desktop_DesktopSurface_nativePollEvent(JNIEnv* env, jclass,
                                                                                jfloatArray event) {
    return engine::guardJni("DesktopSurface.nativePollEvent", jint{0}, [&]() -> jint {
        SurfaceEvent next;
        if (!g_pWindow || !event || env->GetArrayLength(event) < 3 || !g_pWindow->pollEvent(next)) return 0;
        const jfloat values[3] = {static_cast<jfloat>(next.id), next.x, next.y};
        env->SetFloatArrayRegion(event, 0, 3, values);
        return static_cast<jint>(next.kind);
    });
}

// A headless surface of a new size (a window's follows its window); the GL context stays.
JNIEXPORT jstring JNICALL Java_kr_co_nuvolk_desktop_DesktopSurface_nativeResizeHeadless(JNIEnv* env, jclass, jint width,
                                                                                        jint height) {
    return engine::guardJni(
        "DesktopSurface.nativeResizeHeadless", [env] { return jniFailureText(env); },
        [&]() -> jstring {
            if (!g_pSurface) return engine::jni::toJavaString(env, kNoneOpen);
            if (g_pWindow) return engine::jni::toJavaString(env, "a window's surface follows the window's size");
            std::string error;
            auto* headless = static_cast<desktop::HeadlessGLContext*>(g_pSurface.get());
            return headless->resizeSurface(width, height, &error) ? nullptr
                                                                  : engine::jni::toJavaString(env, error.c_str());
        });
}

// The window's title; nothing headless.
JNIEXPORT void JNICALL Java_kr_co_nuvolk_desktop_DesktopSurface_nativeSetWindowTitle(JNIEnv* env, jclass,
                                                                                     jstring title) {
    engine::guardJni("DesktopSurface.nativeSetWindowTitle", [&] {
        if (g_pWindow && title) g_pWindow->setTitle(engine::jni::toUtf8(env, title));
    });
}

// The window's icon from straight ARGB pixels, rows from the top; nothing headless.
JNIEXPORT void JNICALL Java_kr_co_nuvolk_desktop_DesktopSurface_nativeSetWindowIcon(JNIEnv* env, jclass, jintArray argb,
                                                                                    jint width, jint height) {
    engine::guardJni("DesktopSurface.nativeSetWindowIcon", [&] {
        if (!g_pWindow || !argb || width <= 0 || height <= 0 || env->GetArrayLength(argb) < width * height) return;
        jint* pixels = env->GetIntArrayElements(argb, nullptr);
        g_pWindow->setIcon(reinterpret_cast<const uint32_t*>(pixels), width, height);
        env->ReleaseIntArrayElements(argb, pixels, JNI_ABORT);
    });
}

JNIEXPORT jstring JNICALL Java_kr_co_nuvolk_desktop_DesktopSurface_nativeRecreate(JNIEnv* env, jclass) {
    return engine::guardJni(
        "DesktopSurface.nativeRecreate", [env] { return jniFailureText(env); },
        [&]() -> jstring {
            if (!g_pSurface) return engine::jni::toJavaString(env, kNoneOpen);
            std::string error;
            if (g_pWindow)
                return g_pWindow->recreateContext(&error) ? nullptr : engine::jni::toJavaString(env, error.c_str());
            int width = g_pSurface->getPixelWidth(), height = g_pSurface->getPixelHeight();
            g_pSurface.reset();
            g_pSurface = desktop::HeadlessGLContext::create(width, height, &error);
            return g_pSurface ? nullptr : engine::jni::toJavaString(env, error.c_str());
        });
}

JNIEXPORT jstring JNICALL Java_kr_co_nuvolk_desktop_DesktopSurface_nativeSaveScreenshot(JNIEnv* env, jclass,
                                                                                        jstring path) {
    return engine::guardJni(
        "DesktopSurface.nativeSaveScreenshot", [env] { return jniFailureText(env); },
        [&]() -> jstring {
            if (!g_pSurface) return engine::jni::toJavaString(env, kNoneOpen);
            std::string file = engine::jni::toUtf8(env, path);
            // Between frames the surface's own framebuffer is bound (the window's frame, or the pbuffer).
            engine::Image* pixels =
                engine::readFramebufferPixels(g_pSurface->getPixelWidth(), g_pSurface->getPixelHeight());
            if (pixels && pixels->saveToFile(file, false)) return nullptr;
            return engine::jni::toJavaString(env, ("could not write the screenshot " + file).c_str());
        });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_desktop_DesktopSurface_nativeClose(JNIEnv*, jclass) {
    engine::guardJni("DesktopSurface.nativeClose", [&] {
        // What was made since the last frame (the last screenshot's pixels) goes while GL is still there.
        engine::AutoreleasePool::shared().drain();
        g_pWindow = nullptr;
        g_pSurface.reset();
    });
}

// The desktop's preferred locales: LANGUAGE or else LANG, read the engine's way.
JNIEXPORT jobjectArray JNICALL Java_kr_co_nuvolk_desktop_DesktopSurface_nativeEnvironmentLocales(JNIEnv* env, jclass) {
    return engine::guardJni("DesktopSurface.nativeEnvironmentLocales", jobjectArray{nullptr}, [&]() -> jobjectArray {
        return engine::jni::toJavaStringArray(env, engine::Application::localesFromEnvironment());
    });
}

}   // extern "C"
