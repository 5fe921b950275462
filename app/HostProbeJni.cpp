// Probes into the running app for the desktop host's tests
// (kr.co.nuvolk.desktop.HostProbe): what a person would see is checked on
// screenshots; these answer what the screen cannot show. They read the core's
// state on the host's thread, between frames.
#include <cxxabi.h>
#include <jni.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "configuration/DataManager.h"
#include "engine/base/LiveObjects.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniGuard.h"
#include "engine/platform/JniText.h"
#include "engine/runtime/Director.h"
#include "scenebase/LocalUtil.h"
#include "shell/AppShell.h"

namespace {
std::string demangled(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}
}   // namespace

extern "C" {

// The running scene's C++ class ("IntroCoverScene"), or null before the first scene runs.
JNIEXPORT jstring JNICALL Java_kr_co_nuvolk_desktop_HostProbe_runningSceneClass(JNIEnv* env, jclass) {
    return engine::guardJni("HostProbe.runningSceneClass", jstring{nullptr}, [&]() -> jstring {
        engine::Scene* scene = engine::Director::shared().getRunningScene();
        return scene ? engine::jni::toJavaString(env, demangled(typeid(*scene).name()).c_str()) : nullptr;
    });
}

// The running scene object's address (0 without one): the same value means the same scene object.
JNIEXPORT jlong JNICALL Java_kr_co_nuvolk_desktop_HostProbe_runningSceneAddress(JNIEnv*, jclass) {
    return engine::guardJni("HostProbe.runningSceneAddress", jlong{0}, [&]() -> jlong {
        return static_cast<jlong>(reinterpret_cast<std::intptr_t>(engine::Director::shared().getRunningScene()));
    });
}

// The engine objects alive now, "class count" a class, by class name.
JNIEXPORT jobjectArray JNICALL Java_kr_co_nuvolk_desktop_HostProbe_liveObjects(JNIEnv* env, jclass) {
    return engine::guardJni("HostProbe.liveObjects", jobjectArray{nullptr}, [&]() -> jobjectArray {
        std::vector<std::string> lines;
        for (const auto& [name, count] : engine::liveobjects::countByClass())
            lines.push_back(name + " " + std::to_string(count));
        return engine::jni::toJavaStringArray(env, lines);
    });
}

// The application object's address (0 before the first native init).
JNIEXPORT jlong JNICALL Java_kr_co_nuvolk_desktop_HostProbe_appShellAddress(JNIEnv*, jclass) {
    return engine::guardJni("HostProbe.appShellAddress", jlong{0}, [&]() -> jlong {
        return static_cast<jlong>(reinterpret_cast<std::intptr_t>(AppShell::sharedAppShell()));
    });
}

// The environment's value for the key, or null when the key (or the application object) is absent.
JNIEXPORT jstring JNICALL Java_kr_co_nuvolk_desktop_HostProbe_environmentValue(JNIEnv* env, jclass, jstring key) {
    return engine::guardJni("HostProbe.environmentValue", jstring{nullptr}, [&]() -> jstring {
        AppShell* shell = AppShell::sharedAppShell();
        return shell ? engine::jni::toJavaString(env, shell->getKey2Str(engine::jni::toUtf8(env, key), nullptr))
                     : nullptr;
    });
}

JNIEXPORT jint JNICALL Java_kr_co_nuvolk_desktop_HostProbe_storeType(JNIEnv*, jclass) {
    return engine::guardJni("HostProbe.storeType", jint{-1}, [&]() -> jint { return LocalUtil::getStoreType(); });
}

// The resource folders in search order, as "folder:scale" ("res-en-ipadhd:2").
JNIEXPORT jobjectArray JNICALL Java_kr_co_nuvolk_desktop_HostProbe_resolutionFolders(JNIEnv* env, jclass) {
    return engine::guardJni("HostProbe.resolutionFolders", jobjectArray{nullptr}, [&]() -> jobjectArray {
        std::vector<std::string> folders;
        for (const engine::ResolutionFolder& folder : engine::FileUtils::shared().getSearchResolutionsOrder()) {
            char scale[32];
            std::snprintf(scale, sizeof scale, "%g", folder.scale);
            folders.push_back(folder.folder + ":" + scale);
        }
        return engine::jni::toJavaStringArray(env, folders);
    });
}

// A touchable node tagged `tag` on top of the running scene at (x, y), width x height design points.
JNIEXPORT jboolean JNICALL Java_kr_co_nuvolk_desktop_HostProbe_addTouchableNode(JNIEnv* env, jclass, jstring tag,
                                                                                jfloat x, jfloat y, jfloat width,
                                                                                jfloat height) {
    return engine::guardJni("HostProbe.addTouchableNode", JNI_FALSE, [&]() -> jboolean {
        engine::Scene* scene = engine::Director::shared().getRunningScene();
        if (!scene) return JNI_FALSE;
        engine::Node* node = engine::Node::create();
        node->setAnchorPoint(engine::Point(0, 0));
        node->setPosition(x, y);
        node->setContentSize(engine::Size(width, height));
        node->addStringTag("#touchable#");
        node->addStringTag(engine::jni::toUtf8(env, tag));
        scene->addChild(node, 1 << 20);
        return JNI_TRUE;
    });
}

// Whether a patch cycle has completed in this run.
JNIEXPORT jboolean JNICALL Java_kr_co_nuvolk_desktop_HostProbe_isPatchComplete(JNIEnv*, jclass) {
    return engine::guardJni("HostProbe.isPatchComplete", JNI_FALSE, [&]() -> jboolean {
        AppShell* shell = AppShell::sharedAppShell();
        return shell && shell->isPatchComplete() ? JNI_TRUE : JNI_FALSE;
    });
}

// The configuration store's local path for the key's downloaded file ("" when it has none).
JNIEXPORT jstring JNICALL Java_kr_co_nuvolk_desktop_HostProbe_configFilePath(JNIEnv* env, jclass, jstring key) {
    return engine::guardJni("HostProbe.configFilePath", jstring{nullptr}, [&]() -> jstring {
        return engine::jni::toJavaString(
            env, DataManager::shareInstance()->getConfigDataAsFilePath(engine::jni::toUtf8(env, key)));
    });
}

}   // extern "C"
