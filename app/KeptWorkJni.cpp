// The desktop host's wait for the kept work's writes (kr.co.nuvolk.desktop.KeptWorkWait):
// a closed window ends the process, so the host waits here before it goes, as a phone's
// process lives on after the home button long enough for the store's worker to finish.
#include <jni.h>

#include "engine/platform/JniGuard.h"
#include "scenebase/KeptWork.h"

extern "C" {

JNIEXPORT jboolean JNICALL Java_kr_co_nuvolk_desktop_KeptWorkWait_nativeWaitUntilWritten(JNIEnv*, jclass,
                                                                                         jdouble seconds) {
    return engine::guardJni("KeptWorkWait.nativeWaitUntilWritten", JNI_FALSE, [&]() -> jboolean {
        return KeptWork::shared().waitUntilWritten(seconds) ? JNI_TRUE : JNI_FALSE;
    });
}

}   // extern "C"
