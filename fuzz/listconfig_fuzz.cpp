// Feeds arbitrary bytes to the configuration store as a list configuration,
// both as the patcher's candidate (which files to fetch) and as the applied
// one, then reads it back: it must answer or fall back, never crash. The
// bytes' first byte picks the language, so the override paths run too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "configuration/DataManager.h"
#include "engine/base/Log.h"
#include "framework/VelaUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    VelaUtil::setCurrentLanguageCode(size > 0 && (data[0] & 1) ? "ko" : "en");

    DataManager* store = DataManager::shareInstance();
    store->parseDataToBeUpdatedFile(text);
    store->parseData(text);
    for (const char* key : {"banner_item_1_img", "a", "", "k", "review_count"}) {
        store->getConfigDataAsString(key, "");
        store->getConfigDataAsInt(key, 0);
        store->getConfigDataAsFloat(key, 0);
        store->getConfigDataAsIntArray(key);
        store->getConfigDataAsFilePath(key);
    }
    return 0;
}
