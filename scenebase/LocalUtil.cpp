#include "scenebase/LocalUtil.h"

#include <json/json.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/HostClientProxy.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "framework/VelaScene.h"
#include "framework/VelaTransitions.h"

namespace {
std::string g_strAppCMSId;    // the content-management id given at launch
int g_iStoreType = 0;         // last derived store type; 0 until one is found
std::string g_strStoreName;   // last derived store name; empty until one is found

struct Store {
    const char* keyword;
    int type;
};
constexpr Store kStores[] = {{"appstore", 1}, {"google", 2}, {"amazon", 3},
                             {"xiaomi", 4},   {"baidu", 5},  {"qihoo360", 6}};

// Remembers the first store keyword the id contains.
void deriveStore() {
    for (const Store& store : kStores)
        if (g_strAppCMSId.find(store.keyword) != std::string::npos) {
            g_iStoreType = store.type;
            g_strStoreName = store.keyword;
            return;
        }
}
}   // namespace

void LocalUtil::setAppCMSId(const std::string& id) { g_strAppCMSId = id; }

const std::string& LocalUtil::getAppCMSId() { return g_strAppCMSId; }

int LocalUtil::getStoreType() {
    deriveStore();
    return g_iStoreType;
}

const std::string& LocalUtil::getStoreName() {
    deriveStore();
    return g_strStoreName;
}

void LocalUtil::showToast(const std::string& text, float) {
    HostClientProxy::sharedInstance()->sendMessageToHost("toast", text.c_str());
}

void LocalUtil::tellScreenLayout(const std::string& layoutFile) {
    HostClientProxy::sharedInstance()->sendMessageToHost("screen_layout", layoutFile.c_str());
}

bool LocalUtil::parseJson(const std::string& path, Json::Value& value) {
    std::vector<uint8_t> bytes;
    if (!engine::FileUtils::shared().getFileData(path, bytes) || bytes.empty()) {
        ENGINE_LOGD("LocalUtil", "%s: the JSON file cannot be read or is empty", path.c_str());
        return false;
    }
    std::string errors;
    if (engine::parseJsonText(std::string(bytes.begin(), bytes.end()), value, errors)) return true;
    ENGINE_LOGD("LocalUtil", "%s: not JSON (%s)", path.c_str(), errors.c_str());
    return false;
}

void LocalUtil::replaceScene(engine::Scene* scene) {
    engine::Director& director = engine::Director::shared();
    if (auto* running = dynamic_cast<VelaScene*>(director.getRunningScene())) {
        running->setTouchEnabled(false);
        running->setKeypadEnabled(false);
    }
    director.replaceScene(scene);
}

void LocalUtil::replaceSceneByDefaultTransition(float duration, engine::Scene* scene) {
    replaceScene(VelaTransitionCrossFade::create(duration, scene));
}
