// The running scene's nodes for the desktop host's play scripts
// (kr.co.nuvolk.desktop.SceneNodes): where on the surface the node a person
// could touch by a string tag lies. Read on the host's thread, between frames.
#include <jni.h>

#include <cmath>

#include "engine/nodes/Scene.h"
#include "engine/platform/JniGuard.h"
#include "engine/platform/JniText.h"
#include "engine/runtime/Director.h"
#include "framework/VelaNodeFinder.h"

extern "C" {

// The centre of the running scene's visible, touchable node of that tag, in surface
// pixels (origin top left, y down), and the node's scale on the screen across and up
// (its own and its ancestors'), as {x, y, scaleX, scaleY}; null when none is on the screen.
JNIEXPORT jfloatArray JNICALL Java_kr_co_nuvolk_desktop_SceneNodes_nativeFindTouchable(JNIEnv* env, jclass,
                                                                                       jstring tag) {
    return engine::guardJni("SceneNodes.nativeFindTouchable", jfloatArray{nullptr}, [&]() -> jfloatArray {
        engine::Director& director = engine::Director::shared();
        engine::Point centre;
        engine::Node* node =
            tag ? VelaNodeFinder::findTouchableByTag(director.getRunningScene(), engine::jni::toUtf8(env, tag), &centre)
                : nullptr;
        if (!node) return nullptr;
        const engine::Point pixels = director.convertToUI(centre);
        const engine::AffineTransform toWorld = node->nodeToWorldTransform();
        const jfloat values[4] = {pixels.x, pixels.y, std::hypot(toWorld.a, toWorld.b),
                                  std::hypot(toWorld.c, toWorld.d)};
        jfloatArray answer = env->NewFloatArray(4);
        if (!answer) return nullptr;
        env->SetFloatArrayRegion(answer, 0, 4, values);
        return answer;
    });
}

}   // extern "C"
