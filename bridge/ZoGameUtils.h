// ZoGameUtils: clock, device and version information from the host, and a
// few app actions.
//
// Times: `timeFrom1970` is seconds since 1970-01-01 UTC (fractional);
// local times are 14-digit texts yyyyMMddHHmmss, so the first 8 characters
// are the date, two texts compare in time order as plain texts, and a text
// can name a file. Failure results when the host cannot be reached: 0, 0.0,
// false or "".
//
// Use:
//   double now = ZoGameUtils::sharedInstance()->timeFrom1970();
//   std::string stamp = ZoGameUtils::sharedInstance()->getLocalTimeWithDelta(0);   // "20240131235959"
//
// Threading: engine thread.
#pragma once

#include <string>

class ZoGameUtils {
public:
    static ZoGameUtils* sharedInstance();
    virtual ~ZoGameUtils() = default;

    double timeFrom1970();
    std::string getLocalTimeWithDelta(int seconds);
    std::string convertTimeFrom1970Time(double seconds);
    std::string getTimeWithDelta(const std::string& time, int seconds);
    int getElapsedTimeInSec(const std::string& from, const std::string& to);
    int getTimeZoneOffsetInSec();
    int getNetworkState();
    void terminateApp();
    std::string getAppVersion();
    bool sendCSEmail(const char* address, const char* subject, const char* body, bool flag);
    std::string getDevice();
    std::string getOSVersion();
    std::string getUniqueDeviceId();
    void openWebPage(const char* url);
    bool getIsTVMode();
    std::string getCountryCode();

protected:
    ZoGameUtils() = default;
};

// The host calls behind the operations above.
double ZoGUTimeFrom1970();
std::string ZoGUGetLocalTimeWithDelta(int seconds);
std::string ZoGUConvertTimeFrom1970Time(double seconds);
std::string ZoGUGetTimeWithDelta(const char* time, int seconds);
int ZoGUGetElapsedTimeInSec(const char* from, const char* to);
int ZoGUGetTimeZoneOffsetInSec();
int ZoGUGetNetworkState();
void ZoGUTerminateApp();
std::string ZoGUGetAppVersion();
bool ZoGUSendCSEmail(const char* address, const char* subject, const char* body, bool flag);
std::string ZoGUGetDevice();
std::string ZoGUGetOSVersion();
std::string ZoGUGetUniqueDeviceId();
void ZoGUOpenWebPage(const char* url);
bool ZoGUGetIsTVMode();
std::string ZoGUGetCountryCode();
