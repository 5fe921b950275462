#include "promotion/ADForCoppa.h"

#include <algorithm>
#include <utility>

#include "bridge/HostClientProxy.h"
#include "bridge/ZoGameProperty.h"
#include "configuration/DataManager.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"
#include "promotion/GrownUpGate.h"

using namespace engine;

namespace {
constexpr const char* kLogTag = "ADForCoppa";

struct HouseAdApp {
    const char* key;
    const char* urlScheme;
    const char* appId;   // the store package id
};

// The maker's other apps: Kids Farm, Kids Piano, Kids Puzzle, Kids ABC and Kids Dino.
constexpr HouseAdApp kHouseAdApps[] = {
    {"kidsfarm", "kidsfarm://", "kr.example.farm"},       {"kidspiano", "kidspiano://", "kr.example.piano"},
    {"kidspuzzle", "kidspuzzle://", "kr.example.puzzle"}, {"kidsabc", "kidsabc://", "kr.example.abc"},
    {"kidsdino", "kidsdino://", "kr.example.dino"},
};
// Must name rows of kHouseAdApps: a key listed here without a row would still rotate, but its URL
// scheme and store id would be empty unless configured.
constexpr const char* kHouseAdKeys = "kidsfarm,kidspiano,kidspuzzle,kidsabc,kidsdino";
constexpr const char* kDefaultMarket = "googlemarket";

const HouseAdApp* findHouseAdApp(const std::string& key) {
    for (const HouseAdApp& app : kHouseAdApps)
        if (strutil::equalsIgnoreCase(key, app.key)) return &app;
    return nullptr;
}

// One Fisher-Yates pass over the whole list with the app's generator.
void shuffleOnce(std::vector<std::string>& keys) {
    for (int i = static_cast<int>(keys.size()) - 1; i > 0; --i) std::swap(keys[i], keys[VelaUtil::random_int(i + 1)]);
}
}   // namespace

ADForCoppa* ADForCoppa::create() { return createWith(&ADForCoppa::init); }

bool ADForCoppa::isAdShown() {
    return strutil::equalsIgnoreCase(DataManager::shareInstance()->getConfigDataAsString("show_ad", "true"), "true");
}

ADForCoppa* ADForCoppa::addToScene(Node* scene) {
    // An unset region reads as "" and so goes to the host as well.
    if (!strutil::equalsIgnoreCase(ZoGameProperty::sharedInstance()->getString("deviceregion", ""), "us")) {
        HostClientProxy::sharedInstance()->sendMessageToHost("showad", nullptr);
        return nullptr;
    }
    ADForCoppa* banner = create();
    if (!banner || !scene) return nullptr;
    banner->addStringTag(kStringTag);
    scene->addChild(banner, kZOrder);
    return banner;
}

ZoGameAppLaunch::AppLaunchInfo ADForCoppa::makeAppLaunchInfo(const std::string& key) {
    const HouseAdApp* app = findHouseAdApp(key);
    DataManager* config = DataManager::shareInstance();
    ZoGameAppLaunch::AppLaunchInfo info;
    info.market = config->getConfigDataAsString(key + "_market", kDefaultMarket);
    info.urlScheme = config->getConfigDataAsString(key + "_urlscheme", app ? app->urlScheme : "");
    info.appId = config->getConfigDataAsString(key + "_appid", app ? app->appId : "");
    return info;
}

bool ADForCoppa::isAppInstalled(const std::string& key) {
    ZoGameAppLaunch::AppLaunchInfo info = makeAppLaunchInfo(key);
    return ZoGameAppLaunch::sharedInstance()->isInstalled(info);
}

void ADForCoppa::runOrInstallOtherApp(const std::string& key) {
    ZoGameAppLaunch* launch = ZoGameAppLaunch::sharedInstance();
    ZoGameAppLaunch::AppLaunchInfo info = makeAppLaunchInfo(key);
    if (isAppInstalled(key)) {
        info.packageName = launch->getProperPkgName(info);
        launch->runApp(info);
        return;
    }
    info.installFrom = "housead";
    info.installDetail = key;
    launch->installApp(info);
}

