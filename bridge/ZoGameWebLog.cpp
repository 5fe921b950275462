#include "bridge/ZoGameWebLog.h"

#include <jni.h>

#include <cstdarg>

#include "bridge/HostCall.h"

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
        // Read only after a non-null key, because reading past the closing null is undefined.
        // Every argument must be a C string pointer.
        const char* value = va_arg(pairs, const char*);
        if (!value) break;
        ZoGWLAddLog(key, value);
    }
    va_end(pairs);
    ZoGWLSendLog(event);
}

void ZoGWLAddLog(const char* key, const char* value) {
    HostCall call(hostmethods::kZoGameWebLogAddLogArgs);
    call.callVoid(call.text(key), call.text(value));
}

void ZoGWLSendLog(const char* event) {
    HostCall call(hostmethods::kZoGameWebLogSendLog);
    call.callVoid(call.text(event));
}
