#include "promotion/moreapps/MoreAppsMgr.h"

#include <json/json.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "bridge/ZoGameProperty.h"
#include "bridge/ZoGameUtils.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"

namespace KansoMoreApps {

namespace {
constexpr const char* kLogTag = "MoreAppsMgr";
constexpr const char* kShippedCatalogueFormat = "reskansomoreapps/presaved_moreapps_data_%s.json";
// Slack for comparing versions held as doubles, so that rounding cannot make an equal version look
// lower.
constexpr double kVersionTolerance = 0.0001;
// The stage numbers are registered as a callback's value and come back with the result, which is
// how continueChain knows what kind of file has arrived.
constexpr int kStageVersionFile = 1;
constexpr int kStageListFile = 2;
constexpr int kStageCatalogue = 3;

// A deployment value: the service endpoint that answers each market's version file.
std::string g_strVersionFileUrlTemplate;   // empty: no endpoint, so no refresh

std::string propertyKeyOfDownload(const std::string& url) { return MoreAppsMgr::kDownloadCompletePrefix + url; }
}   // namespace

// ---- environment ---------------------------------------------------------------------------

void MoreAppsMgr::setVersionFileUrlTemplate(const std::string& format) { g_strVersionFileUrlTemplate = format; }
const std::string& MoreAppsMgr::getVersionFileUrlTemplate() { return g_strVersionFileUrlTemplate; }

void MoreAppsMgr::EnvVar::init(const std::string& id, const std::string& storeName) {
    myId = id;
    market = storeName;
    // The address is built once, here; a template set later does not reach an environment already
    // initialised. An empty template gives an empty address.
    dataUrl = strutil::replaceAll(g_strVersionFileUrlTemplate, "%s", storeName);
    country = ZoGameUtils::sharedInstance()->getCountryCode();
    std::vector<std::string> languages = VelaUtil::getPreferredLanguageAndRegions();
    lang = languages.empty() ? std::string() : catalogueLanguage(languages.front());
    osVersion = parseOsVersion(ZoGameUtils::sharedInstance()->getOSVersion());
}

// Maps a device language to the names the catalogue uses: "zh-CN" gives "zh-hans", "zh-TW" gives
// "zh-hant" and "en-US" gives "en". A name without a region, such as "fr", stays whole because
// substr then runs to the end.
std::string MoreAppsMgr::EnvVar::catalogueLanguage(const std::string& languageWithRegion) {
    const std::string language = strutil::toLower(languageWithRegion);
    if (language.empty()) return language;
    if (strutil::startsWith(language, "zh")) return language == "zh-cn" ? "zh-hans" : "zh-hant";
    return language.substr(0, language.find('-'));
}

// Keeps the leading digits and at most one dot: "10.3.2" gives 10.3, " 9,1" gives 9.1 and "13
// beta" gives 13. Text with no leading number gives 0, which switches the version condition off.
double MoreAppsMgr::EnvVar::parseOsVersion(const std::string& text) {
    const std::string version = strutil::replaceAll(strutil::trim(text), ",", ".");
    std::string number;
    bool seenDot = false;
    for (char c : version) {
        if (c == '.' && !seenDot) seenDot = true;
        else if (!std::isdigit(static_cast<unsigned char>(c))) break;
        number += c;
    }
    if (number.empty() || number == ".") return 0;
    return std::strtod(number.c_str(), nullptr);
}

// ---- the manager -----------------------------------------------------------------------------

MoreAppsMgr* MoreAppsMgr::sharedInstance() {
    static MoreAppsMgr* instance = new MoreAppsMgr();   // lives to the end of the process
    return instance;
}

MoreAppsMgr::~MoreAppsMgr() {
    if (m_bHandlerAdded) ZoGameContentProxy::sharedInstance()->removeHandler(this, kDownloadTag);
}

// The order matters: parsing needs the market and conditions from m_env, and the handler and
// callback must be in place before the request, which may answer before it returns. With an empty
// address the request fails at once and the catalogue just loaded stays.
void MoreAppsMgr::init(const EnvVar& env) {
    m_env = env;
    ZoGameContentProxy::sharedInstance()->addHandler(this, kDownloadTag);
    m_bHandlerAdded = true;
    reserveParseData("");
    registerDownloadCompleteCallback(m_env.dataUrl, this, kStageVersionFile);
    // Forced, so the version file is fetched again even when a copy is on the device; otherwise a
    // change in it would go unnoticed.
    requestDownload(m_env.dataUrl, true);
}

// ---- the download chain ------------------------------------------------------------------------

void MoreAppsMgr::onRequestDownloadComplete(const std::string& url, bool success, int value) {
    // A failed download ends the chain at this stage and leaves the catalogue in memory as it is.
    if (!success) return;
    if (value == kStageVersionFile || value == kStageListFile || value == kStageCatalogue) continueChain(url, value);
}

void MoreAppsMgr::continueChain(const std::string& url, int stage) {
    const std::string path = ZoGameContentProxy::sharedInstance()->getFilePathFromUrl(url.c_str());
    Json::Value file = loadJsonFromFile(path);
    if (file.isNull()) return;
    switch (stage) {
        case kStageVersionFile: fetchNextInChain(listFileUrlFromVersionFile(file), kStageListFile, url); break;
        case kStageListFile: fetchNextInChain(catalogueUrlFromListFile(file, m_env.myId), kStageCatalogue, url); break;
        default: reserveParseData(url); break;
    }
}

// The chain only follows network addresses: a file's text never names a file on the device.
void MoreAppsMgr::fetchNextInChain(const std::string& url, int stage, const std::string& from) {
    // The file names no next address, so the chain ends without a diagnostic.
    if (url.empty()) return;
    if (!isRemoteAddress(url)) {
        ENGINE_LOGW(kLogTag, "%s: the next address \"%s\" is not http(s); the catalogue is not refreshed", from.c_str(),
                    url.c_str());
        return;
    }
    // Registered first because requestDownload answers at once for a file already on the device,
    // so several stages can run nested within one call. As the request is not forced, a changed
    // list or catalogue is fetched only when it comes under a new address.
    registerDownloadCompleteCallback(url, this, stage);
    requestDownload(url, false);
}

std::string MoreAppsMgr::listFileUrlFromVersionFile(const Json::Value& versionFile) {
    return jsonText(jsonMember(versionFile, "listdata"), "url");
}

// The app's own entry wins; "default" serves an app with no id, no entry or no usable "url" in it.
std::string MoreAppsMgr::catalogueUrlFromListFile(const Json::Value& listFile, const std::string& myId) {
    const Json::Value& apps = jsonMember(listFile, "kansomoreapps");
    std::string own = myId.empty() ? std::string() : jsonText(jsonMember(apps, myId.c_str()), "url");
    return own.empty() ? jsonText(jsonMember(apps, "default"), "url") : own;
}

// Tries the given catalogue, then the last one that worked, then the shipped one. With A stored
// and a broken B arriving, B fails, A is parsed again and stays the stored address. An empty url,
// as at start, means the stored one.
void MoreAppsMgr::reserveParseData(const std::string& url) {
    ZoGameProperty* store = ZoGameProperty::sharedInstance();
    const std::string last = store->getString(kLastCatalogueKey, "");
    if (!url.empty() && url == last) return;   // already in memory
    const std::string chosen = url.empty() ? last : url;
    if (!chosen.empty() && parseData(getLocalPathFromUrl(chosen))) {
        // Stored only after a successful parse, so a broken catalogue is never taken up at the
        // next start.
        store->setString(kLastCatalogueKey, chosen);
        return;
    }
    // When chosen is the stored address itself it has just failed, so it is not tried twice.
    if (!last.empty() && last != chosen && parseData(getLocalPathFromUrl(last))) return;
    parseData(strutil::replaceAll(kShippedCatalogueFormat, "%s", m_env.market));
}

// ---- parsing ------------------------------------------------------------------------------------

Json::Value MoreAppsMgr::loadJsonFromFile(const std::string& path) {
    if (path.empty()) return Json::Value();
    engine::FileUtils& files = engine::FileUtils::shared();
    if (!files.isFileExist(path)) return Json::Value();
    Json::Value root;
    std::string errors;
    if (!engine::parseJsonText(files.getStringFromFile(path), root, errors)) {
        ENGINE_LOGW(kLogTag, "%s: not JSON (%s)", path.c_str(),
                    strutil::trim(strutil::replaceAll(errors, "\n", " ")).c_str());
        return Json::Value();
    }
    return root;
}

bool MoreAppsMgr::parseData(const std::string& path) {
    Json::Value root = loadJsonFromFile(path);
    if (root.isNull()) return false;
    return parseCatalogue(root, path);
}

namespace {
// A catalogue lists a few dozen apps; a server's of thousands froze the page and made millions
// of host calls. Entries past these are left out, with one diagnostic a member.
constexpr Json::ArrayIndex kMostEntries = 500;   // of "imgs", "linkinfo", "noticeicons", "config"
constexpr Json::ArrayIndex kMostListed = 60;     // ids of each list of "mainlist": the page's panels and icons

// The first `most` elements of `array` (none when it is not an array), naming a cut.
std::vector<const Json::Value*> firstElements(const Json::Value& array, Json::ArrayIndex most, const char* member,
                                              const std::string& source) {
    std::vector<const Json::Value*> elements;
    if (!array.isArray()) return elements;
    for (Json::ArrayIndex i = 0; i < array.size() && i < most; ++i) elements.push_back(&array[i]);
    if (array.size() > most)
        ENGINE_LOGW(kLogTag, "%s: \"%s\" lists %u entries; the first %u are kept", source.c_str(), member, array.size(),
                    most);
    return elements;
}
}   // namespace

bool MoreAppsMgr::parseCatalogue(const Json::Value& root, const std::string& source) {
    if (!root.isObject()) {
        ENGINE_LOGW(kLogTag, "%s: the catalogue is not a JSON object; the apps shown stay as they were",
                    source.c_str());
        return false;
    }
    clearData();
    for (const Json::Value* element : firstElements(jsonMember(root, "imgs"), kMostEntries, "imgs", source)) {
        m_vecImagesData.push_back(ImagesData::fromJson(*element, source));
        const ImagesData* entry = m_vecImagesData.back().get();
        if (checkCondition(entry->cond)) m_mapImagesData[entry->id] = entry;
    }
    for (const Json::Value* element : firstElements(jsonMember(root, "linkinfo"), kMostEntries, "linkinfo", source)) {
        m_vecLinkInfoData.push_back(std::make_unique<LinkInfoData>(LinkInfoData::fromJson(*element)));
        const LinkInfoData* entry = m_vecLinkInfoData.back().get();
        if (checkCondition(entry->cond)) m_mapLinkInfoData[entry->id] = entry;
    }
    const Json::Value& mainList = jsonMember(root, "mainlist");
    appendListedIds(firstElements(jsonMember(mainList, "top_banner_ids"), kMostListed, "top_banner_ids", source),
                    m_vecTopBannerIds, &MoreAppsMgr::getImageData_TopBanner);
    appendListedIds(firstElements(jsonMember(mainList, "thumb_icon_ids"), kMostListed, "thumb_icon_ids", source),
                    m_vecThumbIconIds, &MoreAppsMgr::getImageData_Icon);
    appendListedIds(firstElements(jsonMember(mainList, "app_ids"), kMostListed, "app_ids", source), m_vecAppIds,
                    &MoreAppsMgr::getImageData_Banner);
    for (const Json::Value* element :
         firstElements(jsonMember(root, "noticeicons"), kMostEntries, "noticeicons", source))
        m_vecNoticeIcons.push_back(NoticeIconData::fromJson(*element));
    for (const Json::Value* element : firstElements(jsonMember(root, "config"), kMostEntries, "config", source)) {
        ConfigData entry = ConfigData::fromJson(*element);
        if (checkCondition(entry.cond)) m_mapConfigData[entry.key] = entry;
    }
    // Fetched now, so the icons are on the device when one is chosen later.
    std::vector<std::string> iconUrls;
    for (const NoticeIconData& icon : m_vecNoticeIcons)
        if (const URLImageData* image = getImageData_Icon(icon.id)) iconUrls.push_back(image->url);
    for (const std::string& url : iconUrls) requestDownload(url, false);
    return true;
}

// An id is listed when it has the image the list shows and a link, both with their condition held.
void MoreAppsMgr::appendListedIds(const std::vector<const Json::Value*>& list, std::vector<std::string>& ids,
                                  const URLImageData* (MoreAppsMgr::*image)(const std::string&) const) {
    for (const Json::Value* element : list) {
        if (!element->isString()) continue;
        const std::string id = strutil::toLower(strutil::trim(element->asString()));
        if (id == m_env.myId) continue;
        if ((this->*image)(id) && getLinkInfoData(id)) ids.push_back(id);
    }
}

// The two index maps point into the two record vectors, so they must be emptied together. Pointers
// handed out by the queries are dead after this.
void MoreAppsMgr::clearData() {
    m_mapImagesData.clear();
    m_mapLinkInfoData.clear();
    m_vecImagesData.clear();
    m_vecLinkInfoData.clear();
    m_vecTopBannerIds.clear();
    m_vecThumbIconIds.clear();
    m_vecAppIds.clear();
    m_vecNoticeIcons.clear();
    m_mapConfigData.clear();
}

// ---- conditions ---------------------------------------------------------------------------------

bool MoreAppsMgr::_checkConditionContaining(const std::string& value, const std::string& list) {
    // Items apply from left to right and the last word on a value decides. For "us", the list
    // "all,-us" admits it and then removes it, so the answer is false; "-us,all" gives true. "+us"
    // means the same as "us".
    const std::string wanted = strutil::trim(strutil::toLower(value));
    std::set<std::string> admitted;
    for (const std::string& piece : strutil::split(strutil::toLower(list), ",")) {
        const std::string item = strutil::trim(piece);
        // Adding just the wanted value is enough for "all", since no other value is looked up.
        if (item == "all") admitted.insert(wanted);
        else if (!item.empty() && item[0] == '-') admitted.erase(item.substr(1));
        else if (!item.empty() && item[0] == '+') admitted.insert(item.substr(1));
        else admitted.insert(item);
    }
    return admitted.count(wanted) > 0;
}

// All four tests must pass, but a test is skipped when the environment's value is unknown or the
// condition leaves it empty.
bool MoreAppsMgr::checkCondition(const ConditionData& cond) const {
    if (!m_env.country.empty() && !cond.country.empty() && !_checkConditionContaining(m_env.country, cond.country))
        return false;
    if (!m_env.lang.empty() && !cond.lang.empty() && !_checkConditionContaining(m_env.lang, cond.lang)) return false;
    // With a minimum of 9.3, version 9.3 passes and 9.2 is refused, being below 9.2999.
    if (m_env.osVersion > 0 && cond.minOsVer > 0 && m_env.osVersion < cond.minOsVer - kVersionTolerance) return false;
    if (m_env.myId.empty()) return true;
    return cond.fromId.empty() || _checkConditionContaining(m_env.myId, cond.fromId);
}

// ---- queries --------------------------------------------------------------------------------------

std::string MoreAppsMgr::getConfigData(const std::string& key, const std::string& defaultValue) const {
    // The default serves only a missing key; an entry with an empty value returns the empty text.
    auto found = m_mapConfigData.find(key);
    return found == m_mapConfigData.end() ? defaultValue : found->second.value;
}

const ImagesData* MoreAppsMgr::getImagesData(const std::string& id) const {
    auto found = m_mapImagesData.find(id);
    return found == m_mapImagesData.end() ? nullptr : found->second;
}

// Null means either that no entry with this id has its condition held or that the entry lacks this
// image; the three lookups below work alike.
const URLImageData* MoreAppsMgr::getImageData_Banner(const std::string& id) const {
    const ImagesData* images = getImagesData(id);
    return images ? images->banner.get() : nullptr;
}
const URLImageData* MoreAppsMgr::getImageData_Icon(const std::string& id) const {
    const ImagesData* images = getImagesData(id);
    return images ? images->icon.get() : nullptr;
}
const URLImageData* MoreAppsMgr::getImageData_Text(const std::string& id) const {
    const ImagesData* images = getImagesData(id);
    return images ? images->text.get() : nullptr;
}
const URLImageData* MoreAppsMgr::getImageData_TopBanner(const std::string& id) const {
    const ImagesData* images = getImagesData(id);
    return images ? images->topBanner.get() : nullptr;
}

const LinkInfoData* MoreAppsMgr::getLinkInfoData(const std::string& id) const {
    auto found = m_mapLinkInfoData.find(id);
    return found == m_mapLinkInfoData.end() ? nullptr : found->second;
}

// The records are copied by value, so the result stays valid after the catalogue is replaced.
std::map<std::string, LinkInfoData> MoreAppsMgr::getLinkInfoDataMapCopy() const {
    std::map<std::string, LinkInfoData> copy;
    for (const auto& [id, link] : m_mapLinkInfoData) copy.emplace(id, *link);
    return copy;
}

// Picks one icon at random by weight among those that can be shown now: not the running app's,
// already on the device, and not excluded by skipIf.
std::string MoreAppsMgr::getDisplableNoticeIconPath() const {
    std::vector<std::pair<const NoticeIconData*, const URLImageData*>> candidates;
    double total = 0;
    for (const NoticeIconData& icon : m_vecNoticeIcons) {
        if (icon.id == m_env.myId) continue;
        const URLImageData* image = getImageData_Icon(icon.id);
        if (!image || !isDownloaded(image->url)) continue;
        if (icon.skipIf) {
            const LinkInfoData* link = getLinkInfoData(icon.id);
            if (!link || link->isRunnableNow()) continue;
        }
        candidates.push_back({&icon, image});
        total += icon.weight;
    }
    // Reached, for instance, before the first icon has finished downloading.
    if (candidates.empty()) return kFallbackNoticeIcon;
    double remaining = total;
    // Draws for one candidate at a time from the weight still left. If draws are spread evenly
    // from 0 to that weight, weights 1, 2, 1 give the first 1/4, the second 2/3 of the other 3/4,
    // so 1/2, and the last the remaining 1/4.
    for (size_t i = 0; i + 1 < candidates.size(); ++i) {
        if (VelaUtil::random(static_cast<float>(remaining)) <= candidates[i].first->weight)
            return getLocalPathFromUrl(candidates[i].second->url);
        remaining -= candidates[i].first->weight;
    }
    // The last candidate needs no draw, so an icon is returned however the draws fall.
    return getLocalPathFromUrl(candidates.back().second->url);
}

// ---- downloads ------------------------------------------------------------------------------------

void MoreAppsMgr::registerDownloadCompleteCallback(const std::string& url, RequestDownloadCompleteCallback* callback,
                                                   int value) {
    // Registering the same callback again for an address replaces its value, so it is told once
    // per result.
    m_mapDownloadCallbacks[url][callback] = value;
}

void MoreAppsMgr::unregisterDownloadCompleteCallback(const std::string& url,
                                                     RequestDownloadCompleteCallback* callback) {
    auto found = m_mapDownloadCallbacks.find(url);
    if (found == m_mapDownloadCallbacks.end()) return;
    found->second.erase(callback);
    if (found->second.empty()) m_mapDownloadCallbacks.erase(found);
}

// Only network addresses go to the host's downloads; a resource path is there or it is not.
void MoreAppsMgr::requestDownload(const std::string& url, bool force) {
    // A second request joins the pending one, even if it is forced; every callback of the address
    // hears the one result. notifyDownloadComplete takes the address out again, so each path below
    // must end in it.
    if (m_setRequestedUrls.count(url)) return;   // on its way
    m_setRequestedUrls.insert(url);
    if (!isRemoteAddress(url)) {
        notifyDownloadComplete(url, isDownloaded(url));
        return;
    }
    if (!force && isDownloaded(url)) {
        notifyDownloadComplete(url, true);
        return;
    }
    ZoGameContentProxy* proxy = ZoGameContentProxy::sharedInstance();
    // The old copy goes first. If the new download then fails, the recorded byte count remains but
    // isDownloaded finds no file and answers false.
    proxy->deleteFile(url.c_str());
    // A download the host did not take never reports: it fails now, so the address can be asked again.
    if (!proxy->download(url.c_str(), "", false, kDownloadTag)) {
        ENGINE_LOGW(kLogTag, "%s: the host did not take the download", url.c_str());
        notifyDownloadComplete(url, false);
    }
}

// A remote file counts only when its size equals the byte count stored on completion: with 2048
// stored and 1000 bytes on disk it is not downloaded. A count of 0 means nothing was recorded.
bool MoreAppsMgr::isDownloaded(const std::string& url) const {
    if (!isRemoteAddress(url)) return isResourcePath(url) && engine::FileUtils::shared().isFileExist(url);
    const int expected = ZoGameProperty::sharedInstance()->getInt(propertyKeyOfDownload(url).c_str(), 0);
    if (expected < 1) return false;
    std::error_code error;
    const std::string path = ZoGameContentProxy::sharedInstance()->getFilePathFromUrl(url.c_str());
    // The overload with an error code does not throw on a missing file; the size may be used only
    // when no error is set.
    const auto size = std::filesystem::file_size(path, error);
    return !error && size == static_cast<uintmax_t>(expected);
}

void MoreAppsMgr::onZoGameContentProxyDownloadState(const char* url, uint64_t bytesDone, uint64_t,
                                                    DownloadState state) {
    if (!url) return;
    switch (state) {
        case kDownloadStateComplete:
            ZoGameProperty::sharedInstance()->setInt(propertyKeyOfDownload(url).c_str(), static_cast<int>(bytesDone));
            notifyDownloadComplete(url, true);
            break;
        case kDownloadStateAlreadyCached: notifyDownloadComplete(url, true); break;
        case kDownloadStateFailed:
        case kDownloadStateCancelled:
        case kDownloadStateCorrupt: notifyDownloadComplete(url, false); break;
        default: break;
    }
}

// Each waiting callback is told once and stops waiting, so a download ends in one call per
// callback that waited for it, however many asked before. Callbacks may register or unregister
// while they are told: they are walked in a copy, and one that another's call unregistered (it may
// be gone) is skipped; one registered meanwhile waits for its own request.
void MoreAppsMgr::notifyDownloadComplete(const std::string& url, bool success) {
    m_setRequestedUrls.erase(url);
    auto found = m_mapDownloadCallbacks.find(url);
    if (found == m_mapDownloadCallbacks.end()) return;
    const std::map<RequestDownloadCompleteCallback*, int> waiting = found->second;
    for (const auto& [callback, value] : waiting) {
        if (!isRegistered(url, callback)) continue;
        unregisterDownloadCompleteCallback(url, callback);
        callback->onRequestDownloadComplete(url, success, value);
    }
}

// Looks the address up afresh, since a callback may have removed its whole entry in the meantime.
bool MoreAppsMgr::isRegistered(const std::string& url, RequestDownloadCompleteCallback* callback) const {
    auto found = m_mapDownloadCallbacks.find(url);
    return found != m_mapDownloadCallbacks.end() && found->second.count(callback) > 0;
}

// A resource path is already its own local path; only network addresses are mapped by the host.
std::string MoreAppsMgr::getLocalPathFromUrl(const std::string& url) const {
    if (!isRemoteAddress(url)) return url;
    return ZoGameContentProxy::sharedInstance()->getFilePathFromUrl(url.c_str());
}

}   // namespace KansoMoreApps
