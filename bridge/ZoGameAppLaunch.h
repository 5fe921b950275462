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
// What reaches the host is checked first, since catalogues and configurations come from a
// server: a package name or store id is letters, digits, '.', '_' and '-' (starting with a
// letter or digit), a URL scheme is an app's own ("kidsfarm://", a letter then letters,
// digits, '+', '-', '.'), never one that opens files, scripts, web pages or system intents.
// A call with anything else is refused (false, empty) with a diagnostic naming the value.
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

    // The checks of the values above; empty values pass (the host fills them or does without).
    static bool isStoreId(const std::string& id);
    static bool isAppScheme(const std::string& scheme);

protected:
    ZoGameAppLaunch() = default;
};

// The host calls behind the operations above.
bool ZoGALIsInstalled(const char* packageName, const char* urlScheme);
bool ZoGALRunApp(const char* packageName, const char* urlScheme);
bool ZoGALInstallApp(const char* market, const char* appId, const char* installFrom, const char* installDetail);
std::string ZoGALGetProperPkgName(const char* packageName, const char* urlScheme);
