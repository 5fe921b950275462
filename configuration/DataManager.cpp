#include "configuration/DataManager.h"

#include <json/json.h>

#include <iterator>
#include <memory>
#include <optional>
#include <set>

#include "bridge/ZoGameLocalPush.h"
#include "bridge/ZoGamePatcher.h"
#include "bridge/ZoGameProperty.h"
#include "bridge/ZoGameUtils.h"
#include "configuration/WebData.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "framework/VelaLocalizedString.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"

namespace {
constexpr const char* kTag = "DataManager";
constexpr const char* kFileType = "file";   // compared exactly: "File" is a plain text value
constexpr size_t kLongestKey = 256;         // bytes; no setting of the app comes near it
// Bytes of a value; the longest real one (a share text, a file object) is a few hundred. A
// longer one is cut here, before a label shapes it or the host gets it.
constexpr size_t kLongestValue = 16384;
constexpr size_t kProblemsDescribed = 3;   // the diagnostic line names these, then counts the rest

std::string normalisedKey(const std::string& key) { return strutil::trim(strutil::toLower(key)); }

std::string languageSuffix() { return "-" + strutil::toLower(VelaUtil::getCurrentLanguageCode()); }

// The part of a stored key before its first "-" (the whole key without one).
std::string baseKeyOf(const std::string& key) { return key.substr(0, key.find('-')); }

// What was wrong with one list configuration, said in one diagnostic line.
class ListProblems {
public:
    explicit ListProblems(const char* reading) : m_pReading(reading) {}
    ~ListProblems() {
        if (m_vecDescribed.empty()) return;
        std::string line = m_vecDescribed.front();
        for (size_t i = 1; i < m_vecDescribed.size(); ++i) line += "; " + m_vecDescribed[i];
        if (m_iMore > 0) line += strutil::format("; and %d more", m_iMore);
        ENGINE_LOGW(kTag, "list configuration (%s): %s", m_pReading, line.c_str());
    }
    ListProblems(const ListProblems&) = delete;
    ListProblems& operator=(const ListProblems&) = delete;

    void note(std::string problem) {
        if (m_vecDescribed.size() < kProblemsDescribed) m_vecDescribed.push_back(std::move(problem));
        else ++m_iMore;
    }

private:
    const char* m_pReading;                    // static text: which reading of the text this is
    std::vector<std::string> m_vecDescribed;   // the first problems, in order; empty at first
    int m_iMore = 0;                           // problems beyond the described ones; 0 at first
};

// jsoncpp's messages run over several lines; the diagnostic is one.
std::string oneLine(const std::string& text) { return strutil::trim(strutil::replaceAll(text, "\n", " ")); }

// The "config" array of a list configuration, or null (with the problem noted).
const Json::Value* configArray(const std::string& text, Json::Value& root, ListProblems& problems) {
    std::string errors;
    if (!engine::parseJsonText(text, root, errors)) {
        problems.note("the text does not parse (" + oneLine(errors) + "); every setting reads its default");
        return nullptr;
    }
    if (!root.isObject() || !root["config"].isArray()) {
        problems.note("\"config\" is not an array; every setting reads its default");
        return nullptr;
    }
    return &root["config"];
}

// Why a normalised key cannot name a setting; "" when it can.
std::string keyProblem(const std::string& key) {
    if (key.empty()) return "its key is empty";
    if (key.size() > kLongestKey)
        return strutil::format("its key is %zu bytes long (at most %zu)", key.size(), kLongestKey);
    for (unsigned char c : key)
        if (c < 0x20 || c == 0x7f) return "its key \"" + oneLine(key) + "\" holds a control character";
    return "";
}

// The record of one entry of "config", or none when it is not one (noted).
std::optional<ConfigEntry> readEntry(const Json::Value& entry, Json::ArrayIndex index, ListProblems& problems) {
    std::string where = strutil::format("entry %u", index);
    if (!entry.isObject()) {
        problems.note(where + " is not an object");
        return std::nullopt;
    }
    const Json::Value& key = entry["k"];
    const Json::Value& value = entry["v"];
    const Json::Value& valueType = entry["vt"];
    if (!key.isString()) {
        problems.note(where + ": \"k\" is not a text");
        return std::nullopt;
    }
    ConfigEntry record;
    record.m_strKey = normalisedKey(key.asString());
    std::string badKey = keyProblem(record.m_strKey);
    if (!badKey.empty()) {
        problems.note(where + ": " + badKey);
        return std::nullopt;
    }
    if (!value.isString()) {
        problems.note("\"" + record.m_strKey + "\": \"v\" is not a text");
        return std::nullopt;
    }
    if (!valueType.isNull() && !valueType.isString()) {
        problems.note("\"" + record.m_strKey + "\": \"vt\" is not a text");
        return std::nullopt;
    }
    record.m_strValue = value.asString();
    if (record.m_strValue.size() > kLongestValue) {
        problems.note(strutil::format("\"%s\": the value of %zu bytes is cut to %zu (no setting is that long)",
                                      record.m_strKey.c_str(), record.m_strValue.size(), kLongestValue));
        record.m_strValue = strutil::cutToBytes(record.m_strValue, kLongestValue);
    }
    record.m_strValueType = valueType.isString() ? valueType.asString() : "";
    return record;
}

// The url of a file entry's value, or "" when it is not a file object with one.
std::string fileUrlOf(const ConfigEntry& entry) {
    Json::Value object;
    std::string errors;
    if (!engine::parseJsonText(entry.m_strValue, object, errors)) return "";
    std::optional<WebData> file = WebData::createFromJSON(object);
    return file ? file->m_strUrl : "";
}

Json::Value chooseFile(const std::map<std::string, Json::Value>& filesByKey, const std::string& baseKey,
                       const std::string& suffix) {
    auto localised = filesByKey.find(baseKey + suffix);
    if (localised != filesByKey.end()) return localised->second;
    auto plain = filesByKey.find(baseKey);
    return plain != filesByKey.end() ? plain->second : Json::Value();
}

std::string styledArray(const std::map<std::string, Json::Value>& filesByUrl) {
    Json::Value array(Json::arrayValue);
    for (const auto& [url, file] : filesByUrl) array.append(file);
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "   ";
    return Json::writeString(writer, array);
}
}   // namespace

