#include "shell/LocalUtil.h"

namespace {
std::string g_strAppCMSId;   // the content-management id given at launch
int g_iStoreType = 0;        // last derived store type; 0 until one is found
std::string g_strStoreName;  // last derived store name; empty until one is found

struct Store {
    const char* keyword;
    int type;
};
constexpr Store kStores[] = {{"appstore", 1}, {"google", 2}, {"amazon", 3}, {"xiaomi", 4}, {"baidu", 5}, {"qihoo360", 6}};

// Remembers the first store keyword the id contains.
void deriveStore() {
    // The table's order decides, not the position in the id: "google_appstore" gives type 1.
    // Without a match the function ends with both values untouched.
    for (const Store& store : kStores)
        if (g_strAppCMSId.find(store.keyword) != std::string::npos) {
            g_iStoreType = store.type;
            g_strStoreName = store.keyword;
            return;
        }
}
}  // namespace

void LocalUtil::setAppCMSId(const std::string& id) { g_strAppCMSId = id; }

const std::string& LocalUtil::getAppCMSId() { return g_strAppCMSId; }

int LocalUtil::getStoreType() {
    // Derived at each call, so an id set later takes effect without a separate refresh.
    deriveStore();
    return g_iStoreType;
}

const std::string& LocalUtil::getStoreName() {
    deriveStore();
    return g_strStoreName;
}
