// JniText: texts across JNI, Java strings to UTF-8 and back, for every native
// method and host call of the core, the bridge and the desktop launcher.
//
// Java's own ...UTF functions speak "modified UTF-8", which writes a
// character outside the Basic Multilingual Plane (an emoji, a rare Han
// character) as two separately encoded surrogates. Read as UTF-8, that is
// two replacement characters; written as UTF-8, four-byte sequences are
// invalid input to the VM. These helpers go through the string's UTF-16
// instead (GetStringRegion / NewString), so every character arrives intact
// in both directions. Malformed input on either side (invalid UTF-8, a lone
// surrogate in a Java string) becomes U+FFFD; nothing is dropped silently.
//
// A null Java string reads as ""; a null text makes a null Java string.
// Strings made here are local references the caller deletes (or lets the
// VM drop when the native method returns).
//
// Threading: any thread attached to the VM, with its own JNIEnv.
//
//   std::string path = jni::toUtf8(env, javaPath);
//   return jni::toJavaString(env, "Tap to colour \xF0\x9F\x8E\xA8");
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace engine::jni {

// The string's characters as UTF-8; "" for null.
std::string toUtf8(JNIEnv* env, jstring text);

// A new Java string holding the UTF-8 text; null for a null text or when the VM cannot make one.
jstring toJavaString(JNIEnv* env, const char* utf8);
jstring toJavaString(JNIEnv* env, const std::string& utf8);

// A new Java String[] holding the texts in order; null when the VM cannot make it.
jobjectArray toJavaStringArray(JNIEnv* env, const std::vector<std::string>& texts);

}   // namespace engine::jni