DataManager* DataManager::shareInstance() {
    static DataManager* instance = new DataManager();
    return instance;
}

DataManager::~DataManager() { clearDatas(); }

void DataManager::parseData(const std::string& listConfig) {
    if (listConfig.empty()) return;
    clearDatas();
    ListProblems problems("applying it");
    Json::Value root;
    const Json::Value* config = configArray(listConfig, root, problems);
    if (!config) return;
    for (Json::ArrayIndex i = 0; i < config->size(); ++i)
        if (std::optional<ConfigEntry> record = readEntry((*config)[i], i, problems))
            m_mapConfigEntries[record->m_strKey] = std::move(*record);   // a later entry replaces an earlier one
}

const char* DataManager::parseDataToBeUpdatedFile(const std::string& listConfig) {
    m_strUpdateFileAnswer = "[]";
    if (listConfig.empty()) return m_strUpdateFileAnswer.c_str();
    ListProblems problems("choosing the files to download");
    Json::Value root;
    const Json::Value* config = configArray(listConfig, root, problems);
    if (!config) return m_strUpdateFileAnswer.c_str();

    std::map<std::string, Json::Value> filesByKey;   // every parsed file object, by full key
    std::set<std::string> baseKeys;                  // ascending
    for (Json::ArrayIndex i = 0; i < config->size(); ++i) {
        std::optional<ConfigEntry> record = readEntry((*config)[i], i, problems);
        if (!record || record->m_strValueType != kFileType) continue;
        Json::Value object;
        std::string errors;
        if (!engine::parseJsonText(record->m_strValue, object, errors)) {
            problems.note("\"" + record->m_strKey + "\": the file object does not parse");
            continue;
        }
        filesByKey[record->m_strKey] = object;
        baseKeys.insert(baseKeyOf(record->m_strKey));
    }

    std::string suffix = languageSuffix();
    std::map<std::string, Json::Value> filesByUrl;   // ascending URL; the first met per URL stays
    for (const std::string& baseKey : baseKeys) {
        Json::Value chosen = chooseFile(filesByKey, baseKey, suffix);
        if (chosen.isNull()) continue;
        std::optional<WebData> file = WebData::createFromJSON(chosen);
        if (!file || file->m_strUrl.empty()) {
            problems.note("\"" + baseKey + "\": the file object has no \"url\"");
            continue;
        }
        filesByUrl.emplace(file->m_strUrl, chosen);
    }
    if (!filesByUrl.empty()) m_strUpdateFileAnswer = styledArray(filesByUrl);
    return m_strUpdateFileAnswer.c_str();
}

