#include "bridge/ZoGameWebLog.h"

#include <jni.h>

#include <cstdarg>

#include "bridge/HostCall.h"

namespace {
constexpr const char* kTag = "ZoGameWebLog";
constexpr const char* kClassPath = "kr/co/nuvolk/ZoGameWebLog";
}   // namespace

ZoGameWebLog* ZoGameWebLog::sharedInstance() {
    static ZoGameWebLog* instance = new ZoGameWebLog();
    return instance;
}

void ZoGameWebLog::log(const char* event, ...) {
    va_list pairs;
    va_start(pairs, event);
    for (;;) {
        const char* key = va_arg(pairs, const char*);
        if (!key) break;
        const char* value = va_arg(pairs, const char*);
        if (!value) break;
        ZoGWLAddLog(key, value);
    }
    va_end(pairs);
    ZoGWLSendLog(event);
}

void ZoGWLAddLog(const char* key, const char* value) {
    HostCall call(kTag, kClassPath, "addLogArgs", "(Ljava/lang/String;Ljava/lang/String;)V");
    call.callVoid(call.text(key), call.text(value));
}

void ZoGWLSendLog(const char* event) {
    HostCall call(kTag, kClassPath, "sendLog", "(Ljava/lang/String;)V");
    call.callVoid(call.text(event));
}
