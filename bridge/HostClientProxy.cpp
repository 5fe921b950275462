#include "bridge/HostClientProxy.h"

#include <jni.h>

#include "bridge/HostCall.h"
#include "engine/platform/JniGuard.h"

void HostClientProxy::sendMessageToHost(const char* name, const char* data) {
    STATICCALL_sendMessageToHost(name, data);
}

void STATICCALL_sendMessageToHost(const char* name, const char* data) {
    HostCall call(hostmethods::kHostClientProxyOnMessageFromClient);
    call.callVoid(call.text(name), call.text(data));
}

extern "C" JNIEXPORT void JNICALL Java_kr_co_nuvolk_anicommon_HostClientProxy_nativeSendMessageToClient(JNIEnv* env,
                                                                                                        jclass,
                                                                                                        jstring name,
                                                                                                        jstring data) {
    engine::guardJni("HostClientProxy.nativeSendMessageToClient", [&] {
        HostClientProxyHandler* handler = HostClientProxy::sharedInstance()->getHandler();
        if (!handler) return;
        HostChars nameChars(env, name);
        HostChars dataChars(env, data);
        handler->onHostClientProxy_OnMessageFromHost(nameChars.c_str(), dataChars.c_str());
    });
}
