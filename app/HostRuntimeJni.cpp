// What the desktop host (kr.co.nuvolk.host.HostRuntime) asks of the core:
// where the app may write, where its assets are (the asset roots, and the
// full path of one asset), that the engine's permission requests be decided
// by the host's settings, and that the app end when the host is told to
// terminate it. Called on the engine thread. A phone's host has no such
// class, so these live in the launcher's helper, not in the core library.
#include <jni.h>

#include <functional>
#include <string>
#include <vector>

#include "bridge/HostCall.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniGuard.h"
#include "engine/platform/JniText.h"
#include "engine/platform/PermissionService.h"
#include "engine/runtime/Director.h"

namespace {
// The host's decision for one permission kind; refused when the host cannot be asked.
bool hostGrantsPermission(int permission) {
    HostCall call("HostPermissions", "kr/co/nuvolk/host/HostPermissions", "isGranted", "(I)Z");
    return call.callBoolean(false, static_cast<jint>(permission));
}
}   // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_kr_co_nuvolk_host_HostRuntime_nativeWritablePath(JNIEnv* env, jclass) {
    return engine::guardJni("HostRuntime.nativeWritablePath", jstring{nullptr}, [&]() -> jstring {
        return engine::jni::toJavaString(env, engine::FileUtils::shared().getWritablePath());
    });
}

JNIEXPORT jobjectArray JNICALL Java_kr_co_nuvolk_host_HostRuntime_nativeAssetRoots(JNIEnv* env, jclass) {
    return engine::guardJni("HostRuntime.nativeAssetRoots", jobjectArray{nullptr}, [&]() -> jobjectArray {
        return engine::jni::toJavaStringArray(env, engine::FileUtils::shared().getSearchPaths());
    });
}

// The full path of an asset found under the asset roots, or null when there is none.
JNIEXPORT jstring JNICALL Java_kr_co_nuvolk_host_HostRuntime_nativeFindAsset(JNIEnv* env, jclass, jstring name) {
    return engine::guardJni("HostRuntime.nativeFindAsset", jstring{nullptr}, [&]() -> jstring {
        engine::ResolvedPath resolved = engine::FileUtils::shared().resolveAsset(engine::jni::toUtf8(env, name));
        return resolved.found ? engine::jni::toJavaString(env, resolved.path) : nullptr;
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_host_HostRuntime_nativeInstallPermissionResolver(JNIEnv*, jclass) {
    engine::guardJni("HostRuntime.nativeInstallPermissionResolver", [&] {
        engine::PermissionService::shared().setResolver(
            [](const engine::PermissionRequest& request, std::function<void(bool)> answer) {
                answer(hostGrantsPermission(request.permission));
            });
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_host_HostRuntime_nativeEndApp(JNIEnv*, jclass) {
    engine::guardJni("HostRuntime.nativeEndApp", [&] { engine::Director::shared().end(); });
}

}   // extern "C"
