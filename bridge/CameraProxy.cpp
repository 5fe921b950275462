#include "bridge/CameraProxy.h"

#include <jni.h>

#include "bridge/HostCall.h"
#include "engine/platform/JniGuard.h"

namespace {
void callWithoutArguments(const HostMethod& method) {
    HostCall call(method);
    call.callVoid();
}
}   // namespace

void CameraProxy::startCamera() { STATICCALL_CameraProxy_startCamera(); }
void CameraProxy::endCamera() { STATICCALL_CameraProxy_endCamera(); }
void CameraProxy::switchFace() { STATICCALL_CameraProxy_switchFace(); }
// A null path is sent on as an empty string, so Java never receives null from this method.
void CameraProxy::capture(const char* path) { STATICCALL_CameraProxy_capture(path ? path : ""); }
void CameraProxy::initCamera(CameraProxyInitParam param) { STATICCALL_CameraProxy_initCamera(param); }
void CameraProxy::registerToPhotoAlbum(const char* imagePath, const char* albumName) {
    STATICCALL_CameraProxy_registerToPhotoAlbum(imagePath, albumName);
}

void STATICCALL_CameraProxy_startCamera() { callWithoutArguments(hostmethods::kCameraProxyStartCamera); }
void STATICCALL_CameraProxy_endCamera() { callWithoutArguments(hostmethods::kCameraProxyEndCamera); }
void STATICCALL_CameraProxy_switchFace() { callWithoutArguments(hostmethods::kCameraProxySwitchFace); }

void STATICCALL_CameraProxy_capture(const char* path) {
    HostCall call(hostmethods::kCameraProxyCapture);
    call.callVoid(call.text(path));
}

void STATICCALL_CameraProxy_initCamera(CameraProxyInitParam param) {
    HostCall call(hostmethods::kCameraProxyInitCamera);
    call.callVoid(static_cast<jfloat>(param.fLeft), static_cast<jfloat>(param.fTop), static_cast<jfloat>(param.fWidth),
                  static_cast<jfloat>(param.fHeight), jniFlag(param.bFrontCamera));
}

void STATICCALL_CameraProxy_registerToPhotoAlbum(const char* imagePath, const char* albumName) {
    HostCall call(hostmethods::kCameraProxyRegisterToPhotoAlbum);
    call.callVoid(call.text(imagePath), call.text(albumName));
}

extern "C" {

JNIEXPORT void JNICALL Java_kr_co_nuvolk_anicommon_CameraProxy_nativeNotifyOnCameraProxyState(JNIEnv*, jclass,
                                                                                              jint state) {
    engine::guardJni("CameraProxy.nativeNotifyOnCameraProxyState", [&] {
        if (CameraProxyHandler* handler = CameraProxy::sharedInstance()->getHandler())
            handler->onCameraProxyState(state);
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_anicommon_CameraProxy_nativeNotifyOnCameraProxyCaptureComplete(
    JNIEnv* env, jclass, jstring first, jboolean flag, jstring second) {
    engine::guardJni("CameraProxy.nativeNotifyOnCameraProxyCaptureComplete", [&] {
        CameraProxyHandler* handler = CameraProxy::sharedInstance()->getHandler();
        if (!handler) return;
        // Both converted strings live until the lambda ends, which covers the handler call. A
        // handler that needs the text later must copy it.
        HostChars firstChars(env, first);
        HostChars secondChars(env, second);
        handler->onCameraProxyCaptureComplete(firstChars.c_str(), flag == JNI_TRUE, secondChars.c_str());
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_anicommon_CameraProxy_nativeNotifyOnCameraProxyRegisterPhotoAlbumComplete(
    JNIEnv* env, jclass, jstring path, jint result) {
    engine::guardJni("CameraProxy.nativeNotifyOnCameraProxyRegisterPhotoAlbumComplete", [&] {
        CameraProxyHandler* handler = CameraProxy::sharedInstance()->getHandler();
        if (!handler) return;
        HostChars pathChars(env, path);
        // The result code goes through as the plain number Java sent; its meaning is left to the
        // handler.
        handler->onCameraProxyRegisterPhotoAlbumComplete(pathChars.c_str(), result);
    });
}

}   // extern "C"
