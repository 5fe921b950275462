#include "bridge/ZoGameAppLaunch.h"

#include <jni.h>

#include "bridge/HostCall.h"
#include "engine/base/Log.h"

namespace {
constexpr const char* kTag = "ZoGameAppLaunch";
constexpr size_t kLongestValue = 256;   // bytes; package names and schemes are far shorter
// Schemes that open something other than an app: files, scripts, pages, system intents.
constexpr const char* kForeignSchemes[] = {"file", "javascript", "intent", "content", "data", "http", "https", "about",
                                           "vbscript", "ftp"};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The launch info's values all pass their checks; each one that does not is named.
bool checked(const ZoGameAppLaunch::AppLaunchInfo& info, const char* operation) {
    bool ok = true;
    auto refuse = [&](const char* field, const std::string& value) {
        ENGINE_LOGW(kTag, "%s: the %s \"%s\" is not one a store or an app has; nothing is asked of the host", operation,
                    field, value.substr(0, 80).c_str());
        ok = false;
    };
    if (!ZoGameAppLaunch::isStoreId(info.packageName)) refuse("package name", info.packageName);
    if (!ZoGameAppLaunch::isStoreId(info.appId)) refuse("store id", info.appId);
    if (!ZoGameAppLaunch::isStoreId(info.market)) refuse("market", info.market);
    if (!ZoGameAppLaunch::isAppScheme(info.urlScheme)) refuse("URL scheme", info.urlScheme);
    return ok;
}
}   // namespace

bool ZoGameAppLaunch::isStoreId(const std::string& id) {
    if (id.empty()) return true;
    if (id.size() > kLongestValue || !(isLetter(id[0]) || isDigit(id[0]))) return false;
    for (char c : id)
        if (!isLetter(c) && !isDigit(c) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

bool ZoGameAppLaunch::isAppScheme(const std::string& scheme) {
    if (scheme.empty()) return true;
    const size_t colon = scheme.find(':');
    if (scheme.size() > kLongestValue || colon == std::string::npos || colon == 0 || !isLetter(scheme[0])) return false;
    std::string name;
    for (size_t i = 0; i < colon; ++i) {
        const char c = scheme[i];
        if (!isLetter(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
        name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    for (const char* foreign : kForeignSchemes)
        if (name == foreign) return false;
    for (size_t i = colon; i < scheme.size(); ++i)
        if (static_cast<unsigned char>(scheme[i]) < 0x21 || scheme[i] == 0x7f) return false;   // no spaces or controls
    return true;
}

ZoGameAppLaunch* ZoGameAppLaunch::sharedInstance() {
    // Built on the first call and never deleted, so the pointer stays good until the process ends.
    static ZoGameAppLaunch* instance = new ZoGameAppLaunch();
    return instance;
}

bool ZoGameAppLaunch::isInstalled(AppLaunchInfo& info) {
    return checked(info, "isInstalled") && ZoGALIsInstalled(info.packageName.c_str(), info.urlScheme.c_str());
}

bool ZoGameAppLaunch::runApp(AppLaunchInfo& info) {
    return checked(info, "runApp") && ZoGALRunApp(info.packageName.c_str(), info.urlScheme.c_str());
}

bool ZoGameAppLaunch::installApp(AppLaunchInfo& info) {
    return checked(info, "installApp") && ZoGALInstallApp(info.market.c_str(), info.appId.c_str(),
                                                          info.installFrom.c_str(), info.installDetail.c_str());
}

std::string ZoGameAppLaunch::getProperPkgName(AppLaunchInfo& info) {
    return checked(info, "getProperPkgName") ? ZoGALGetProperPkgName(info.packageName.c_str(), info.urlScheme.c_str())
                                             : "";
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
