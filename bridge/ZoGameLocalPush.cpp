#include "bridge/ZoGameLocalPush.h"

#include <jni.h>

#include "bridge/HostCall.h"

ZoGameLocalPush* ZoGameLocalPush::sharedInstance() {
    static ZoGameLocalPush* instance = new ZoGameLocalPush();
    return instance;
}

void ZoGameLocalPush::addLocalPush(ZoGameLocalPushItem& item) { ZoGLAddLocalPush(item); }
void ZoGameLocalPush::removeLocalPush(const char* key) { ZoGLPRemoveLocalPush(key); }
void ZoGameLocalPush::removeAllLocalPushes() { ZoGLPRemoveAllLocalPushes(); }

void ZoGLAddLocalPush(const ZoGameLocalPushItem& item) {
    HostCall call(hostmethods::kZoGameLocalPushAddLocalPush);
    call.callVoid(call.text(item.key.c_str()), call.text(item.fireTime.c_str()), call.text(item.message.c_str()),
                  static_cast<jint>(item.number), call.text(item.extra.c_str()));
}

void ZoGLPRemoveLocalPush(const char* key) {
    HostCall call(hostmethods::kZoGameLocalPushRemoveLocalPush);
    call.callVoid(call.text(key));
}

void ZoGLPRemoveAllLocalPushes() {
    HostCall call(hostmethods::kZoGameLocalPushRemoveAllLocalPushes);
    call.callVoid();
}
