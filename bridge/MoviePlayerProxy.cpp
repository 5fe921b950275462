#include "bridge/MoviePlayerProxy.h"

#include <jni.h>

#include "bridge/HostCall.h"
#include "engine/platform/JniGuard.h"

namespace {
void callWithoutArguments(const HostMethod& method) {
    HostCall call(method);
    call.callVoid();
}

void callWithNumber(const HostMethod& method, int value) {
    HostCall call(method);
    call.callVoid(static_cast<jint>(value));
}
}   // namespace

void MoviePlayerProxy::startMoviePlayer() { STATICCALL_MOVIEPLAYERPROXY_startMoviePlayer(); }
void MoviePlayerProxy::endMoviePlayer() { STATICCALL_MOVIEPLAYERPROXY_endMoviePlayer(); }
void MoviePlayerProxy::play() { STATICCALL_MOVIEPLAYERPROXY_play(); }
void MoviePlayerProxy::pause() { STATICCALL_MOVIEPLAYERPROXY_pause(); }
void MoviePlayerProxy::seek(int position) { STATICCALL_MOVIEPLAYERPROXY_seek(position); }
void MoviePlayerProxy::loadMovie(const char* path) { STATICCALL_MOVIEPLAYERPROXY_loadMovie(path); }
void MoviePlayerProxy::loadMovieNPK(const char* first, const char* second, const char* third) {
    STATICCALL_MOVIEPLAYERPROXY_loadMovieNPK(first, second, third);
}
void MoviePlayerProxy::setViewMode(int mode) { STATICCALL_MOVIEPLAYERPROXY_setViewMode(mode); }

void STATICCALL_MOVIEPLAYERPROXY_startMoviePlayer() {
    callWithoutArguments(hostmethods::kMoviePlayerProxyStartMoviePlayer);
}
void STATICCALL_MOVIEPLAYERPROXY_endMoviePlayer() {
    callWithoutArguments(hostmethods::kMoviePlayerProxyEndMoviePlayer);
}
void STATICCALL_MOVIEPLAYERPROXY_play() { callWithoutArguments(hostmethods::kMoviePlayerProxyPlay); }
void STATICCALL_MOVIEPLAYERPROXY_pause() { callWithoutArguments(hostmethods::kMoviePlayerProxyPause); }
void STATICCALL_MOVIEPLAYERPROXY_seek(int position) { callWithNumber(hostmethods::kMoviePlayerProxySeek, position); }
void STATICCALL_MOVIEPLAYERPROXY_setViewMode(int mode) {
    callWithNumber(hostmethods::kMoviePlayerProxySetViewMode, mode);
}

void STATICCALL_MOVIEPLAYERPROXY_loadMovie(const char* path) {
    HostCall call(hostmethods::kMoviePlayerProxyLoadMovie);
    call.callVoid(call.text(path));
}

void STATICCALL_MOVIEPLAYERPROXY_loadMovieNPK(const char* first, const char* second, const char* third) {
    HostCall call(hostmethods::kMoviePlayerProxyLoadMovieNPK);
    call.callVoid(call.text(first), call.text(second), call.text(third));
}

extern "C" {

JNIEXPORT void JNICALL Java_kr_co_nuvolk_anicommon_MoviePlayerProxy_nativeNotifyOnPrepareComplete(JNIEnv*, jclass,
                                                                                                  jboolean flag, jint a,
                                                                                                  jint b) {
    engine::guardJni("MoviePlayerProxy.nativeNotifyOnPrepareComplete", [&] {
        if (MoviePlayerProxyHandler* handler = MoviePlayerProxy::sharedInstance()->getHandler())
            handler->onMoviePlayerPrepared(flag == JNI_TRUE, a, b);
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_anicommon_MoviePlayerProxy_nativeNotifyOnPlayingInfo(JNIEnv*, jclass,
                                                                                              jboolean flag, jint a,
                                                                                              jint b) {
    engine::guardJni("MoviePlayerProxy.nativeNotifyOnPlayingInfo", [&] {
        if (MoviePlayerProxyHandler* handler = MoviePlayerProxy::sharedInstance()->getHandler())
            handler->onMoviePlayerPlayingInfo(flag == JNI_TRUE, a, b);
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_anicommon_MoviePlayerProxy_nativeNotifyOnMoviePlayerComplete(JNIEnv*, jclass) {
    engine::guardJni("MoviePlayerProxy.nativeNotifyOnMoviePlayerComplete", [&] {
        if (MoviePlayerProxyHandler* handler = MoviePlayerProxy::sharedInstance()->getHandler())
            handler->onMoviePlayerComplete();
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_anicommon_MoviePlayerProxy_nativeNotifyOnMoviePlayerError(JNIEnv*, jclass) {
    engine::guardJni("MoviePlayerProxy.nativeNotifyOnMoviePlayerError", [&] {
        if (MoviePlayerProxyHandler* handler = MoviePlayerProxy::sharedInstance()->getHandler())
            handler->onMoviePlayerError();
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_anicommon_MoviePlayerProxy_nativeNotifyOnScreenShotReceived(JNIEnv* env,
                                                                                                     jclass,
                                                                                                     jbyteArray bytes) {
    engine::guardJni("MoviePlayerProxy.nativeNotifyOnScreenShotReceived", [&] {
        MoviePlayerProxyHandler* handler = MoviePlayerProxy::sharedInstance()->getHandler();
        if (!handler || !bytes) return;   // a null array carries no screenshot
        jsize length = env->GetArrayLength(bytes);
        jbyte* elements = env->GetByteArrayElements(bytes, nullptr);
        if (!elements) return;
        handler->onScreenShotReceived(elements, static_cast<int>(length));
        env->ReleaseByteArrayElements(bytes, elements, JNI_ABORT);   // nothing to copy back
    });
}

}   // extern "C"
