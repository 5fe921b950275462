// ZoGameAppLaunch: another app on the device: is it installed, run it, or
// open its store page.
//
// The callers fill market, urlScheme and appId and leave packageName empty
// for isInstalled and getProperPkgName, so the host recognises the app by
// its URL scheme; getProperPkgName answers the package name it is installed
// under, which the callers store in packageName before runApp.
//
// Use:
//   ZoGameAppLaunch::AppLaunchInfo info;
//   info.market = "googlemarket"; info.urlScheme = "kidsfarm://"; info.appId = "kr.example.farm";
//   ZoGameAppLaunch* launch = ZoGameAppLaunch::sharedInstance();
//   if (launch->isInstalled(info)) { info.packageName = launch->getProperPkgName(info); launch->runApp(info); }
//   else { info.installFrom = "moreapps"; launch->installApp(info); }
//
// Threading: engine thread.
#pragma once

#include <string>

class ZoGameAppLaunch {
public:
    struct AppLaunchInfo {
        std::string market;   // store name, e.g. "googlemarket"
        std::string packageName;
        std::string urlScheme;
        std::string appId;   // the app's id in the store
        std::string installFrom;
        std::string installDetail;
    };

    static ZoGameAppLaunch* sharedInstance();
    virtual ~ZoGameAppLaunch() = default;

    bool isInstalled(AppLaunchInfo& info);
    bool runApp(AppLaunchInfo& info);
    bool installApp(AppLaunchInfo& info);
    std::string getProperPkgName(AppLaunchInfo& info);

protected:
    ZoGameAppLaunch() = default;
};

// The host calls behind the operations above.
bool ZoGALIsInstalled(const char* packageName, const char* urlScheme);
bool ZoGALRunApp(const char* packageName, const char* urlScheme);
bool ZoGALInstallApp(const char* market, const char* appId, const char* installFrom, const char* installDetail);
std::string ZoGALGetProperPkgName(const char* packageName, const char* urlScheme);
