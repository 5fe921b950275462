// KansoMoreApps::MoreAppsMgr: the more-apps catalogue — what other apps of
// the maker to show on this device, their images and how to open them.
//
// init(env) shows at once what is on the device (the catalogue parsed last,
// else the one shipped with the app) and refreshes it in the background
// through three files fetched one after the other:
//   version file at env.dataUrl  → "listdata" → "url"                        (stage 1)
//   list file                    → "kansomoreapps" → myId or "default" → "url" (stage 2)
//   catalogue                    → valid JSON: parsed and remembered as last  (stage 3)
// A failed download or an unreadable file ends the refresh quietly, keeping
// what is shown. Chain addresses must be http(s); any other is reported and
// ends the refresh. Every entry of the catalogue carries a condition on
// the device (country, language, OS version, this app's id); only entries
// whose condition holds are answered.
//
// Downloads: requestDownload(url) fetches an address once at a time (a
// second request while it is on its way does nothing) and reports to the
// callbacks waiting for it (registered since its last report), each once: a
// callback registers again for another report. A file already on the device
// whose size is the byte count recorded when it arrived is reported at once,
// to the callbacks waiting then. A path inside the app's resources counts as
// downloaded when the file exists. So n views of one address cost n reports.
//
// Ownership: the manager owns its records; callbacks are not owned and
// unregister before they go. Threading: engine thread (the host delivers
// download states there).
//
//   MoreAppsMgr::EnvVar env;  env.init("colouringbook", "googlemarket");
//   MoreAppsMgr::sharedInstance()->init(env);
//   for (const std::string& id : MoreAppsMgr::sharedInstance()->getAppIds()) ...
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bridge/ZoGameContentProxy.h"
#include "promotion/moreapps/MoreAppsData.h"

namespace Json {
class Value;
}

namespace KansoMoreApps {

class RequestDownloadCompleteCallback {
public:
    virtual void onRequestDownloadComplete(const std::string& url, bool success, int value) = 0;

protected:
    ~RequestDownloadCompleteCallback() = default;
};

class MoreAppsMgr : public RequestDownloadCompleteCallback, public ZoGameContentProxyHandler {
public:
    static constexpr int kDownloadTag = 123123;
    static constexpr const char* kLastCatalogueKey = "kansomoreapps_last_moreappdata_url";
    static constexpr const char* kDownloadCompletePrefix = "downloadcomplete_";
    static constexpr const char* kFallbackNoticeIcon = "reskansomoreapps/ui/fallback_icon.png";

    struct EnvVar {
        std::string dataUrl;    // the version file's address
        std::string lang;       // device language in catalogue form ("en", "zh-hans", "zh-hant")
        std::string country;    // device country code
        std::string market;     // store name; also the launch info's market
        double osVersion = 0;   // OS version as a number; 0 when unreadable
        std::string myId;       // this app's id in the catalogue

        // Fills every field from the device; dataUrl from the version-file template and market.
        void init(const std::string& myId, const std::string& market);
        // "8.1.0" → 8.1, "10" → 10, "" or "x" → 0: the leading digits with at most one ".".
        static double parseOsVersion(const std::string& text);
        static std::string catalogueLanguage(const std::string& languageWithRegion);
    };

    // The version-file address template ("%s" is the market); a deployment value, empty at first
    // (no refresh: the last or shipped catalogue is shown).
    static void setVersionFileUrlTemplate(const std::string& format);
    static const std::string& getVersionFileUrlTemplate();

    static MoreAppsMgr* sharedInstance();

    void init(const EnvVar& env);
    EnvVar getEnvVarCopy() const { return m_env; }

