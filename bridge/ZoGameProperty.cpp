#include "bridge/ZoGameProperty.h"

#include <jni.h>

#include "bridge/HostCall.h"

ZoGameProperty* ZoGameProperty::sharedInstance() {
    // Created on the first call and never deleted, so a pointer a caller keeps stays valid until
    // the process ends.
    static ZoGameProperty* instance = new ZoGameProperty();
    return instance;
}

void ZoGameProperty::setBool(const char* key, bool value) { ZoGPSetBool(key, value); }
// Going through c_str() carries the text up to its first zero byte: "a\0b" is passed on as "a".
void ZoGameProperty::setString(const char* key, const std::string& value) { ZoGPSetString(key, value.c_str()); }
void ZoGameProperty::setInt(const char* key, int value) { ZoGPSetInt(key, value); }
void ZoGameProperty::setDouble(const char* key, double value) { ZoGPSetDouble(key, value); }
bool ZoGameProperty::getBool(const char* key, bool defaultValue) { return ZoGPGetBool(key, defaultValue); }
std::string ZoGameProperty::getString(const char* key, const std::string& defaultValue) {
    return ZoGPGetString(key, defaultValue.c_str());
}
int ZoGameProperty::getInt(const char* key, int defaultValue) { return ZoGPGetInt(key, defaultValue); }
double ZoGameProperty::getDouble(const char* key, double defaultValue) { return ZoGPGetDouble(key, defaultValue); }

void ZoGPSetBool(const char* key, bool value) {
    HostCall call(hostmethods::kZoGamePropertySetBool);
    call.callVoid(call.text(key), jniFlag(value));
}

void ZoGPSetString(const char* key, const char* value) {
    HostCall call(hostmethods::kZoGamePropertySetString);
    call.callVoid(call.text(key), call.text(value));
}

void ZoGPSetInt(const char* key, int value) {
    HostCall call(hostmethods::kZoGamePropertySetInt);
    call.callVoid(call.text(key), static_cast<jint>(value));
}

void ZoGPSetDouble(const char* key, double value) {
    HostCall call(hostmethods::kZoGamePropertySetDouble);
    call.callVoid(call.text(key), static_cast<jdouble>(value));
}

bool ZoGPGetBool(const char* key, bool defaultValue) {
    HostCall call(hostmethods::kZoGamePropertyGetBool);
    return call.callBoolean(false, call.text(key), jniFlag(defaultValue));
}

std::string ZoGPGetString(const char* key, const char* defaultValue) {
    HostCall call(hostmethods::kZoGamePropertyGetString);
    return call.callText(call.text(key), call.text(defaultValue));
}

int ZoGPGetInt(const char* key, int defaultValue) {
    HostCall call(hostmethods::kZoGamePropertyGetInt);
    return call.callInt(-1, call.text(key), static_cast<jint>(defaultValue));
}

double ZoGPGetDouble(const char* key, double defaultValue) {
    HostCall call(hostmethods::kZoGamePropertyGetDouble);
    return call.callDouble(-1.0, call.text(key), static_cast<jdouble>(defaultValue));
}
