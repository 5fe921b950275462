// The running scene's nodes for the desktop host's play scripts
// (kr.co.nuvolk.desktop.SceneNodes): where on the surface the node a person
// could touch by a string tag lies. Read on the host's thread, between frames.
#include <jni.h>

#include "engine/nodes/Scene.h"
#include "engine/platform/JniGuard.h"
#include "engine/platform/JniText.h"
#include "engine/runtime/Director.h"
#include "framework/VelaNodeFinder.h"

extern "C" {

// The centre of the running scene's visible, touchable node of that tag, in surface
// pixels (origin top left, y down), as {x, y}; null when none is on the screen.
JNIEXPORT jfloatArray JNICALL Java_kr_co_nuvolk_desktop_SceneNodes_nativeFindTouchable(JNIEnv* env, jclass,
                                                                                       jstring tag) {
    return engine::guardJni("SceneNodes.nativeFindTouchable", jfloatArray{nullptr}, [&]() -> jfloatArray {
        engine::Director& director = engine::Director::shared();
        engine::Point centre;
        if (!tag ||
            !VelaNodeFinder::findTouchableByTag(director.getRunningScene(), engine::jni::toUtf8(env, tag), &centre))
            return nullptr;
        engine::Point pixels = director.convertToUI(centre);
        jfloatArray answer = env->NewFloatArray(2);
        if (!answer) return nullptr;
        const jfloat values[2] = {pixels.x, pixels.y};
        env->SetFloatArrayRegion(answer, 0, 2, values);
        return answer;
    });
}

}   // extern "C"
