#include "bridge/HostCall.h"

#include "engine/base/Log.h"
#include "engine/platform/JavaVMHolder.h"
#include "engine/platform/JniText.h"

namespace {
// The thread's environment at JNI 1.4, attaching the thread when it is not
// yet; null (after saying why) when the VM refuses.
JNIEnv* threadEnvironment(const char* logTag) {
    JavaVM* vm = engine::JavaVMHolder::getJavaVM();
    if (!vm) {
        ENGINE_LOGD(logTag, "Failed to get the JNI environment: the Java VM holder has no VM");
        return nullptr;
    }
    void* env = nullptr;
    jint status = vm->GetEnv(&env, JNI_VERSION_1_4);
    if (status == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(&env, nullptr) < 0) {
            ENGINE_LOGD(logTag, "Failed to get the environment using AttachCurrentThread()");
            return nullptr;
        }
    } else if (status != JNI_OK) {
        if (status == JNI_EVERSION) ENGINE_LOGD(logTag, "JNI interface version 1.4 not supported");
        ENGINE_LOGD(logTag, "Failed to get the environment using GetEnv()");
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

// A failed FindClass or GetStaticMethodID leaves its error pending; cleared
// here so the failure stays a failure result and never turns into a Java
// exception in whoever called into the core.
void dropPendingLookupError(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}
}   // namespace

bool getHostStaticMethodInfo(HostMethodInfo& info, const char* logTag, const char* classPath, const char* methodName,
                             const char* signature) {
    JNIEnv* env = threadEnvironment(logTag);
    if (!env) return false;
    jclass classRef = env->FindClass(classPath);
    if (!classRef) {
        dropPendingLookupError(env);
        ENGINE_LOGD(logTag, "Failed to find class of %s", classPath);
        return false;
    }
    jmethodID methodId = env->GetStaticMethodID(classRef, methodName, signature);
    if (!methodId) {
        dropPendingLookupError(env);
        ENGINE_LOGD(logTag, "Failed to find static method id of %s", methodName);
        // The caller gets no reference to delete when the answer is false, so the class is
        // released here.
        env->DeleteLocalRef(classRef);
        return false;
    }
    // Written only after both lookups succeed, so a false return leaves info as the caller passed
    // it.
    info.env = env;
    info.classRef = classRef;
    info.methodId = methodId;
    return true;
}

HostCall::HostCall(const char* logTag, const char* classPath, const char* methodName, const char* signature)
    : m_pLogTag(logTag), m_pMethodName(methodName) {
    if (!getHostStaticMethodInfo(m_info, logTag, classPath, methodName, signature)) m_info = HostMethodInfo{};
}

HostCall::~HostCall() {
    // After a failed lookup text makes no strings, so there is nothing to release and no env to
    // release it with.
    if (!isReady()) return;
    for (jstring hostString : m_vecHostStrings) m_info.env->DeleteLocalRef(hostString);
    m_info.env->DeleteLocalRef(m_info.classRef);
}

jstring HostCall::text(const char* utf8) {
    if (!isReady() || !utf8) return nullptr;
    jstring hostString = engine::jni::toJavaString(m_info.env, utf8);
    // Recorded rather than deleted at once, since the host method still needs it as an argument.
    if (hostString) m_vecHostStrings.push_back(hostString);
    return hostString;
}

// Must run straight after the host call, because most JNI functions may not be used while an
// exception is pending. It uses env unchecked, so callers test isReady first.
bool HostCall::clearHostException() {
    if (!m_info.env->ExceptionCheck()) return false;
    m_info.env->ExceptionDescribe();   // prints the host's stack trace and clears it
    m_info.env->ExceptionClear();
    ENGINE_LOGD(m_pLogTag, "The host method %s threw; its answer is dropped", m_pMethodName);
    return true;
}

std::string HostCall::takeText(jstring answer) {
    if (!answer) return {};
    std::string copy = engine::jni::toUtf8(m_info.env, answer);
    // The answer is not in m_vecHostStrings, so the destructor would not release it.
    m_info.env->DeleteLocalRef(answer);
    return copy;
}

HostChars::HostChars(JNIEnv* env, jstring text) : m_strText(engine::jni::toUtf8(env, text)) {}
