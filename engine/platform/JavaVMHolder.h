// JavaVMHolder: the Java VM that loaded the library, for calls into the host.
//
// The library's load entry stores the VM; code that calls the host asks for
// the JNI environment of the current thread (attaching it when needed).
// Without a VM every query answers null.
#pragma once

#include <jni.h>

namespace engine {

class JavaVMHolder {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The current thread's environment, attaching the thread when it is not yet; null without a VM.
    static JNIEnv* getEnv();
};

}   // namespace engine
