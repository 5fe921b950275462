// The clock of a scripted run (kr.co.nuvolk.desktop.ScriptClock): the milliseconds
// the script has played, which the framework's millisecond clock answers in place of
// the wall clock, so touch speeds and their glides are the same on any machine; and
// the wait for the engine's workers before a scripted frame (the texture cache's
// decodes, the background PNG writes), so what they do lands in the same frame of
// the script on any machine, however fast it draws.
#include <jni.h>

#include <atomic>
#include <cstdint>

#include "engine/platform/JniGuard.h"
#include "engine/render/BackgroundPngWriter.h"
#include "engine/render/TextureCache.h"
#include "framework/VelaUtil.h"
#include "scenebase/SceneChange.h"

namespace {
std::atomic<int64_t> g_scriptMilliseconds{0};   // set by the host before each scripted frame

int64_t scriptClock() { return g_scriptMilliseconds.load(); }
}   // namespace

extern "C" {

JNIEXPORT void JNICALL Java_kr_co_nuvolk_desktop_ScriptClock_nativeSet(JNIEnv*, jclass, jlong milliseconds) {
    engine::guardJni("ScriptClock.nativeSet", [&] {
        g_scriptMilliseconds = milliseconds;
        VelaUtil::setMillisecondClock(&scriptClock);
    });
}

JNIEXPORT jboolean JNICALL Java_kr_co_nuvolk_desktop_ScriptClock_nativeHeldForSceneChange(JNIEnv*, jclass) {
    return engine::guardJni("ScriptClock.nativeHeldForSceneChange", JNI_FALSE,
                            [&]() -> jboolean { return SceneChange::holdsTheClock() ? JNI_TRUE : JNI_FALSE; });
}

JNIEXPORT jboolean JNICALL Java_kr_co_nuvolk_desktop_ScriptClock_nativeAwaitWorkers(JNIEnv*, jclass, jdouble seconds) {
    return engine::guardJni("ScriptClock.nativeAwaitWorkers", JNI_FALSE, [&]() -> jboolean {
        // A write may wait for nothing decoded, and a decode for nothing written: one after the other.
        bool decoded = engine::TextureCache::shared().waitUntilDecoded(seconds);
        bool written = engine::BackgroundPngWriter::shared().waitUntilWritten(seconds);
        return decoded && written ? JNI_TRUE : JNI_FALSE;
    });
}

}   // extern "C"
