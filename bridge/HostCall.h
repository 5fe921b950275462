// HostCall: one call from the native core into a static method of the Java host.
//
// Every bridge operation has the same shape: look up the host class and the
// static method (by class path, method name and JNI signature), turn each
// text argument into a host string, call, read the answer, and delete every
// local reference it made (the host strings first, then the class). Nothing
// is cached between calls, so the bridge holds no global references.
//
// A failed lookup is logged at debug priority under the class's short name
// ("ZoGameProperty", "ShareHelper" ...) and the call answers the failure
// result its caller names; so does a host method that throws (its exception
// is logged and cleared, so it cannot reach the Java code that called us).
// A null host string in an answer reads as an empty text.
//
// The core's calls name their method from the table of host methods
// (bridge/HostMethods.h), which is what a phone's host must provide:
//   int getInt(const char* key, int defaultValue) {
//       HostCall call(hostmethods::kZoGamePropertyGetInt);
//       return call.callInt(-1, call.text(key), static_cast<jint>(defaultValue));
//   }
// The desktop helper's calls into host classes of its own (app/) give the texts.
//
// Threading: engine thread. A calling thread that is not attached to the VM
// is attached, and stays attached.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "bridge/HostMethods.h"

// The result of a lookup, valid for one call.
struct HostMethodInfo {
    JNIEnv* env = nullptr;          // the calling thread's environment
    jclass classRef = nullptr;      // local reference to the host class
    jmethodID methodId = nullptr;   // the static method
};

// Looks the static method up, logging what failed under `logTag`. On success
// the caller deletes `info.classRef`.
bool getHostStaticMethodInfo(HostMethodInfo& info, const char* logTag, const char* classPath, const char* methodName,
                             const char* signature);

class HostCall {
public:
    HostCall(const char* logTag, const char* classPath, const char* methodName, const char* signature);
    explicit HostCall(const HostMethod& method)
        : HostCall(method.hostClass.shortName, method.hostClass.classPath, method.name, method.descriptor) {}
    ~HostCall();
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

    // False when the lookup failed; every call then answers its failure result.
    bool isReady() const { return m_info.env != nullptr; }
    JNIEnv* env() const { return m_info.env; }

    // A host string for the UTF-8 text (null for null), deleted when the call ends.
    jstring text(const char* utf8);

    template <typename... Args>
    void callVoid(Args... args) {
        if (!isReady()) return;
        m_info.env->CallStaticVoidMethod(m_info.classRef, m_info.methodId, args...);
        clearHostException();
    }
    template <typename... Args>
    bool callBoolean(bool failure, Args... args) {
        if (!isReady()) return failure;
        jboolean answer = m_info.env->CallStaticBooleanMethod(m_info.classRef, m_info.methodId, args...);
        return clearHostException() ? failure : answer == JNI_TRUE;
    }
    template <typename... Args>
    int callInt(int failure, Args... args) {
        if (!isReady()) return failure;
        jint answer = m_info.env->CallStaticIntMethod(m_info.classRef, m_info.methodId, args...);
        return clearHostException() ? failure : static_cast<int>(answer);
    }
    template <typename... Args>
    long long callLong(long long failure, Args... args) {
        if (!isReady()) return failure;
        jlong answer = m_info.env->CallStaticLongMethod(m_info.classRef, m_info.methodId, args...);
        return clearHostException() ? failure : static_cast<long long>(answer);
    }
    template <typename... Args>
    float callFloat(float failure, Args... args) {
        if (!isReady()) return failure;
        jfloat answer = m_info.env->CallStaticFloatMethod(m_info.classRef, m_info.methodId, args...);
        return clearHostException() ? failure : static_cast<float>(answer);
    }
    template <typename... Args>
    double callDouble(double failure, Args... args) {
        if (!isReady()) return failure;
        jdouble answer = m_info.env->CallStaticDoubleMethod(m_info.classRef, m_info.methodId, args...);
        return clearHostException() ? failure : static_cast<double>(answer);
    }
    // The answered host string as a native text; "" for a null answer and on failure.
    template <typename... Args>
    std::string callText(Args... args) {
        if (!isReady()) return {};
        jobject answer = m_info.env->CallStaticObjectMethod(m_info.classRef, m_info.methodId, args...);
        if (clearHostException()) return {};
        return takeText(static_cast<jstring>(answer));
    }

private:
    // True (after logging and clearing it) when the host method threw.
    bool clearHostException();
    std::string takeText(jstring answer);

    const char* m_pLogTag;                   // static text: the class's short name
    const char* m_pMethodName;               // static text, for diagnostics
    HostMethodInfo m_info;                   // env null when the lookup failed
    std::vector<jstring> m_vecHostStrings;   // local references made by `text`, deleted first
};

// A flag as the JNI boolean of a signature's "Z".
inline jboolean jniFlag(bool flag) { return flag ? JNI_TRUE : JNI_FALSE; }

// A host string's UTF-8 characters for the length of a callback (through
// engine/platform/JniText.h, so characters outside the Basic Multilingual
// Plane arrive whole). A null host string reads as "".
class HostChars {
public:
    HostChars(JNIEnv* env, jstring text);
    HostChars(const HostChars&) = delete;
    HostChars& operator=(const HostChars&) = delete;

    const char* c_str() const { return m_strText.c_str(); }

private:
    std::string m_strText;   // UTF-8 copy; empty for a null string
};
