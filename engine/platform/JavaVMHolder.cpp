#include "engine/platform/JavaVMHolder.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
JavaVM* g_pJavaVM = nullptr;
}

void JavaVMHolder::setJavaVM(JavaVM* vm) { g_pJavaVM = vm; }

JavaVM* JavaVMHolder::getJavaVM() { return g_pJavaVM; }

JNIEnv* JavaVMHolder::getEnv() {
    if (!g_pJavaVM) return nullptr;
    void* env = nullptr;
    jint status = g_pJavaVM->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    if (status == JNI_EDETACHED && g_pJavaVM->AttachCurrentThread(&env, nullptr) == JNI_OK)
        return static_cast<JNIEnv*>(env);
    ENGINE_LOGE("JavaVMHolder", "cannot get a JNI environment for this thread (status %d)", static_cast<int>(status));
    return nullptr;
}

}   // namespace engine
