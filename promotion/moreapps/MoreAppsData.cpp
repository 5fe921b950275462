#include "promotion/moreapps/MoreAppsData.h"

#include <json/json.h>

#include <algorithm>

#include "bridge/ZoGameAppLaunch.h"
#include "bridge/ZoGameWebLog.h"
#include "engine/base/Log.h"
#include "framework/strutil.h"
#include "promotion/moreapps/MoreAppsMgr.h"

namespace KansoMoreApps {

namespace {
constexpr const char* kLogTag = "MoreAppsMgr";

bool jsonBool(const Json::Value& value, const char* name) {
    const Json::Value& member = jsonMember(value, name);
    return member.isBool() && member.asBool();
}

// No text is converted: 9.1 reads as 9.1, but "9.1" in quotes reads as 0.
double jsonNumber(const Json::Value& value, const char* name) {
    const Json::Value& member = jsonMember(value, name);
    return member.isNumeric() ? member.asDouble() : 0;
}

// Clamped before the cast because converting an out-of-range double to uint8_t is undefined; the
// fraction is cut. So 300 gives 255, -5 gives 0 and 127.9 gives 127. The caller has to check that
// the value is numeric.
uint8_t colourChannel(const Json::Value& number) {
    return static_cast<uint8_t>(std::clamp(number.asDouble(), 0.0, 255.0));
}

ZoGameAppLaunch::AppLaunchInfo launchInfo(const LinkInfoData& link) {
    ZoGameAppLaunch::AppLaunchInfo info;
    info.market = MoreAppsMgr::sharedInstance()->getEnvVarCopy().market;
    info.urlScheme = link.urlScheme;
    info.appId = link.storeId;
    return info;
}
}   // namespace

// The result is a reference into `value`, or to one static null that outlives the call, so keep
// `value` alive while using it. A null is no object, so jsonMember(jsonMember(v, "a"), "b") is
// fine when "a" is missing.
const Json::Value& jsonMember(const Json::Value& value, const char* name) {
    static const Json::Value none;
    if (!value.isObject()) return none;
    const Json::Value* member = value.find(name, name + std::char_traits<char>::length(name));
    return member ? *member : none;
}

// The isString test matters because asString would also turn numbers and booleans into text; here
// 12 reads as empty.
std::string jsonText(const Json::Value& value, const char* name) {
    const Json::Value& member = jsonMember(value, name);
    return member.isString() ? member.asString() : std::string();
}

bool isRemoteAddress(const std::string& url) {
    return strutil::startsWith(strutil::toLower(url), "http://") ||
           strutil::startsWith(strutil::toLower(url), "https://");
}

// Checks the path segment by segment, so only a whole ".." counts: "ui/../a.png" is refused,
// "ui/..a.png" is accepted. The last segment ends at the end of the text, which also catches
// "ui/..".
bool isResourcePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find_first_of("\\:") != std::string::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// A missing or malformed "cond" gives empty lists and version 0, so such an entry is shown
// everywhere.
ConditionData ConditionData::fromJson(const Json::Value& value) {
    ConditionData cond;
    cond.country = jsonText(value, "country");
    cond.lang = jsonText(value, "lang");
    cond.minOsVer = jsonNumber(value, "min_os_ver");
    cond.fromId = jsonText(value, "from_id");
    return cond;
}

// A colour from the catalogue is always opaque; the default keeps its own alpha.
engine::Color4B URLImageData::getColor(const engine::Color4B& defaultColor) const {
    if (!hasColor) return defaultColor;
    return engine::Color4B{color[0], color[1], color[2], 255};
}

std::unique_ptr<URLImageData> URLImageData::fromJson(const Json::Value& value, const std::string& source,
                                                     const std::string& entryId) {
    if (!value.isObject()) return nullptr;
    auto image = std::make_unique<URLImageData>();
    image->url = jsonText(value, "url");
    if (!isRemoteAddress(image->url) && !isResourcePath(image->url)) {
        ENGINE_LOGW(
            kLogTag,
            "%s: entry \"%s\": image address \"%s\" is neither http(s) nor a path inside the app's resources; the image is left out",
            source.c_str(), entryId.c_str(), image->url.c_str());
        return nullptr;
    }
    image->checksum = jsonText(value, "checksum");
    const Json::Value& size = jsonMember(value, "size");
    image->size = size.isInt() ? size.asInt() : 0;
    const Json::Value& color = jsonMember(value, "color");
    if (color.isArray() && color.size() == 3 && color[0].isNumeric() && color[1].isNumeric() && color[2].isNumeric()) {
        for (Json::ArrayIndex i = 0; i < 3; ++i) image->color[i] = colourChannel(color[i]);
        image->hasColor = true;
    }
    return image;
}

// Never returns null: even an element that is no object gives an entry, with an empty id and no
// images.
std::unique_ptr<ImagesData> ImagesData::fromJson(const Json::Value& value, const std::string& source) {
    auto images = std::make_unique<ImagesData>();
    images->id = jsonText(value, "id");
    images->cond = ConditionData::fromJson(jsonMember(value, "cond"));
    images->banner = URLImageData::fromJson(jsonMember(value, "img_banner"), source, images->id);
    images->icon = URLImageData::fromJson(jsonMember(value, "img_icon"), source, images->id);
    images->text = URLImageData::fromJson(jsonMember(value, "img_text"), source, images->id);
    images->topBanner = URLImageData::fromJson(jsonMember(value, "img_topbanner"), source, images->id);
    return images;
}

LinkInfoData LinkInfoData::fromJson(const Json::Value& value) {
    LinkInfoData link;
    link.id = jsonText(value, "id");
    link.cond = ConditionData::fromJson(jsonMember(value, "cond"));
    link.storeId = jsonText(value, "store_id");
    link.urlScheme = jsonText(value, "urlscheme");
    return link;
}

// Asks the launcher on each call, so the answer follows apps being installed or removed while the
// catalogue stays loaded.
bool LinkInfoData::isRunnableNow() const {
    ZoGameAppLaunch::AppLaunchInfo info = launchInfo(*this);
    return ZoGameAppLaunch::sharedInstance()->isInstalled(info);
}

void LinkInfoData::runOrInstall(const std::string& by, const std::string& lock) const {
    ZoGameAppLaunch* launch = ZoGameAppLaunch::sharedInstance();
    ZoGameAppLaunch::AppLaunchInfo info = launchInfo(*this);
    const std::string myId = MoreAppsMgr::sharedInstance()->getEnvVarCopy().myId;
    if (launch->isInstalled(info)) {
        // The package name is resolved only for an installed app, and before the log call so that
        // the log can carry it; the install branch logs it empty.
        info.packageName = launch->getProperPkgName(info);
        // The arguments are name and value pairs ended by nullptr; a new field needs both halves,
        // placed before the nullptr.
        ZoGameWebLog::sharedInstance()->log("ccma_run_app", "my_id", myId.c_str(), "to_id", id.c_str(), "url",
                                            urlScheme.c_str(), "storeid", storeId.c_str(), "properpkg",
                                            info.packageName.c_str(), "by", by.c_str(), "lock", lock.c_str(), nullptr);
        launch->runApp(info);
        return;
    }
    ZoGameWebLog::sharedInstance()->log("ccma_go_install_app", "my_id", myId.c_str(), "to_id", id.c_str(), "url",
                                        urlScheme.c_str(), "storeid", storeId.c_str(), "properpkg", "", "by",
                                        by.c_str(), "lock", lock.c_str(), nullptr);
    info.installFrom = "moreapps";
    // Joins the two origins with a dot: by "banner" and lock "pass" give "banner.pass".
    info.installDetail = by + "." + lock;
    launch->installApp(info);
}

NoticeIconData NoticeIconData::fromJson(const Json::Value& value) {
    NoticeIconData icon;
    icon.id = jsonText(value, "id");
    icon.skipIf = jsonBool(value, "skipif");
    icon.weight = jsonNumber(value, "weight");
    return icon;
}

// A value that is not text, such as 5, reads as empty, yet the entry is still made under its key.
ConfigData ConfigData::fromJson(const Json::Value& value) {
    ConfigData config;
    config.key = jsonText(value, "k");
    config.value = jsonText(value, "v");
    config.cond = ConditionData::fromJson(jsonMember(value, "cond"));
    return config;
}

}   // namespace KansoMoreApps
