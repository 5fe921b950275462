#include "bridge/ZoGameUtils.h"

#include <jni.h>

#include "bridge/HostCall.h"

namespace {
std::string textWithoutArguments(const HostMethod& method) {
    HostCall call(method);
    return call.callText();
}
}   // namespace

ZoGameUtils* ZoGameUtils::sharedInstance() {
    // Lives from the first call to the end of the process; callers must not delete it.
    static ZoGameUtils* instance = new ZoGameUtils();
    return instance;
}

double ZoGameUtils::timeFrom1970() { return ZoGUTimeFrom1970(); }
std::string ZoGameUtils::getLocalTimeWithDelta(int seconds) { return ZoGUGetLocalTimeWithDelta(seconds); }
std::string ZoGameUtils::convertTimeFrom1970Time(double seconds) { return ZoGUConvertTimeFrom1970Time(seconds); }
std::string ZoGameUtils::getTimeWithDelta(const std::string& time, int seconds) {
    // The C string borrows the caller's text, which outlives this synchronous call.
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
    HostCall call(hostmethods::kZoGameUtilsTimeFrom1970);
    return call.callDouble(0.0);
}

std::string ZoGUGetLocalTimeWithDelta(int seconds) {
    HostCall call(hostmethods::kZoGameUtilsGetLocalTimeWithDelta);
    return call.callText(static_cast<jint>(seconds));
}

std::string ZoGUConvertTimeFrom1970Time(double seconds) {
    HostCall call(hostmethods::kZoGameUtilsConvertTimeFrom1970Time);
    return call.callText(static_cast<jdouble>(seconds));
}

std::string ZoGUGetTimeWithDelta(const char* time, int seconds) {
    HostCall call(hostmethods::kZoGameUtilsGetTimeWithDelta);
    return call.callText(call.text(time), static_cast<jint>(seconds));
}

int ZoGUGetElapsedTimeInSec(const char* from, const char* to) {
    HostCall call(hostmethods::kZoGameUtilsGetElapsedTimeInSec);
    return call.callInt(0, call.text(from), call.text(to));
}

int ZoGUGetTimeZoneOffsetInSec() {
    HostCall call(hostmethods::kZoGameUtilsGetTimeZoneOffsetInSec);
    return call.callInt(0);
}

int ZoGUGetNetworkState() {
    HostCall call(hostmethods::kZoGameUtilsGetNetworkState);
    return call.callInt(0);
}

void ZoGUTerminateApp() {
    HostCall call(hostmethods::kZoGameUtilsTerminateApp);
    call.callVoid();
}

std::string ZoGUGetAppVersion() { return textWithoutArguments(hostmethods::kZoGameUtilsGetAppVersion); }

bool ZoGUSendCSEmail(const char* address, const char* subject, const char* body, bool flag) {
    HostCall call(hostmethods::kZoGameUtilsSendCSEmail);
    return call.callBoolean(false, call.text(address), call.text(subject), call.text(body), jniFlag(flag));
}

std::string ZoGUGetDevice() { return textWithoutArguments(hostmethods::kZoGameUtilsGetDevice); }
std::string ZoGUGetOSVersion() { return textWithoutArguments(hostmethods::kZoGameUtilsGetOSVersion); }
std::string ZoGUGetUniqueDeviceId() { return textWithoutArguments(hostmethods::kZoGameUtilsGetUniqueDeviceId); }

void ZoGUOpenWebPage(const char* url) {
    HostCall call(hostmethods::kZoGameUtilsOpenWebPage);
    call.callVoid(call.text(url));
}

bool ZoGUGetIsTVMode() {
    HostCall call(hostmethods::kZoGameUtilsGetIsTVMode);
    return call.callBoolean(false);
}

std::string ZoGUGetCountryCode() { return textWithoutArguments(hostmethods::kZoGameUtilsGetCountryCode); }
