// Feeds arbitrary bytes to the more-apps catalogue as each of the three files
// of its download chain: the version file and the list file (their next
// address) and the catalogue itself, then asks everything the scene asks. It
// must answer or refuse, never crash. The first byte picks the device, so
// the condition paths run with and without values.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "promotion/moreapps/MoreAppsMgr.h"

using KansoMoreApps::MoreAppsMgr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        MoreAppsMgr::EnvVar env;
        env.market = "fuzz";
        MoreAppsMgr::sharedInstance()->init(env);
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    Json::Value root;
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr)) return 0;
    } catch (const Json::Exception&) {
        return 0;
    }

    MoreAppsMgr* mgr = MoreAppsMgr::sharedInstance();
    const bool withDevice = size > 0 && (data[0] & 1);
    MoreAppsMgr::listFileUrlFromVersionFile(root);
    MoreAppsMgr::catalogueUrlFromListFile(root, withDevice ? "farm" : "");
    mgr->parseCatalogue(root, "fuzz.json");
    for (const auto* list : {&mgr->getTopBannerIds(), &mgr->getThumbIconIds(), &mgr->getAppIds()})
        for (const std::string& id : *list) {
            mgr->getImageData_Banner(id);
            mgr->getImageData_Icon(id);
            mgr->getImageData_Text(id);
            mgr->getImageData_TopBanner(id);
            mgr->getLinkInfoData(id);
        }
    mgr->getConfigData("kidslock_type", "none");
    mgr->getLinkInfoDataMapCopy();
    mgr->getDisplableNoticeIconPath();
    return 0;
}
