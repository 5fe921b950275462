// The bridge's exported callbacks that the tests call directly, with the
// JNIEnv of the test's JVM, to reach states the desktop host never reports.
#pragma once

#include <jni.h>

extern "C" {
JNIEXPORT void JNICALL Java_kr_co_nuvolk_ZoGameMsgBox_onZoGameMsgBoxResult(JNIEnv*, jclass, jint, jint);
JNIEXPORT void JNICALL Java_kr_co_nuvolk_ZoGamePatcher_onNotiDownloadStatus(JNIEnv*, jclass, jint, jint);
JNIEXPORT jstring JNICALL Java_kr_co_nuvolk_ZoGamePatcher_onCheckToBeUpdatedFile(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_kr_co_nuvolk_ZoGameContentProxy_onZoGameContentProxyDownloadState(JNIEnv*, jclass, jstring,
                                                                                              jlong, jlong, jint);
JNIEXPORT void JNICALL Java_kr_co_nuvolk_anicommon_HostClientProxy_nativeSendMessageToClient(JNIEnv*, jclass, jstring,
                                                                                             jstring);
JNIEXPORT void JNICALL Java_kr_co_nuvolk_anicommon_ShareHelper_nativeOnShareImageResult(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_kr_co_nuvolk_anicommon_MoviePlayerProxy_nativeNotifyOnScreenShotReceived(JNIEnv*, jclass,
                                                                                                     jbyteArray);
JNIEXPORT void JNICALL Java_kr_co_nuvolk_anicommon_CameraProxy_nativeNotifyOnCameraProxyCaptureComplete(JNIEnv*, jclass,
                                                                                                        jstring,
                                                                                                        jboolean,
                                                                                                        jstring);
}
