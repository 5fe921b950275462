// The house-ad banner: its size in both orientations, the rotation on the
// stepped clock (read back as pixels), taps that run or install the app
// through the desktop host, and the configuration's overrides.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "PromotionStage.h"
#include "bridge/ZoGameProperty.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "framework/VelaUtil.h"
#include "promotion/ADForCoppa.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;
using bridgetest::Lines;
using bridgetest::recordedCalls;

namespace {
const std::map<std::string, Color4B> kKeyColours = {
    {"kidsfarm", {255, 0, 0, 255}},  {"kidspiano", {0, 255, 0, 255}},  {"kidspuzzle", {0, 0, 255, 255}},
    {"kidsabc", {255, 255, 0, 255}}, {"kidsdino", {255, 0, 255, 255}},
};

// Hears what reaches the scene's handlers below the banner.
struct TouchWitness : TouchDelegate {
    int began = 0;
    int ended = 0;
    bool touchBegan(Touch*) override { return ++began, true; }
    void touchEnded(Touch*) override { ++ended; }
};

class HouseAdBanner : public promotiontest::PromotionStage {
protected:
    // Both pictures of every key (or of the keys given), each key in its own colour.
    void writeBanners(const std::vector<std::string>& keys = {"kidsfarm", "kidspiano", "kidspuzzle", "kidsabc",
                                                              "kidsdino"}) {
        for (const std::string& key : keys) {
            writePicture("banner/640x100_" + key + ".png", 640, 100, kKeyColours.at(key));
            writePicture("banner/936x120_" + key + ".png", 936, 120, kKeyColours.at(key));
        }
    }
    // A banner on a running scene.
    ADForCoppa* showBanner() {
        Scene* scene = Scene::create();
        ADForCoppa* banner = ADForCoppa::create();
        EXPECT_NE(banner, nullptr);
        if (!banner) return nullptr;
        scene->addChild(banner);
        runScene(scene);
        return banner;
    }
    static void rotateTo(ADForCoppa* banner, const std::string& key) {
        for (int i = 0; i < 5 && banner->getCurrentKey() != key; ++i) banner->showNextBanner(0);
        ASSERT_EQ(banner->getCurrentKey(), key);
    }
    // The colour along the bottom of the 64 x 64 window.
    static Color4B bottomColour() { return testsupport::pixelAt(frame(), 32, 62); }
};
}   // namespace

