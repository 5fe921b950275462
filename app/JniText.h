// Texts across JNI: Java strings to UTF-8 and back, for the desktop host's natives.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace desktop {

// The string's UTF-8 characters; empty for null.
inline std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string copy = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(text, chars);
    return copy;
}

// A new Java string, or null for a null pointer.
inline jstring toJava(JNIEnv* env, const char* text) { return text ? env->NewStringUTF(text) : nullptr; }

// A new Java String[] holding the texts in order.
inline jobjectArray toJava(JNIEnv* env, const std::vector<std::string>& texts) {
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(texts.size()), env->FindClass("java/lang/String"), nullptr);
    for (size_t i = 0; i < texts.size(); ++i) {
        jstring text = env->NewStringUTF(texts[i].c_str());
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        env->DeleteLocalRef(text);
    }
    return array;
}

}  // namespace desktop
