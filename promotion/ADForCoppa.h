// ADForCoppa: the house-ad banner, one of the maker's other apps at a time
// along the bottom of the screen.
//
// Five apps are built in (their keys, URL schemes and store ids below, in
// ADForCoppa.cpp); the layer shuffles them once when it is made and then
// shows the next one every 10 s while it is on the stage. A tap on the
// banner runs the app when it is installed, or opens its store page with
// install source "housead" and the key as detail. The configuration may
// override each app's "<key>_urlscheme", "<key>_appid" and "<key>_market".
//
// Pictures: "banner/640x100_<key>.png" in a portrait window (scaled to the
// window's width), "banner/936x120_<key>.png" in a landscape or square one
// (scaled to 15 % of its height); centred at the bottom. A key whose picture
// cannot be loaded is passed over; with none at all `create` answers null.
//
// Touches: a targeted delegate of priority 0 (before the scenes) that claims
// and swallows a touch starting on the banner, so nothing under the banner
// hears it; touches beside it pass on. A touch that slides off the banner is
// no tap any more, even if it comes back.
//
// The scenes add it through `addToScene` when `isAdShown`; outside the US
// region the host shows its own advertising instead ("showad").
//
// Threading: engine thread.
//
//   if (ADForCoppa::isAdShown()) ADForCoppa::addToScene(this);
#pragma once

#include <string>
#include <vector>

#include "bridge/ZoGameAppLaunch.h"
#include "engine/nodes/Layer.h"

namespace engine {
class Sprite;
class Texture2D;
}   // namespace engine

class ADForCoppa : public engine::Layer {
public:
    static constexpr float kRotationSeconds = 10.0f;
    static constexpr int kZOrder = 9999;
    static constexpr const char* kStringTag = "adforcoppa";

    static ADForCoppa* create();
    bool init() override;

    // The configuration's "show_ad" (default "true") is "true", ignoring case.
    static bool isAdShown();
    // With the stored "deviceregion" "us" (ignoring case): a banner tagged "adforcoppa" added to
    // the scene at z-order 9999, answered. Otherwise the host is asked to show its own ("showad")
    // and the answer is null.
    static ADForCoppa* addToScene(engine::Node* scene);

    // The key's app: market, URL scheme and store id from the configuration, the built-in table's
    // as defaults (a key not in the table, matched ignoring case, has empty ones; the market's
    // default is "googlemarket").
    static ZoGameAppLaunch::AppLaunchInfo makeAppLaunchInfo(const std::string& key);
    static bool isAppInstalled(const std::string& key);
    // Runs the key's app when it is installed, else opens its store page (from "housead").
    static void runOrInstallOtherApp(const std::string& key);

    // The rotation step: the next key's picture (a key without one is passed over).
    void showNextBanner(float dt);

    const std::vector<std::string>& getKeys() const { return m_vecKeys; }
    const std::string& getCurrentKey() const { return m_vecKeys[m_nIndex]; }
    engine::Sprite* getBanner() const { return m_pBanner; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    // Forgets the banner of the touch under way, so its end is no tap.
    void touchCanceled();

    void onEnter() override;
    void onExit() override;

private:
    void shuffleKeys();
    bool isPortrait() const;
    std::string bannerFile(const std::string& key) const;
    // The index, from `first` on (wrapping), of the first key whose picture loads, with that
    // picture; -1 and null when none does.
    int findShowableKey(int first, engine::Texture2D** texture) const;
    bool isTouchOnBanner(engine::Touch* touch) const;

    std::vector<std::string> m_vecKeys;       // the five keys in display order, shuffled at init
    int m_nIndex = 0;                         // index in m_vecKeys of the key shown
    engine::Sprite* m_pBanner = nullptr;      // child; null before init
    engine::Node* m_pTouchedNode = nullptr;   // the banner while a touch begun on it stays on it; not retained
};
