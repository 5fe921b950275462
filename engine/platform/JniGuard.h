// JniGuard: no C++ exception crosses JNI.
//
// A C++ exception that unwinds into the JVM is undefined behaviour (in
// practice the process aborts), so every exported JNI entry and host
// call-back runs its body inside `guardJni`. An exception it throws is
// caught, logged as one line naming the entry and the error, and the entry
// answers its failure result instead: a value, or a function that makes it
// (for results that are Java objects, such as an error text).
//
// Use:
//   JNIEXPORT jboolean JNICALL Java_..._nativeKeyDown(JNIEnv*, jclass, jint key) {
//       return guardJni("nativeKeyDown", JNI_FALSE, [&] { return dispatch(key); });
//   }
//   JNIEXPORT void JNICALL Java_..._nativeRender(JNIEnv*, jclass, jfloat dt) {
//       guardJni("nativeRender", [&] { Director::shared().mainLoop(dt); });
//   }
//
// Threading: whichever thread the entry runs on; the log is safe there.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace engine {

// One line: "<entry>: a C++ exception was stopped at the JNI border (<what>); ...".
void reportJniException(const char* entry, const char* what) noexcept;

template <typename Failure, typename Body>
auto guardJni(const char* entry, Failure&& failure, Body&& body) noexcept -> decltype(body()) {
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& error) {
        reportJniException(entry, error.what());
    } catch (...) {
        reportJniException(entry, "an exception that is no std::exception");
    }
    if constexpr (std::is_invocable_v<Failure>) return failure();
    else return failure;
}

template <typename Body>
void guardJni(const char* entry, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& error) {
        reportJniException(entry, error.what());
    } catch (...) {
        reportJniException(entry, "an exception that is no std::exception");
    }
}

}   // namespace engine
