// The clock of a scripted run (kr.co.nuvolk.desktop.ScriptClock): the milliseconds
// the script has played, which the framework's millisecond clock answers in place of
// the wall clock, so touch speeds and their glides are the same on any machine.
#include <jni.h>

#include <atomic>
#include <cstdint>

#include "engine/platform/JniGuard.h"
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

}   // extern "C"
