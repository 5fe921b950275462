// HostMethods: every static method of the Java host that the core calls, in one
// table. A host class is named by its short name (the tag its diagnostics go
// under) and its class path; a host method by its class, its name and its JNI
// descriptor. HostCall (bridge/HostCall.h) looks a method up by these texts, so
// a phone's host must provide each one exactly as written here.
//
// docs/android.md lists them for the phone's host; its table is checked against
// this one in the test suite (scripts/host-calls --check), so a method added,
// changed or dropped here fails the suite until the document says so too.
#pragma once

struct HostClass {
    const char* shortName;   // static text: "ZoGameProperty", the tag of its diagnostics
    const char* classPath;   // static text: "kr/co/nuvolk/ZoGameProperty"
};

struct HostMethod {
    HostClass hostClass;      // the class whose static method it is
    const char* name;         // static text: "getInt"
    const char* descriptor;   // static text, the JNI descriptor: "(Ljava/lang/String;I)I"
};

namespace hostmethods {

inline constexpr HostClass kCameraProxy{"CameraProxy", "kr/co/nuvolk/anicommon/CameraProxy"};
inline constexpr HostMethod kCameraProxyCapture{kCameraProxy, "capture", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kCameraProxyInitCamera{kCameraProxy, "initCamera", "(FFFFZ)V"};
inline constexpr HostMethod kCameraProxyRegisterToPhotoAlbum{kCameraProxy, "registerToPhotoAlbum",
                                                             "(Ljava/lang/String;Ljava/lang/String;)V"};
inline constexpr HostMethod kCameraProxyStartCamera{kCameraProxy, "startCamera", "()V"};
inline constexpr HostMethod kCameraProxyEndCamera{kCameraProxy, "endCamera", "()V"};
inline constexpr HostMethod kCameraProxySwitchFace{kCameraProxy, "switchFace", "()V"};

inline constexpr HostClass kHostClientProxy{"HostClientProxy", "kr/co/nuvolk/anicommon/HostClientProxy"};
inline constexpr HostMethod kHostClientProxyOnMessageFromClient{kHostClientProxy, "onMessageFromClient",
                                                                "(Ljava/lang/String;Ljava/lang/String;)V"};

inline constexpr HostClass kMoviePlayerProxy{"MoviePlayerProxy", "kr/co/nuvolk/anicommon/MoviePlayerProxy"};
inline constexpr HostMethod kMoviePlayerProxyLoadMovie{kMoviePlayerProxy, "loadMovie", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kMoviePlayerProxyLoadMovieNPK{kMoviePlayerProxy, "loadMovieNPK",
                                                          "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"};
inline constexpr HostMethod kMoviePlayerProxyStartMoviePlayer{kMoviePlayerProxy, "startMoviePlayer", "()V"};
inline constexpr HostMethod kMoviePlayerProxyEndMoviePlayer{kMoviePlayerProxy, "endMoviePlayer", "()V"};
inline constexpr HostMethod kMoviePlayerProxyPlay{kMoviePlayerProxy, "play", "()V"};
inline constexpr HostMethod kMoviePlayerProxyPause{kMoviePlayerProxy, "pause", "()V"};
inline constexpr HostMethod kMoviePlayerProxySeek{kMoviePlayerProxy, "seek", "(I)V"};
inline constexpr HostMethod kMoviePlayerProxySetViewMode{kMoviePlayerProxy, "setViewMode", "(I)V"};

inline constexpr HostClass kShareHelper{"ShareHelper", "kr/co/nuvolk/anicommon/ShareHelper"};
inline constexpr HostMethod kShareHelperCheckShareTarget{kShareHelper, "checkShareTarget", "(I)Z"};
inline constexpr HostMethod kShareHelperShareImage{kShareHelper, "shareImage",
                                                   "(ILjava/lang/String;Ljava/lang/String;)V"};

inline constexpr HostClass kUIHelper{"UIHelper", "kr/co/nuvolk/anicommon/UIHelper"};
inline constexpr HostMethod kUIHelperGetSystemNavHeight{kUIHelper, "getSystemNavHeight", "()F"};

inline constexpr HostClass kZoGameAppLaunch{"ZoGameAppLaunch", "kr/co/nuvolk/ZoGameAppLaunch"};
inline constexpr HostMethod kZoGameAppLaunchIsInstalled{kZoGameAppLaunch, "isInstalled",
                                                        "(Ljava/lang/String;Ljava/lang/String;)Z"};
inline constexpr HostMethod kZoGameAppLaunchRunApp{kZoGameAppLaunch, "runApp",
                                                   "(Ljava/lang/String;Ljava/lang/String;)Z"};
inline constexpr HostMethod kZoGameAppLaunchInstallApp{
    kZoGameAppLaunch, "installApp", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z"};
inline constexpr HostMethod kZoGameAppLaunchGetProperPkgName{
    kZoGameAppLaunch, "getProperPkgName", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"};

inline constexpr HostClass kZoGameContentProxy{"ZoGameContentProxy", "kr/co/nuvolk/ZoGameContentProxy"};
inline constexpr HostMethod kZoGameContentProxyDownload{kZoGameContentProxy, "download",
                                                        "(Ljava/lang/String;Ljava/lang/String;Z)Z"};
inline constexpr HostMethod kZoGameContentProxyCancelDownload{kZoGameContentProxy, "cancelDownload",
                                                              "(Ljava/lang/String;)Z"};
inline constexpr HostMethod kZoGameContentProxyDeleteFile{kZoGameContentProxy, "deleteFile", "(Ljava/lang/String;)Z"};
inline constexpr HostMethod kZoGameContentProxyCancelAllDownloads{kZoGameContentProxy, "cancelAllDownloads", "()Z"};
inline constexpr HostMethod kZoGameContentProxyGetContentSize{kZoGameContentProxy, "getContentSize",
                                                              "(Ljava/lang/String;)I"};
inline constexpr HostMethod kZoGameContentProxyGetDonwloadedSize{kZoGameContentProxy, "getDonwloadedSize",
                                                                 "(Ljava/lang/String;)I"};
inline constexpr HostMethod kZoGameContentProxySetHandlerCallbackFrequency{kZoGameContentProxy,
                                                                           "setHandlerCallbackFrequency", "(I)V"};
inline constexpr HostMethod kZoGameContentProxyGetFreeSpace{kZoGameContentProxy, "getFreeSpace", "()J"};
inline constexpr HostMethod kZoGameContentProxyCheckFreeSpace{kZoGameContentProxy, "checkFreeSpace", "(J)Z"};
inline constexpr HostMethod kZoGameContentProxyGetFilePathFromUrl{kZoGameContentProxy, "getFilePathFromUrl",
                                                                  "(Ljava/lang/String;)Ljava/lang/String;"};

inline constexpr HostClass kZoGameLocalPush{"ZoGameLocalPush", "kr/co/nuvolk/ZoGameLocalPush"};
inline constexpr HostMethod kZoGameLocalPushAddLocalPush{
    kZoGameLocalPush, "addLocalPush", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;)V"};
inline constexpr HostMethod kZoGameLocalPushRemoveLocalPush{kZoGameLocalPush, "removeLocalPush",
                                                            "(Ljava/lang/String;)V"};
inline constexpr HostMethod kZoGameLocalPushRemoveAllLocalPushes{kZoGameLocalPush, "removeAllLocalPushes", "()V"};

inline constexpr HostClass kZoGameMsgBox{"ZoGameMsgBox", "kr/co/nuvolk/ZoGameMsgBox"};
inline constexpr HostMethod kZoGameMsgBoxReset{kZoGameMsgBox, "reset", "()V"};
inline constexpr HostMethod kZoGameMsgBoxAddBtn{kZoGameMsgBox, "addBtn", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kZoGameMsgBoxShowMsgBox{kZoGameMsgBox, "showMsgBox",
                                                    "(Ljava/lang/String;Ljava/lang/String;II)V"};
inline constexpr HostMethod kZoGameMsgBoxShowMsgInputBox{kZoGameMsgBox, "showMsgInputBox",
                                                         "(Ljava/lang/String;Ljava/lang/String;II)V"};

inline constexpr HostClass kZoGamePatcher{"ZoGamePatcher", "kr/co/nuvolk/ZoGamePatcher"};
inline constexpr HostMethod kZoGamePatcherInitPatcher{kZoGamePatcher, "initPatcher",
                                                      "(Ljava/lang/String;Ljava/lang/String;)V"};
inline constexpr HostMethod kZoGamePatcherIsPatchFileExist{kZoGamePatcher, "isPatchFileExist", "(Ljava/lang/String;)Z"};
inline constexpr HostMethod kZoGamePatcherShowEvents{kZoGamePatcher, "showEvents", "()V"};
inline constexpr HostMethod kZoGamePatcherSetStartWithoutVersionInfo{kZoGamePatcher, "setStartWithoutVersionInfo",
                                                                     "(Z)V"};
inline constexpr HostMethod kZoGamePatcherGetPatchFilePath{kZoGamePatcher, "getPatchFilePath",
                                                           "(Ljava/lang/String;)Ljava/lang/String;"};
inline constexpr HostMethod kZoGamePatcherGetTextDataFromUrl{kZoGamePatcher, "getTextDataFromUrl",
                                                             "(Ljava/lang/String;)Ljava/lang/String;"};
inline constexpr HostMethod kZoGamePatcherGetListConfig{kZoGamePatcher, "getListConfig", "()Ljava/lang/String;"};
inline constexpr HostMethod kZoGamePatcherCalcMD5{kZoGamePatcher, "calcMD5", "(Ljava/lang/String;)Ljava/lang/String;"};

inline constexpr HostClass kZoGameProperty{"ZoGameProperty", "kr/co/nuvolk/ZoGameProperty"};
inline constexpr HostMethod kZoGamePropertySetBool{kZoGameProperty, "setBool", "(Ljava/lang/String;Z)V"};
inline constexpr HostMethod kZoGamePropertySetString{kZoGameProperty, "setString",
                                                     "(Ljava/lang/String;Ljava/lang/String;)V"};
inline constexpr HostMethod kZoGamePropertySetInt{kZoGameProperty, "setInt", "(Ljava/lang/String;I)V"};
inline constexpr HostMethod kZoGamePropertySetDouble{kZoGameProperty, "setDouble", "(Ljava/lang/String;D)V"};
inline constexpr HostMethod kZoGamePropertyGetBool{kZoGameProperty, "getBool", "(Ljava/lang/String;Z)Z"};
inline constexpr HostMethod kZoGamePropertyGetString{kZoGameProperty, "getString",
                                                     "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"};
inline constexpr HostMethod kZoGamePropertyGetInt{kZoGameProperty, "getInt", "(Ljava/lang/String;I)I"};
inline constexpr HostMethod kZoGamePropertyGetDouble{kZoGameProperty, "getDouble", "(Ljava/lang/String;D)D"};

inline constexpr HostClass kZoGameUtils{"ZoGameUtils", "kr/co/nuvolk/ZoGameUtils"};
inline constexpr HostMethod kZoGameUtilsTimeFrom1970{kZoGameUtils, "timeFrom1970", "()D"};
inline constexpr HostMethod kZoGameUtilsGetLocalTimeWithDelta{kZoGameUtils, "getLocalTimeWithDelta",
                                                              "(I)Ljava/lang/String;"};
inline constexpr HostMethod kZoGameUtilsConvertTimeFrom1970Time{kZoGameUtils, "convertTimeFrom1970Time",
                                                                "(D)Ljava/lang/String;"};
inline constexpr HostMethod kZoGameUtilsGetTimeWithDelta{kZoGameUtils, "getTimeWithDelta",
                                                         "(Ljava/lang/String;I)Ljava/lang/String;"};
inline constexpr HostMethod kZoGameUtilsGetElapsedTimeInSec{kZoGameUtils, "getElapsedTimeInSec",
                                                            "(Ljava/lang/String;Ljava/lang/String;)I"};
inline constexpr HostMethod kZoGameUtilsGetTimeZoneOffsetInSec{kZoGameUtils, "getTimeZoneOffsetInSec", "()I"};
inline constexpr HostMethod kZoGameUtilsGetNetworkState{kZoGameUtils, "getNetworkState", "()I"};
inline constexpr HostMethod kZoGameUtilsTerminateApp{kZoGameUtils, "terminateApp", "()V"};
inline constexpr HostMethod kZoGameUtilsSendCSEmail{kZoGameUtils, "sendCSEmail",
                                                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)Z"};
inline constexpr HostMethod kZoGameUtilsOpenWebPage{kZoGameUtils, "openWebPage", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kZoGameUtilsGetIsTVMode{kZoGameUtils, "getIsTVMode", "()Z"};
inline constexpr HostMethod kZoGameUtilsGetAppVersion{kZoGameUtils, "getAppVersion", "()Ljava/lang/String;"};
inline constexpr HostMethod kZoGameUtilsGetDevice{kZoGameUtils, "getDevice", "()Ljava/lang/String;"};
inline constexpr HostMethod kZoGameUtilsGetOSVersion{kZoGameUtils, "getOSVersion", "()Ljava/lang/String;"};
inline constexpr HostMethod kZoGameUtilsGetUniqueDeviceId{kZoGameUtils, "getUniqueDeviceId", "()Ljava/lang/String;"};
inline constexpr HostMethod kZoGameUtilsGetCountryCode{kZoGameUtils, "getCountryCode", "()Ljava/lang/String;"};

inline constexpr HostClass kZoGameWebLog{"ZoGameWebLog", "kr/co/nuvolk/ZoGameWebLog"};
inline constexpr HostMethod kZoGameWebLogAddLogArgs{kZoGameWebLog, "addLogArgs",
                                                    "(Ljava/lang/String;Ljava/lang/String;)V"};
inline constexpr HostMethod kZoGameWebLogSendLog{kZoGameWebLog, "sendLog", "(Ljava/lang/String;)V"};

}   // namespace hostmethods