TEST_F(HouseAdBanner, EachOrientationTakesItsPictureAndSitsCentredAtTheBottom) {
    writeBanners();
    struct Case {
        Size window;
        const char* picture;
        float scale;
        Size shown;
    };
    const Case cases[] = {
        {{1280, 720}, "banner/936x120_%s.png", 0.9f, {842.4f, 108}},     // 15 % of the height
        {{720, 1280}, "banner/640x100_%s.png", 1.125f, {720, 112.5f}},   // the full width
        {{768, 1024}, "banner/640x100_%s.png", 1.024f, {655.36f, 102.4f}},   // a 4:3 tablet: the bottom tenth
        {{800, 800}, "banner/936x120_%s.png", 1.0f, {936, 120}},         // a square window counts as landscape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture + std::to_string(int(c.window.width)));
        setWindowSize(c.window.width, c.window.height);
        ADForCoppa* banner = ADForCoppa::create();
        ASSERT_NE(banner, nullptr);
        Sprite* sprite = banner->getBanner();
        char picture[64];
        snprintf(picture, sizeof picture, c.picture, banner->getCurrentKey().c_str());
        EXPECT_EQ(sprite->getTexture(), TextureCache::shared().addImage(picture));
        EXPECT_FLOAT_EQ(sprite->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(sprite->getScaleY(), c.scale);
        Rect box = sprite->boundingBox();
        EXPECT_NEAR(box.size.width, c.shown.width, 0.01f);
        EXPECT_NEAR(box.size.height, c.shown.height, 0.01f);
        EXPECT_NEAR(box.origin.x, (c.window.width - c.shown.width) / 2, 0.01f);
        EXPECT_FLOAT_EQ(box.origin.y, 0);
    }
}

TEST_F(HouseAdBanner, EveryTenSecondsTheNextAppShowsAndAfterFiveTheFirstAgain) {
    writeBanners();
    ADForCoppa* banner = showBanner();
    ASSERT_NE(banner, nullptr);
    const std::vector<std::string> keys = banner->getKeys();
    EXPECT_EQ(bottomColour(), kKeyColours.at(keys[0]));
    EXPECT_NE(testsupport::pixelAt(frame(), 32, 20), kKeyColours.at(keys[0])) << "the banner is only along the bottom";
    for (int rotation = 1; rotation <= 5; ++rotation) {
        SCOPED_TRACE(rotation);
        // Nineteen steps of 0.5 s end at 9.5 s, and one more makes ten. Half a second is exact in
        // binary, so rounding cannot move the change by a step. After the fifth change 5 % 5 = 0
        // names the first key again.
        step(0.5f, 19);
        EXPECT_EQ(bottomColour(), kKeyColours.at(keys[(rotation - 1) % 5])) << "9.5 s: not yet";
        step(0.5f);
        EXPECT_EQ(bottomColour(), kKeyColours.at(keys[rotation % 5]));
    }
    EXPECT_EQ(banner->getCurrentKey(), keys[0]);

    banner->retain();   // off the stage (kept for later, so not cleaned up): no rotation, no touches
    // The retain has to come first, because the scene's reference goes with the removal and the
    // banner is still read below. Twenty steps are a whole rotation period, so a timer still
    // running would change the key.
    banner->removeFromParentAndCleanup(false);
    step(0.5f, 20);
    EXPECT_EQ(banner->getCurrentKey(), keys[0]);
    EXPECT_FALSE(Director::shared().getTouchDispatcher().hasDelegate(banner));
    banner->release();
}

TEST_F(HouseAdBanner, TheShuffleMakesAnOrderOfTheFiveKeysThatDiffersByTheGenerator) {
    writeBanners();
    auto orderFrom = [](uint32_t seed) {
        uint32_t state[32];
        // One number fills the whole generator state, so the same seed repeats the same order. The
        // unsigned product wraps modulo 2^32: word 0 is 2654435761 for seed 1 and 1013904226 for
        // seed 2.
        for (uint32_t i = 0; i < 32; ++i) state[i] = seed * 2654435761u + i * 40503u;
        VelaUtil::setRandomState(state, 0);
        ADForCoppa* banner = ADForCoppa::create();
        return banner ? banner->getKeys() : std::vector<std::string>{};
    };
    std::vector<std::string> first = orderFrom(1), again = orderFrom(1), other = orderFrom(2);
    VelaUtil::forgetRandomSeed();
    std::vector<std::string> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"kidsabc", "kidsdino", "kidsfarm", "kidspiano", "kidspuzzle"}));
    EXPECT_EQ(first, again);
    // Five keys have only 120 orders, so two seeds can meet in one; a changed shuffle may need
    // another pair of seeds here.
    EXPECT_NE(first, other);
}