bool ADForCoppa::init() {
    if (!Layer::init()) return false;
    m_vecKeys = strutil::split(kHouseAdKeys, ",");
    shuffleKeys();

    Texture2D* texture = nullptr;
    const int first = findShowableKey(0, &texture);
    if (first < 0) {
        ENGINE_LOGE(kLogTag, "no banner picture could be loaded (%s for the first key); no banner is shown",
                    bannerFile(m_vecKeys.front()).c_str());
        return false;
    }
    m_nIndex = first;
    m_pBanner = Sprite::createWithTexture(texture);
    if (!m_pBanner) return false;
    const Size window = Director::shared().getWinSize();
    const Size image = m_pBanner->getContentSize();
    // Portrait: the window's width, but no taller than the bottom tenth the scenes keep free for it
    // (on a 4:3 tablet the full width would reach over the pictures and buttons above it).
    const float scale = isPortrait() ? std::min(window.width / image.width, window.height / 10 / image.height)
                                     : window.height * 0.15f / image.height;
    m_pBanner->setAnchorPoint(Point(0, 0));
    addChild(m_pBanner);
    m_pBanner->setScale(scale);
    m_pBanner->setPosition(Point((window.width - image.width * scale) / 2, 0));

    // Ahead of the scenes (priority 1) and swallowing: a tap on the banner must not also reach what lies
    // under it, such as the draw panel's tools.
    setTouchPriority(0);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void ADForCoppa::shuffleKeys() {
    const int shuffles = VelaUtil::random_int(3) + 2 + 1;   // 3 to 5 passes, so each start has its own order
    for (int i = 0; i < shuffles; ++i) shuffleOnce(m_vecKeys);
}

bool ADForCoppa::isPortrait() const {
    const Size window = Director::shared().getWinSize();
    return window.width < window.height;
}

std::string ADForCoppa::bannerFile(const std::string& key) const {
    return strutil::format(isPortrait() ? "banner/640x100_%s.png" : "banner/936x120_%s.png", key.c_str());
}

// Tries each key at most once: with five keys and first = 3 the order is 3, 4, 0, 1, 2. The
// rotation passes the index after the current one, so the current key comes last and is shown
// again only if no other picture loads.
int ADForCoppa::findShowableKey(int first, Texture2D** texture) const {
    const int count = static_cast<int>(m_vecKeys.size());
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        const std::string file = bannerFile(m_vecKeys[index]);
        if ((*texture = TextureCache::shared().addImage(file))) return index;
        ENGINE_LOGW(kLogTag, "%s: banner picture not found; the key %s is passed over", file.c_str(),
                    m_vecKeys[index].c_str());
    }
    *texture = nullptr;
    return -1;
}

void ADForCoppa::showNextBanner(float dt) {
    // Also keeps the modulo below from dividing by zero.
    if (m_vecKeys.empty()) return;
    Texture2D* texture = nullptr;
    const int next = findShowableKey((m_nIndex + 1) % static_cast<int>(m_vecKeys.size()), &texture);
    if (next < 0) return;   // not even the current key's picture loads now: keep what is shown
    // Index and texture change together, and only after a picture has loaded; otherwise a tap
    // could launch an app other than the one shown.
    m_nIndex = next;
    m_pBanner->setTexture(texture);
}

void ADForCoppa::onEnter() {
    Layer::onEnter();
    schedule(schedule_selector(ADForCoppa::showNextBanner), kRotationSeconds);
}

void ADForCoppa::onExit() {
    unschedule(schedule_selector(ADForCoppa::showNextBanner));
    // A touch still down when the layer leaves the stage must not count as a tap after it returns.
    touchCanceled();
    Layer::onExit();   // removes the touch delegate
}

bool ADForCoppa::isTouchOnBanner(Touch* touch) const {
    // The point is converted to the banner's own space, so the sprite's scale and position are
    // accounted for.
    return m_pBanner && VelaUtil::isPositionInsideNode(m_pBanner, m_pBanner->convertToNodeSpace(touch->getLocation()));
}

bool ADForCoppa::touchBegan(Touch* touch) {
    if (!isTouchOnBanner(touch)) return false;
    m_pTouchedNode = m_pBanner;
    return true;
}

void ADForCoppa::touchMoved(Touch* touch) {
    if (m_pTouchedNode && !isTouchOnBanner(touch)) touchCanceled();
}

void ADForCoppa::touchEnded(Touch* touch) {
    if (!m_pTouchedNode) return;
    touchCanceled();
    if (!isTouchOnBanner(touch)) return;
    const std::string key = getCurrentKey();
    ENGINE_LOGD(kLogTag, "ADCP TOUCH :: %s", key.c_str());
    GrownUpGate::thenLeave("housead", [key] { runOrInstallOtherApp(key); });
}

void ADForCoppa::touchCancelled(Touch* touch) { touchCanceled(); }

// The shared reset behind leaving the banner, ending, cancelling and onExit; touchCancelled above
// is the delegate's call-back.
void ADForCoppa::touchCanceled() { m_pTouchedNode = nullptr; }
