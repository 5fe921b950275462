#include "bridge/ShareHelper.h"

#include <jni.h>

#include "bridge/HostCall.h"
#include "engine/platform/JniGuard.h"

void ShareHelper::shareImage(int target, const std::string& imagePath, const std::string& message,
                             ShareHelperHandler* handler) {
    // Stored before the host is asked, so a result delivered while the call is still running
    // already finds it.
    m_pHandler = handler;
    STATICCALL_SHAREHELPER_shareImage(target, imagePath.c_str(), message.c_str());
}

bool ShareHelper::checkShareTarget(int target) { return STATICCALL_SHAREHELPER_checkShareTarget(target); }

void ShareHelper::clearHandler(ShareHelperHandler* handler) {
    if (m_pHandler == handler) m_pHandler = nullptr;
}

bool STATICCALL_SHAREHELPER_checkShareTarget(int target) {
    HostCall call(hostmethods::kShareHelperCheckShareTarget);
    return call.callBoolean(false, static_cast<jint>(target));
}

void STATICCALL_SHAREHELPER_shareImage(int target, const char* imagePath, const char* message) {
    HostCall call(hostmethods::kShareHelperShareImage);
    call.callVoid(static_cast<jint>(target), call.text(imagePath), call.text(message));
}

extern "C" JNIEXPORT void JNICALL Java_kr_co_nuvolk_anicommon_ShareHelper_nativeOnShareImageResult(JNIEnv*, jclass,
                                                                                                   jint result) {
    engine::guardJni("ShareHelper.nativeOnShareImageResult", [&] {
        if (ShareHelperHandler* handler = ShareHelper::sharedInstance()->getHandler())
            handler->onShareImageResult(result);
    });
}