    std::string getConfigData(const std::string& key, const std::string& defaultValue) const;
    const ImagesData* getImagesData(const std::string& id) const;
    const URLImageData* getImageData_Banner(const std::string& id) const;
    const URLImageData* getImageData_Icon(const std::string& id) const;
    const URLImageData* getImageData_Text(const std::string& id) const;
    const URLImageData* getImageData_TopBanner(const std::string& id) const;
    const LinkInfoData* getLinkInfoData(const std::string& id) const;
    std::map<std::string, LinkInfoData> getLinkInfoDataMapCopy() const;
    const std::vector<std::string>& getTopBannerIds() const { return m_vecTopBannerIds; }
    const std::vector<std::string>& getThumbIconIds() const { return m_vecThumbIconIds; }
    const std::vector<std::string>& getAppIds() const { return m_vecAppIds; }

    // The callback waits for the address's next report (once); registering again only changes the value.
    void registerDownloadCompleteCallback(const std::string& url, RequestDownloadCompleteCallback* callback, int value);
    void unregisterDownloadCompleteCallback(const std::string& url, RequestDownloadCompleteCallback* callback);
    void requestDownload(const std::string& url, bool force);
    bool isDownloaded(const std::string& url) const;
    void notifyDownloadComplete(const std::string& url, bool success);
    std::string getLocalPathFromUrl(const std::string& url) const;

    // A downloaded notice icon chosen by weight, or the fallback icon.
    std::string getDisplableNoticeIconPath() const;

    bool checkCondition(const ConditionData& cond) const;
    // Whether the list admits the value: "all" admits it, "-x" takes x out, "+x" and "x" put x in, in order.
    static bool _checkConditionContaining(const std::string& value, const std::string& list);

    void clearData();
    // The file as JSON (comments allowed); a null value when unreadable or not JSON.
    static Json::Value loadJsonFromFile(const std::string& path);
    bool parseData(const std::string& path);
    // Fills the catalogue from a parsed document (an object); false leaves the data as it was.
    bool parseCatalogue(const Json::Value& root, const std::string& source);
    void reserveParseData(const std::string& url);

    // The next address of the chain, or empty (the file's content decides; nothing is fetched).
    static std::string listFileUrlFromVersionFile(const Json::Value& versionFile);
    static std::string catalogueUrlFromListFile(const Json::Value& listFile, const std::string& myId);

    void onRequestDownloadComplete(const std::string& url, bool success, int value) override;
    virtual ~MoreAppsMgr();
    void onZoGameContentProxyDownloadState(const char* url, uint64_t bytesDone, uint64_t secondCount,
                                           DownloadState state) override;

protected:
    MoreAppsMgr() = default;

private:
    bool isRegistered(const std::string& url, RequestDownloadCompleteCallback* callback) const;
    void continueChain(const std::string& url, int stage);
    void fetchNextInChain(const std::string& url, int stage, const std::string& from);
    void appendListedIds(const std::vector<const Json::Value*>& list, std::vector<std::string>& ids,
                         const URLImageData* (MoreAppsMgr::*image)(const std::string&) const);

    EnvVar m_env;                                                   // set by init; empty at first
    std::vector<std::unique_ptr<ImagesData>> m_vecImagesData;       // every image entry of the last catalogue, owned
    std::vector<std::unique_ptr<LinkInfoData>> m_vecLinkInfoData;   // every link entry, owned
    std::map<std::string, const ImagesData*> m_mapImagesData;       // entries whose condition held; into the list
    std::map<std::string, const LinkInfoData*> m_mapLinkInfoData;   // entries whose condition held; into the list
    std::vector<std::string> m_vecTopBannerIds;                     // filtered main lists (see parseCatalogue)
    std::vector<std::string> m_vecThumbIconIds;
    std::vector<std::string> m_vecAppIds;
    std::vector<NoticeIconData> m_vecNoticeIcons;        // all notice icons, in file order
    std::map<std::string, ConfigData> m_mapConfigData;   // config entries whose condition held; later wins
    std::map<std::string, std::map<RequestDownloadCompleteCallback*, int>>
        m_mapDownloadCallbacks;                 // url → waiting callbacks (not owned) → value
    std::set<std::string> m_setRequestedUrls;   // asked for and not yet reported
    bool m_bHandlerAdded = false;               // registered with the content proxy
};

}   // namespace KansoMoreApps
