// The more-apps catalogue's records, read from its JSON file.
//
// Every reader takes a JSON value of any shape: a member that is missing or
// of another kind reads as empty text, false, 0 or an empty list, so a
// catalogue from the network can never make a reader fail. Images are the
// exception that is checked: an image whose address is neither http(s) nor a
// plain path inside the app's resources ("ui/a.png"; no leading "/", no
// "..", no "\" and no scheme) is dropped with a diagnostic naming the
// catalogue and the entry, so a catalogue cannot make the app show or
// report files from elsewhere on the device.
//
// Condition lists are comma-separated texts (see MoreAppsMgr::_checkConditionContaining).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Color.h"

namespace Json {
class Value;
}

namespace KansoMoreApps {

// Where an entry may be shown. Empty lists and a zero version restrict nothing.
struct ConditionData {
    std::string lang;      // language list
    std::string country;   // country list
    double minOsVer = 0;   // lowest OS version; 0: none
    std::string fromId;    // list of the app ids that may show the entry

    static ConditionData fromJson(const Json::Value& value);
};

struct URLImageData {
    std::string url;                // http(s) address, or a path inside the app's resources
    std::string checksum;           // kept as read; nothing depends on it
    int32_t size = 0;               // kept as read; nothing depends on it
    uint8_t color[3] = {0, 0, 0};   // r, g, b of the placeholder
    bool hasColor = false;          // "color" held exactly three numbers

    // (r, g, b, 255) with a colour, the default without.
    engine::Color4B getColor(const engine::Color4B& defaultColor) const;

    // The image of an image object, or null when the value is no object or its address is refused
    // (the refusal is reported naming `source` and `entryId`).
    static std::unique_ptr<URLImageData> fromJson(const Json::Value& value, const std::string& source,
                                                  const std::string& entryId);
};

// http:// or https:// (any case): fetched through the host's downloads.
bool isRemoteAddress(const std::string& url);
// A relative path inside the resources: not empty, no leading "/", no "\", no ":" and no ".." segment.
bool isResourcePath(const std::string& path);

class ImagesData {
public:
    virtual ~ImagesData() = default;

    std::string id;   // exactly as written (map key)
    ConditionData cond;
    std::unique_ptr<URLImageData> banner;      // owned; null when absent
    std::unique_ptr<URLImageData> icon;        // owned; null when absent
    std::unique_ptr<URLImageData> text;        // owned; null when absent
    std::unique_ptr<URLImageData> topBanner;   // owned; null when absent

    static std::unique_ptr<ImagesData> fromJson(const Json::Value& value, const std::string& source);
};

class LinkInfoData {
public:
    std::string id;   // exactly as written (map key)
    ConditionData cond;
    std::string urlScheme;
    std::string storeId;

    // The app is installed (asked by URL scheme and store id in the manager's market).
    bool isRunnableNow() const;
    // Runs the app when installed, else opens its store page; logs "ccma_run_app" or
    // "ccma_go_install_app" with where it was tapped (`by`) and how the gate was passed (`lock`).
    void runOrInstall(const std::string& by, const std::string& lock) const;

    static LinkInfoData fromJson(const Json::Value& value);
};

struct NoticeIconData {
    std::string id;
    bool skipIf = false;   // skip it when its app is installed or has no link
    double weight = 0;

    static NoticeIconData fromJson(const Json::Value& value);
};

struct ConfigData {
    std::string key;
    std::string value;   // only a string value is taken
    ConditionData cond;

    static ConfigData fromJson(const Json::Value& value);
};

// The member of an object, or a null value when `value` is no object or lacks it. Never throws.
const Json::Value& jsonMember(const Json::Value& value, const char* name);
// A string member's text; empty for anything else.
std::string jsonText(const Json::Value& value, const char* name);

}   // namespace KansoMoreApps
