// DataManager: the server-side configuration, as a key-value store that
// every reader asks with its own default.
//
// The host's patcher delivers the list configuration, one JSON text:
//   {"config": [{"k": "banner_item_1_img", "vt": "file", "v": "{\"url\": ..., \"size\": 12, \"checksum\": ...}"},
//               {"k": "review_count", "v": "3"}, ...]}
// Keys are stored lower-cased and trimmed; a key ending in "-" and a
// language code ("banner_item_1_img-ko") overrides the plain key while that
// language is current (the language of VelaUtil::getCurrentLanguageCode).
// Values are texts; the typed getters read them with strutil's number
// parsing. A value type "file" (exactly so) marks a downloadable file whose
// value is a file object (WebData); its local path comes from the patcher.
//
// The text comes from a server, so it is outside input: a text that does not
// parse, a "config" that is not an array, entries of the wrong kinds and
// keys no setting can have (empty, longer than 256 bytes, with control
// characters) are left out, and one diagnostic line under "DataManager" says
// what was wrong. Readers then see their defaults.
//
//   DataManager* data = DataManager::shareInstance();
//   data->parseData(ZoGamePatcher::sharedInstance()->getListConfig());
//   int count = data->getConfigDataAsInt("review_count", 5);
//
// Lifetime: a process-wide singleton made on first use, never destroyed.
// Records live until the next parseData or clearDatas.
// Threading: engine thread only; no locking.
#pragma once

#include <map>
#include <string>
#include <vector>

// One configuration value as it came, its key normalised.
struct ConfigEntry {
    std::string m_strValueType;   // "vt": "file" for a downloadable file; "" when absent or null
    std::string m_strKey;         // "k", lower-cased and trimmed
    std::string m_strValue;       // "v", always a text
};

class DataManager {
public:
    static DataManager* shareInstance();
    virtual ~DataManager();

    // Replaces the store's content with the text's entries; an empty text
    // changes nothing. A text that cannot be used leaves the store empty.
    void parseData(const std::string& listConfig);

    // Which files the patcher must download for this candidate list
    // configuration: a JSON array text (indented) of the chosen file objects,
    // one per setting in the current language, without repeated URLs, in
    // ascending URL order; "[]" when there are none. The characters stay
    // valid until the next call.
    const char* parseDataToBeUpdatedFile(const std::string& listConfig);

    // The record for the key in the current language, else the plain key's;
    // null when there is neither. Keys match without regard to case or
    // surrounding white space.
    const ConfigEntry* getConfigData(const std::string& key) const;

    std::string getConfigDataAsString(const std::string& key, const std::string& defaultValue) const;
    int getConfigDataAsInt(const std::string& key, int defaultValue) const;
    float getConfigDataAsFloat(const std::string& key, float defaultValue) const;
    // The value cut at every "," with each piece trimmed ("a , b" is {"a", "b"}; "a,,b" keeps an
    // empty middle piece); empty for a missing key or an empty value.
    std::vector<std::string> getConfigDataAsStringArray(const std::string& key) const;
    // The string array with each piece read as an int (0 for a piece that is not a number).
    std::vector<int> getConfigDataAsIntArray(const std::string& key) const;
    // The local path of the downloaded file of a "file" entry; "" for every other key.
    std::string getConfigDataAsFilePath(const std::string& key) const;

    void clearDatas();

    // ---- reminders ----------------------------------------------------------------------
    // The four evening reminders, 2, 3, 7 and 14 days after the first run, at
    // 19:mm:00 local time ("random_delta_min" is the minute, 0 when unset).
    // The first call of the process records the first run ("installed_time",
    // when unset) and rebuilds the host's schedule: every pending reminder is
    // removed and those still ahead of the local time now are added again.
    // Later calls do nothing.
    void registerLocalPush();
    // The rebuild itself, whether or not it ran before in this process.
    void scheduleLocalPushes();

protected:
    DataManager() = default;

private:
    std::map<std::string, ConfigEntry> m_mapConfigEntries;   // by stored key; empty at first
    std::string m_strUpdateFileAnswer;                       // the last update-file answer; "" at first
    bool m_bLocalPushRegistered = false;                     // registerLocalPush ran in this process
};
