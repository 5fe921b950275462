#include "engine/platform/JniText.h"

#include "engine/text/Unicode.h"

namespace engine::jni {

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    // The length counts UTF-16 units, not characters: a single emoji outside the Basic
    // Multilingual Plane gives 2.
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return unicode::utf16ToUtf8(units);
}

jstring toJavaString(JNIEnv* env, const std::string& utf8) {
    std::u16string units = unicode::utf8ToUtf16(utf8);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

// Wrapping in std::string picks the other overload; passing the pointer on would call this
// function again.
jstring toJavaString(JNIEnv* env, const char* utf8) { return utf8 ? toJavaString(env, std::string(utf8)) : nullptr; }

jobjectArray toJavaStringArray(JNIEnv* env, const std::vector<std::string>& texts) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (!array) return nullptr;
    for (size_t i = 0; i < texts.size(); ++i) {
        jstring text = toJavaString(env, texts[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        // Freed per element, so a long list does not pile up local references; the array keeps the
        // string reachable.
        env->DeleteLocalRef(text);
    }
    return array;
}

}   // namespace engine::jni