const ConfigEntry* DataManager::getConfigData(const std::string& key) const {
    std::string stored = normalisedKey(key);
    auto localised = m_mapConfigEntries.find(stored + languageSuffix());
    if (localised != m_mapConfigEntries.end()) return &localised->second;
    auto plain = m_mapConfigEntries.find(stored);
    return plain != m_mapConfigEntries.end() ? &plain->second : nullptr;
}

std::string DataManager::getConfigDataAsString(const std::string& key, const std::string& defaultValue) const {
    const ConfigEntry* entry = getConfigData(key);
    return entry ? entry->m_strValue : defaultValue;
}

int DataManager::getConfigDataAsInt(const std::string& key, int defaultValue) const {
    const ConfigEntry* entry = getConfigData(key);
    return entry ? strutil::parseString<int>(entry->m_strValue) : defaultValue;
}

float DataManager::getConfigDataAsFloat(const std::string& key, float defaultValue) const {
    const ConfigEntry* entry = getConfigData(key);
    return entry ? strutil::parseString<float>(entry->m_strValue) : defaultValue;
}

std::vector<std::string> DataManager::getConfigDataAsStringArray(const std::string& key) const {
    std::vector<std::string> pieces;
    const ConfigEntry* entry = getConfigData(key);
    if (!entry || entry->m_strValue.empty()) return pieces;
    const std::string& value = entry->m_strValue;
    for (size_t start = 0;;) {
        size_t comma = value.find(',', start);
        pieces.push_back(strutil::trim(value.substr(start, comma - start)));
        if (comma == std::string::npos) return pieces;
        start = comma + 1;
    }
}

std::vector<int> DataManager::getConfigDataAsIntArray(const std::string& key) const {
    std::vector<int> numbers;
    for (const std::string& piece : getConfigDataAsStringArray(key))
        numbers.push_back(strutil::parseString<int>(piece));
    return numbers;
}

std::string DataManager::getConfigDataAsFilePath(const std::string& key) const {
    const ConfigEntry* entry = getConfigData(key);
    if (!entry || entry->m_strValueType != kFileType) return "";
    std::string url = fileUrlOf(*entry);
    return url.empty() ? "" : ZoGamePatcher::sharedInstance()->getPatchFilePath(url.c_str());
}

void DataManager::clearDatas() { m_mapConfigEntries.clear(); }

// ---- reminders ----------------------------------------------------------------------------

namespace {
struct Reminder {
    int seconds;             // after the first run
    const char* messageId;   // localized message
};
constexpr Reminder kReminders[] = {
    {172800, "localpush_2day_msg"},
    {259200, "localpush_3day_msg"},
    {604800, "localpush_7day_msg"},
    {1209600, "localpush_14day_msg"},
};
constexpr const char* kInstalledTimeKey = "installed_time";
constexpr const char* kReminderMinuteKey = "random_delta_min";
}   // namespace

void DataManager::registerLocalPush() {
    if (m_bLocalPushRegistered) return;
    m_bLocalPushRegistered = true;
    scheduleLocalPushes();
}

void DataManager::scheduleLocalPushes() {
    ZoGameProperty* store = ZoGameProperty::sharedInstance();
    ZoGameUtils* utils = ZoGameUtils::sharedInstance();
    double installedTime = store->getDouble(kInstalledTimeKey, -1);
    int minute = store->getInt(kReminderMinuteKey, -1);
    if (installedTime < 0) {
        installedTime = utils->timeFrom1970();
        store->setDouble(kInstalledTimeKey, installedTime);
    }
    if (minute < 0) {
        minute = 0;
        store->setInt(kReminderMinuteKey, minute);
    }
    std::string now = utils->getLocalTimeWithDelta(0);
    ZoGameLocalPush* pushes = ZoGameLocalPush::sharedInstance();
    pushes->removeAllLocalPushes();
    for (size_t i = 0; i < std::size(kReminders); ++i) {
        // The reminder's date, at 19:mm:00 local time.
        std::string fireTime = utils->convertTimeFrom1970Time(installedTime + kReminders[i].seconds).substr(0, 8) +
                               strutil::format("19%02d00", minute);
        if (!(now < fireTime)) continue;
        ZoGameLocalPushItem item;
        item.key = strutil::format("local_push_key_%zu", i);
        item.fireTime = fireTime;
        const char* message = VelaLocalizedString::sharedInstance()->getString(kReminders[i].messageId);
        item.message = message ? message : "";
        item.number = 1;
        pushes->addLocalPush(item);
    }
}
