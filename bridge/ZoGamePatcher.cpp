#include "bridge/ZoGamePatcher.h"

#include <jni.h>

#include "bridge/HostCall.h"
#include "engine/platform/JniGuard.h"
#include "engine/platform/JniText.h"

namespace {
float downloadPercent(jint done, jint total) {
    if (total == 0) return 100.0f;
    return static_cast<float>(done) / static_cast<float>(total) * 100.0f;
}
}   // namespace

ZoGamePatcher* ZoGamePatcher::sharedInstance() {
    // Also the meeting point for the callbacks: they have no object of their own and find the
    // handler through this one instance.
    static ZoGamePatcher* instance = new ZoGamePatcher();
    return instance;
}

void ZoGamePatcher::initPatcher(const char* cmsId, const char* marketId) { initPatcherJNI(cmsId, marketId); }
bool ZoGamePatcher::isPatchFileExist(const char* name) { return isPatchFileExistJNI(name); }
std::string ZoGamePatcher::getPatchFilePath(const char* name) { return getPatchFilePathJNI(name); }
std::string ZoGamePatcher::getListConfig() { return getListConfigJNI(); }
void ZoGamePatcher::showEvents() { showEventsJNI(); }
std::string ZoGamePatcher::getTextDataFromUrl(const char* url) { return getTextDataFromUrlJNI(url); }
std::string ZoGamePatcher::calcMD5(const char* path) { return calcMD5JNI(path); }
void ZoGamePatcher::setStartWithoutVersionInfo(bool flag) { setStartWithoutVersionInfoJNI(flag); }

void initPatcherJNI(const char* cmsId, const char* marketId) {
    HostCall call(hostmethods::kZoGamePatcherInitPatcher);
    call.callVoid(call.text(cmsId), call.text(marketId));
}

bool isPatchFileExistJNI(const char* name) {
    HostCall call(hostmethods::kZoGamePatcherIsPatchFileExist);
    return call.callBoolean(false, call.text(name));
}

void showEventsJNI() {
    HostCall call(hostmethods::kZoGamePatcherShowEvents);
    call.callVoid();
}

void setStartWithoutVersionInfoJNI(bool flag) {
    HostCall call(hostmethods::kZoGamePatcherSetStartWithoutVersionInfo);
    call.callVoid(jniFlag(flag));
}

std::string getPatchFilePathJNI(const char* name) {
    HostCall call(hostmethods::kZoGamePatcherGetPatchFilePath);
    return call.callText(call.text(name));
}

std::string getTextDataFromUrlJNI(const char* url) {
    HostCall call(hostmethods::kZoGamePatcherGetTextDataFromUrl);
    return call.callText(call.text(url));
}

std::string getListConfigJNI() {
    HostCall call(hostmethods::kZoGamePatcherGetListConfig);
    return call.callText();
}

std::string calcMD5JNI(const char* path) {
    HostCall call(hostmethods::kZoGamePatcherCalcMD5);
    return call.callText(call.text(path));
}

extern "C" {

JNIEXPORT jstring JNICALL Java_kr_co_nuvolk_ZoGamePatcher_onCheckToBeUpdatedFile(JNIEnv* env, jclass, jstring list) {
    return engine::guardJni(
        "ZoGamePatcher.onCheckToBeUpdatedFile", [env] { return env->NewStringUTF(""); },
        [&]() -> jstring {
            ZoGamePatcherHandler* handler = ZoGamePatcher::sharedInstance()->getHandlerImpl();
            if (!handler) return engine::jni::toJavaString(env, "");
            HostChars chars(env, list);
            const char* answer = handler->onZoPatcherCheckToBeUpdatedFile(chars.c_str());
            return engine::jni::toJavaString(env, answer ? answer : "");
        });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_ZoGamePatcher_onEventPopupClosed(JNIEnv*, jclass, jboolean flag) {
    engine::guardJni("ZoGamePatcher.onEventPopupClosed", [&] {
        // The handler is looked up anew for each callback, so setHandlerImpl(nullptr) takes effect
        // from the next one on. The flag arrives as a jboolean, an 8-bit integer, and the
        // comparison makes it a bool.
        if (ZoGamePatcherHandler* handler = ZoGamePatcher::sharedInstance()->getHandlerImpl())
            handler->onZoPatcherEventPopupClosed(flag == JNI_TRUE);
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_ZoGamePatcher_onPatchComplete(JNIEnv*, jclass) {
    engine::guardJni("ZoGamePatcher.onPatchComplete", [&] {
        // Runs inside the host's call: a handler that reads getListConfig() here goes back into
        // Java before this callback has returned.
        if (ZoGamePatcherHandler* handler = ZoGamePatcher::sharedInstance()->getHandlerImpl())
            handler->onZoPatcherPatchComplete();
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_ZoGamePatcher_onNotiDownloadStatus(JNIEnv*, jclass, jint done, jint total) {
    engine::guardJni("ZoGamePatcher.onNotiDownloadStatus", [&] {
        // Handlers see only the percentage; the host's raw counts stop here.
        if (ZoGamePatcherHandler* handler = ZoGamePatcher::sharedInstance()->getHandlerImpl())
            handler->onZoPatcherDownloadStatus(downloadPercent(done, total));
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_ZoGamePatcher_onFirstTimeAppInstall(JNIEnv*, jclass) {
    engine::guardJni("ZoGamePatcher.onFirstTimeAppInstall", [&] {
        if (ZoGamePatcherHandler* handler = ZoGamePatcher::sharedInstance()->getHandlerImpl())
            handler->onZoPatcherFirstTimeAppInstall();
    });
}

}   // extern "C"
