#include "bridge/ZoGameAppLaunch.h"

#include <jni.h>

#include "bridge/HostCall.h"

ZoGameAppLaunch* ZoGameAppLaunch::sharedInstance() {
    static ZoGameAppLaunch* instance = new ZoGameAppLaunch();
    return instance;
}

bool ZoGameAppLaunch::isInstalled(AppLaunchInfo& info) {
    return ZoGALIsInstalled(info.packageName.c_str(), info.urlScheme.c_str());
}

bool ZoGameAppLaunch::runApp(AppLaunchInfo& info) {
    return ZoGALRunApp(info.packageName.c_str(), info.urlScheme.c_str());
}

bool ZoGameAppLaunch::installApp(AppLaunchInfo& info) {
    return ZoGALInstallApp(info.market.c_str(), info.appId.c_str(), info.installFrom.c_str(),
                           info.installDetail.c_str());
}

std::string ZoGameAppLaunch::getProperPkgName(AppLaunchInfo& info) {
    return ZoGALGetProperPkgName(info.packageName.c_str(), info.urlScheme.c_str());
}

bool ZoGALIsInstalled(const char* packageName, const char* urlScheme) {
    HostCall call(hostmethods::kZoGameAppLaunchIsInstalled);
    return call.callBoolean(false, call.text(packageName), call.text(urlScheme));
}

bool ZoGALRunApp(const char* packageName, const char* urlScheme) {
    HostCall call(hostmethods::kZoGameAppLaunchRunApp);
    return call.callBoolean(false, call.text(packageName), call.text(urlScheme));
}

bool ZoGALInstallApp(const char* market, const char* appId, const char* installFrom, const char* installDetail) {
    HostCall call(hostmethods::kZoGameAppLaunchInstallApp);
    return call.callBoolean(false, call.text(market), call.text(appId), call.text(installFrom),
                            call.text(installDetail));
}

std::string ZoGALGetProperPkgName(const char* packageName, const char* urlScheme) {
    HostCall call(hostmethods::kZoGameAppLaunchGetProperPkgName);
    return call.callText(call.text(packageName), call.text(urlScheme));
}