TEST_F(HouseAdBanner, ATapRunsAnInstalledAppAndOpensTheStorePageOfAnother) {
    // Only kidspiano's URL scheme is listed as an app on the desktop host, so its tap takes the
    // run path, while kidsdino, which is not listed, goes to the store.
    writeSettings(R"({"apps": [{"urlScheme": "kidspiano://", "packageName": "kr.example.piano.global"}]})");
    start();
    writeBanners();
    ADForCoppa* banner = showBanner();
    ASSERT_NE(banner, nullptr);
    testsupport::LogCapture log;

    rotateTo(banner, "kidspiano");
    touchDown(32, 60);
    touchUp(32, 61);
    rotateTo(banner, "kidsdino");
    // The finger slides 40 pixels along the banner and still makes a tap, because both ends lie on
    // it.
    touchDown(10, 60);
    touchUp(50, 62);

    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.runApp"),
              (Lines{R"(ZoGameAppLaunch.runApp("kr.example.piano.global", "kidspiano://"))"}));
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.installApp"),
              (Lines{R"(ZoGameAppLaunch.installApp("googlemarket", "kr.example.dino", "housead", "kidsdino"))"}));
    EXPECT_TRUE(log.contains("ADCP TOUCH :: kidspiano")) << log.text();
    EXPECT_TRUE(log.contains("ADCP TOUCH :: kidsdino")) << log.text();
}

TEST_F(HouseAdBanner, OnlyATouchThatStaysOnTheBannerIsATapAndTheBannerSwallowsTheTouchesOnIt) {
    writeBanners();
    ADForCoppa* banner = showBanner();
    ASSERT_NE(banner, nullptr);
    TouchWitness below;
    TouchDispatcher& dispatcher = Director::shared().getTouchDispatcher();
    dispatcher.addTargetedDelegate(&below, 5, true);

    touchDown(32, 60);   // on the banner, off it, back on
    touchMove(32, 20);
    touchMove(32, 60);
    touchUp(32, 60);
    touchDown(32, 20);   // above the banner
    touchUp(32, 60);
    dispatcher.removeDelegate(&below);

    EXPECT_EQ(recordedCalls("ZoGameAppLaunch."), Lines{});
    EXPECT_EQ(below.began, 1) << "only the touch beside the banner reaches the scene";
    EXPECT_EQ(below.ended, 1);
}

TEST_F(HouseAdBanner, AKeyWithoutAPictureIsPassedOverAndWithNoneThereIsNoBanner) {
    {
        testsupport::LogCapture log;
        EXPECT_EQ(ADForCoppa::create(), nullptr);
        EXPECT_TRUE(log.contains("banner/936x120_")) << log.text();
    }
    writeBanners({"kidsfarm", "kidsabc"});
    ADForCoppa* banner = ADForCoppa::create();
    ASSERT_NE(banner, nullptr);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i, banner->showNextBanner(ADForCoppa::kRotationSeconds))
        shown.push_back(banner->getCurrentKey());
    for (const std::string& key : shown) EXPECT_TRUE(key == "kidsfarm" || key == "kidsabc") << key;
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[0], shown[2]);
    EXPECT_EQ(banner->getBanner()->getTexture(),
              TextureCache::shared().addImage("banner/936x120_" + banner->getCurrentKey() + ".png"));
}

TEST_F(HouseAdBanner, TheConfigurationOverridesTheBuiltInAppsAndUnknownKeysHaveNone) {
    configure(
        {{"kidsdino_urlscheme", "dinoworld://"}, {"KidsAbc_Market", "amazon"}, {"kidsabc_appid", "kr.example.abc2"}});
    struct Case {
        const char* key;
        const char* market;
        const char* urlScheme;
        const char* appId;
    };
    const Case cases[] = {
        {"kidsfarm", "googlemarket", "kidsfarm://", "kr.example.farm"},
        {"KIDSFARM", "googlemarket", "kidsfarm://", "kr.example.farm"},
        {"kidsdino", "googlemarket", "dinoworld://", "kr.example.dino"},
        {"kidsabc", "amazon", "kidsabc://", "kr.example.abc2"},
        {"kidszoo", "googlemarket", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ZoGameAppLaunch::AppLaunchInfo info = ADForCoppa::makeAppLaunchInfo(c.key);
        EXPECT_EQ(info.market, c.market);
        EXPECT_EQ(info.urlScheme, c.urlScheme);
        EXPECT_EQ(info.appId, c.appId);
        EXPECT_EQ(info.packageName + info.installFrom + info.installDetail, "");
    }
}

TEST_F(HouseAdBanner, TheUSRegionGetsTheBannerOtherRegionsAskTheHostAndShowAdSwitchesBoth) {
    writeBanners();
    EXPECT_TRUE(ADForCoppa::isAdShown()) << "on when the configuration says nothing";
    configure({{"show_ad", "TRUE"}});
    EXPECT_TRUE(ADForCoppa::isAdShown());
    configure({{"show_ad", "false"}});
    EXPECT_FALSE(ADForCoppa::isAdShown());

    Scene* scene = Scene::create();
    ZoGameProperty::sharedInstance()->setString("deviceregion", "Us");
    ADForCoppa* banner = ADForCoppa::addToScene(scene);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getParent(), scene);
    EXPECT_EQ(banner->getZOrder(), 9999);
    EXPECT_TRUE(banner->hasStringTag("adforcoppa"));

    ZoGameProperty::sharedInstance()->setString("deviceregion", "kr");
    EXPECT_EQ(ADForCoppa::addToScene(scene), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // Exactly one message is expected, so the call for the US region must have sent none.
    EXPECT_EQ(recordedCalls("HostClientProxy."), (Lines{R"(HostClientProxy.onMessageFromClient("showad", null))"}));
}
