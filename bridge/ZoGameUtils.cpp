#include "bridge/ZoGameUtils.h"

#include <jni.h>

#include "bridge/HostCall.h"

namespace {
constexpr const char* kTag = "ZoGameUtils";
constexpr const char* kClassPath = "kr/co/nuvolk/ZoGameUtils";
constexpr const char* kNoArgumentsText = "()Ljava/lang/String;";

std::string textWithoutArguments(const char* method) {
    HostCall call(kTag, kClassPath, method, kNoArgumentsText);
    return call.callText();
}
}   // namespace

ZoGameUtils* ZoGameUtils::sharedInstance() {
    static ZoGameUtils* instance = new ZoGameUtils();
    return instance;
}

double ZoGameUtils::timeFrom1970() { return ZoGUTimeFrom1970(); }
std::string ZoGameUtils::getLocalTimeWithDelta(int seconds) { return ZoGUGetLocalTimeWithDelta(seconds); }
std::string ZoGameUtils::convertTimeFrom1970Time(double seconds) { return ZoGUConvertTimeFrom1970Time(seconds); }
std::string ZoGameUtils::getTimeWithDelta(const std::string& time, int seconds) {
    return ZoGUGetTimeWithDelta(time.c_str(), seconds);
}
int ZoGameUtils::getElapsedTimeInSec(const std::string& from, const std::string& to) {
    return ZoGUGetElapsedTimeInSec(from.c_str(), to.c_str());
}
int ZoGameUtils::getTimeZoneOffsetInSec() { return ZoGUGetTimeZoneOffsetInSec(); }
int ZoGameUtils::getNetworkState() { return ZoGUGetNetworkState(); }
void ZoGameUtils::terminateApp() { ZoGUTerminateApp(); }
std::string ZoGameUtils::getAppVersion() { return ZoGUGetAppVersion(); }
bool ZoGameUtils::sendCSEmail(const char* address, const char* subject, const char* body, bool flag) {
    return ZoGUSendCSEmail(address, subject, body, flag);
}
std::string ZoGameUtils::getDevice() { return ZoGUGetDevice(); }
std::string ZoGameUtils::getOSVersion() { return ZoGUGetOSVersion(); }
std::string ZoGameUtils::getUniqueDeviceId() { return ZoGUGetUniqueDeviceId(); }
void ZoGameUtils::openWebPage(const char* url) { ZoGUOpenWebPage(url); }
bool ZoGameUtils::getIsTVMode() { return ZoGUGetIsTVMode(); }
std::string ZoGameUtils::getCountryCode() { return ZoGUGetCountryCode(); }

double ZoGUTimeFrom1970() {
    HostCall call(kTag, kClassPath, "timeFrom1970", "()D");
    return call.callDouble(0.0);
}

std::string ZoGUGetLocalTimeWithDelta(int seconds) {
    HostCall call(kTag, kClassPath, "getLocalTimeWithDelta", "(I)Ljava/lang/String;");
    return call.callText(static_cast<jint>(seconds));
}

std::string ZoGUConvertTimeFrom1970Time(double seconds) {
    HostCall call(kTag, kClassPath, "convertTimeFrom1970Time", "(D)Ljava/lang/String;");
    return call.callText(static_cast<jdouble>(seconds));
}

std::string ZoGUGetTimeWithDelta(const char* time, int seconds) {
    HostCall call(kTag, kClassPath, "getTimeWithDelta", "(Ljava/lang/String;I)Ljava/lang/String;");
    return call.callText(call.text(time), static_cast<jint>(seconds));
}

int ZoGUGetElapsedTimeInSec(const char* from, const char* to) {
    HostCall call(kTag, kClassPath, "getElapsedTimeInSec", "(Ljava/lang/String;Ljava/lang/String;)I");
    return call.callInt(0, call.text(from), call.text(to));
}

int ZoGUGetTimeZoneOffsetInSec() {
    HostCall call(kTag, kClassPath, "getTimeZoneOffsetInSec", "()I");
    return call.callInt(0);
}

int ZoGUGetNetworkState() {
    HostCall call(kTag, kClassPath, "getNetworkState", "()I");
    return call.callInt(0);
}

void ZoGUTerminateApp() {
    HostCall call(kTag, kClassPath, "terminateApp", "()V");
    call.callVoid();
}

std::string ZoGUGetAppVersion() { return textWithoutArguments("getAppVersion"); }

bool ZoGUSendCSEmail(const char* address, const char* subject, const char* body, bool flag) {
    HostCall call(kTag, kClassPath, "sendCSEmail", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)Z");
    return call.callBoolean(false, call.text(address), call.text(subject), call.text(body), jniFlag(flag));
}

std::string ZoGUGetDevice() { return textWithoutArguments("getDevice"); }
std::string ZoGUGetOSVersion() { return textWithoutArguments("getOSVersion"); }
std::string ZoGUGetUniqueDeviceId() { return textWithoutArguments("getUniqueDeviceId"); }

void ZoGUOpenWebPage(const char* url) {
    HostCall call(kTag, kClassPath, "openWebPage", "(Ljava/lang/String;)V");
    call.callVoid(call.text(url));
}

bool ZoGUGetIsTVMode() {
    HostCall call(kTag, kClassPath, "getIsTVMode", "()Z");
    return call.callBoolean(false);
}

std::string ZoGUGetCountryCode() { return textWithoutArguments("getCountryCode"); }
