// The more-apps scene over a small catalogue, through the desktop host in a
// real JVM and drawn headless: the page's geometry, the banner fading while
// the page scrolls and the strip sticking, the endless icon strip, taps
// through the gate by policy with their log events, closing, and the image
// views that hold a texture only while on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "JvmTestSupport.h"
#include "configuration/DataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Image.h"
#include "engine/runtime/Director.h"
#include "framework/VelaCommand.h"
#include "framework/VelaUtil.h"
#include "promotion/moreapps/MoreAppsMgr.h"
#include "promotion/moreapps/MoreAppsScene.h"
#include "promotion/moreapps/ThumbIconScrollView.h"
#include "promotion/moreapps/UrlImageView.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using bridgetest::Lines;
using bridgetest::recordedCalls;
using namespace engine;
using namespace KansoMoreApps;

namespace {
constexpr float kFrame = 1.0f / 60;

// Five apps (farm is installed), three of them in the strip, farm on the top banner.
std::string catalogue(const std::string& policy) {
    std::string images, links;
    for (const char* id : {"farm", "zoo", "abc", "dino", "piano"}) {
        const std::string key = std::string("kids") + id;
        images += std::string(images.empty() ? "" : ",") + R"({"id": ")" + id + R"(",
            "img_banner": {"url": "reskansomoreapps/apps/)" +
                  key + R"(_banner.png", "color": [255, 0, 0]},
            "img_icon": {"url": "reskansomoreapps/apps/)" +
                  key + R"(_icon.png"},
            "img_text": {"url": "reskansomoreapps/apps/)" +
                  key + R"(_text.png"},
            "img_topbanner": {"url": "reskansomoreapps/apps/)" +
                  key + R"(_topbanner.png"}})";
        links += std::string(links.empty() ? "" : ",") + R"({"id": ")" + id + R"(", "urlscheme": ")" + key +
                 R"(://", "store_id": "kr.example.)" + id + R"("})";
    }
    return R"({"imgs": [)" + images + R"(], "linkinfo": [)" + links + R"(],
               "mainlist": {"top_banner_ids": ["farm"], "thumb_icon_ids": ["farm", "zoo", "abc"],
                            "app_ids": ["farm", "zoo", "abc", "dino", "piano"]},
               "config": [{"k": "kidslock_type", "v": ")" +
           policy + R"("}]})";
}

// Only records the text of each close and leaves the scene where it is, so a test can see that the
// scene does not remove itself.
struct Closer : MoreAppsScene::Delegate {
    void onMoreAppsSceneClose(const std::string& text) override { heard.push_back(text); }
    Lines heard;
};

class MoreAppsSceneTest : public bridgetest::HostFixture {
protected:
    void SetUp() override {
        REQUIRE_GL();
        HostFixture::SetUp();
        writeSettings(R"({"apps": [{"urlScheme": "kidsfarm://", "packageName": "kr.example.farm"}]})");
        start();
        m_savedPaths = FileUtils::shared().getSearchPaths();
        FileUtils::shared().setSearchPaths({CONTENT_PACK_DIR});
        MoreAppsMgr::EnvVar env;
        env.myId = "colouringbook";
        env.market = "googlemarket";
        m_pMgr->init(env);
        Director::shared().setDesignResolutionSize(0, 0, ResolutionPolicy::None);
        Director::shared().runWithScene(Scene::create());
        step(1);
        // The catalogue's own policy decides here: the app's asks no grown-up of its own.
        DataManager::shareInstance()->parseData(R"({"config": [{"k": "grownup_gate", "v": "never"}]})");
    }
    void TearDown() override {
        Director::shared().end();
        Director::shared().mainLoop(kFrame);
        AutoreleasePool::shared().drain();
        DataManager::shareInstance()->clearDatas();
        m_pMgr->clearData();
        FileUtils::shared().setSearchPaths(m_savedPaths);
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::shared().mainLoop(kFrame);
    }
    // Frames until the condition holds: an asynchronous texture load takes real time, more
    // of it on a busy machine. Gives up after five seconds.
    template <typename Condition>
    static bool stepUntil(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    MoreAppsScene* open(const std::string& policy) {
        EXPECT_TRUE(m_pMgr->parseData(m_folder.write("catalogue.json", catalogue(policy))));
        MoreAppsScene* scene = MoreAppsScene::create(&m_closer);
        Director::shared().getRunningScene()->addChild(scene, 100);
        step(2);
        return scene;
    }
    static Node* tagged(Node* scene, const std::string& tag) {
        Node* node = VelaUtil::findFirstChildByTag(scene, tag, true);
        EXPECT_NE(node, nullptr) << tag;
        return node;
    }
    // The click the node carries, as the scene's touch routing hands it over.
    static void tap(MoreAppsScene* scene, const std::string& tag) {
        Node* node = tagged(scene, tag);
        auto* command = dynamic_cast<VelaCommand*>(node->getUserObject("#onClick"));
        ASSERT_NE(command, nullptr) << tag;
        scene->onClickEvent(node, command, nullptr);
    }
    static MoreAppsKidsLock* shownGate() {
        for (Node* child : Director::shared().getRunningScene()->getChildren())
            if (auto* gate = dynamic_cast<MoreAppsKidsLock*>(child)) return gate;
        return nullptr;
    }
    void passGate() {
        MoreAppsKidsLock* gate = shownGate();
        ASSERT_NE(gate, nullptr);
        std::vector<MenuItem*> items;
        VelaUtil::findAllChildsByClass(gate->getLayoutRoot(), items);
        for (int i = 0; i < 3; ++i)
            for (MenuItem* item : items)
                if (item->getTag() == gate->getAnswerDigit(i)) {
                    item->activate();
                    break;
                }
        step(30);
    }
    // The events sent, with the "lock" of the run and install events.
    static Lines events() {
        Lines lines;
        Lines calls = recordedCalls("ZoGameWebLog.");
        std::string lock;
        for (const std::string& call : calls) {
            if (call.rfind("ZoGameWebLog.addLogArgs(\"lock\", ", 0) == 0) lock = call.substr(33, call.size() - 35);
            if (call.rfind("ZoGameWebLog.sendLog(\"", 0) != 0) continue;
            std::string event = call.substr(22, call.size() - 24);
            if (event == "ccma_run_app" || event == "ccma_go_install_app") event += ":" + lock;
            if (event != "ccma_scene_enter") lines.push_back(event);
        }
        return lines;
    }

    MoreAppsMgr* m_pMgr = MoreAppsMgr::sharedInstance();
    std::vector<std::string> m_savedPaths;
    Closer m_closer;
};
}   // namespace

TEST_F(MoreAppsSceneTest, FiveAppsMakeThreeRowsOfPanelsInTwoColumnsBelowTheBannerAndStrip) {
    MoreAppsScene* scene = open("none");
    const float height = scene->getContentHeight();
    EXPECT_EQ(height, 375 * 3 + 697);
    const float centre = 768 / 2;   // the 64 x 64 surface is 768 design units wide at 768 high
    struct Place {
        const char* id;
        Point anchor;
        Point position;
    } places[] = {
        {"farm", Point(1, 1), Point(centre - 18, height - 460)},
        {"zoo", Point(0, 1), Point(centre + 18, height - 460)},
        {"abc", Point(1, 1), Point(centre - 18, height - 835)},
        {"dino", Point(0, 1), Point(centre + 18, height - 835)},
        {"piano", Point(1, 1), Point(centre - 18, height - 1210)},
    };
    for (const Place& p : places) {
        Node* panel = tagged(scene, std::string("moreapps_panel_") + p.id);
        EXPECT_EQ(panel->getAnchorPoint(), p.anchor) << p.id;
        EXPECT_EQ(panel->getPosition(), p.position) << p.id;
    }
    EXPECT_EQ(scene->getTopBanner()->getPosition(), Point(centre, height));
    EXPECT_EQ(scene->getIconStrip()->getPosition(), Point(centre, height - 250));
    EXPECT_EQ(scene->getScrollView()->getContentOffset(), scene->getScrollView()->minContainerOffset())
        << "the top shows";
}

// On a portrait window the page keeps its landscape layout, fitted to the width: nothing of
// the strip, the panels or the buttons lies beside the screen, and the banner meets its top.
TEST_F(MoreAppsSceneTest, APortraitWindowFitsThePageToItsWidthWithTheBannerAtTheTop) {
    Director& director = Director::shared();
    director.setFrameSize(Size(54, 96));
    director.setProjection2D();
    MoreAppsScene* scene = open("none");
    const Size window = director.getWinSize();
    auto worldSpan = [](Node* node) {
        return std::pair{node->convertToWorldSpace(Point(0, 0)),
                         node->convertToWorldSpace(Point(node->getContentSize().width, node->getContentSize().height))};
    };
    std::vector<std::string> tags{"moreapps_close", "moreapps_topbanner"};
    for (const char* id : {"farm", "zoo", "abc", "dino", "piano"}) tags.push_back(std::string("moreapps_panel_") + id);
    for (const std::string& tag : tags) {
        auto [low, high] = worldSpan(tagged(scene, tag));
        if (tag == "moreapps_topbanner") {
            EXPECT_NEAR(high.y, window.height, 0.01f) << "the banner's top edge is the screen's";
            continue;   // the banner is wider than the page and runs off both sides
        }
        EXPECT_GE(low.x, 0) << tag;
        EXPECT_LE(high.x, window.width + 0.01f) << tag;
    }
    auto [low, high] = worldSpan(scene->getIconStrip());
    EXPECT_GE(low.x, 0);
    EXPECT_LE(high.x, window.width);
    EXPECT_NEAR(high.x - low.x, 1024 * window.width / MoreAppsScene::kPortraitPageWidth, 0.01f);
    director.setFrameSize(Size(testsupport::kSurfaceWidth, testsupport::kSurfaceHeight));
    director.setProjection2D();
}

TEST_F(MoreAppsSceneTest, ScrollingFadesTheBannerAndBadgeThenPinsTheStripToTheTop) {
    MoreAppsScene* scene = open("none");
    VelaScrollView* page = scene->getScrollView();
    const float height = scene->getContentHeight();
    // Half of the 250 units between the page's top and the strip. The banner is at half opacity,
    // 127.5 cut to 127, while the badge fades faster and is already down to an eighth, 31.875 cut
    // to 31. The strip has not reached the top yet and keeps its place.
    page->setContentOffset(page->minContainerOffset() + Point(0, 125), false);
    EXPECT_EQ(scene->getTopBanner()->getOpacity(), 127);
    EXPECT_EQ(scene->getTopGoBadge()->getOpacity(), 31);
    EXPECT_EQ(scene->getIconStrip()->getPositionY(), height - 250);
    // Past 250 the strip would leave the screen. Its height on the page now drops by as much as
    // the page rises, so at 400 it stands at height - 400, which is the top edge of the screen.
    page->setContentOffset(page->minContainerOffset() + Point(0, 400), false);
    EXPECT_FALSE(scene->getTopBanner()->isVisible());
    EXPECT_FALSE(scene->getTopGoBadge()->isVisible());
    EXPECT_EQ(scene->getIconStrip()->getPositionY(), height - 400) << "it moves up with the page no more";
    // The fade must work backwards too, with both visibility and opacity restored.
    page->setContentOffset(page->minContainerOffset(), false);
    EXPECT_TRUE(scene->getTopBanner()->isVisible());
    EXPECT_EQ(scene->getTopBanner()->getOpacity(), 255);
}

// The pack's art fits the places the page gives it: each mask covers the whole image view
// it shapes, and the strip's end caps stand as high as the strip and narrow beside it.
TEST_F(MoreAppsSceneTest, ThePacksMasksCoverTheirViewsAndTheStripsEndCapsAreNarrow) {
    MoreAppsScene* scene = open("none");
    auto shownSize = [](Node* node) {
        return Size(node->getContentSize().width * node->getScaleX(),
                    node->getContentSize().height * node->getScaleY());
    };
    Node* panel = tagged(scene, "moreapps_panel_farm");
    int clips = 0;
    for (Node* piece : panel->getChildren()) {
        if (piece->getChildrenCount() != 2 || !dynamic_cast<UrlImageView*>(piece->getChildren()[1]))
            continue;   // not a clip
        ++clips;
        const Size mask = shownSize(piece->getChildren()[0]);
        const Size view = piece->getChildren()[1]->getContentSize();
        EXPECT_EQ(mask.width, view.width);
        EXPECT_EQ(mask.height, view.height);
    }
    EXPECT_EQ(clips, 2) << "the banner and the icon";

    int caps = 0;
    for (Node* child : scene->getIconStrip()->getChildren()) {
        auto* cap = dynamic_cast<Sprite*>(child);
        if (!cap || !cap->hasStringTag("#touchable#")) continue;
        ++caps;
        EXPECT_EQ(shownSize(cap).height, ThumbIconScrollView::kHeight);
        EXPECT_LE(shownSize(cap).width, 40);
    }
    EXPECT_EQ(caps, 2);
}

TEST_F(MoreAppsSceneTest, TheStripShowsItsIconsInSlotsFromTheLeftAndRepeatsThemWithoutEnd) {
    MoreAppsScene* scene = open("none");
    ThumbIconScrollView* strip = scene->getIconStrip();
    // The icons by slot, left to right, as they stand in the visible window.
    auto order = [&] {
        std::vector<std::pair<float, std::string>> slots;
        for (const char* id : {"farm", "zoo", "abc"}) {
            Node* clip = tagged(strip, std::string("moreapps_icon_") + id)->getParent();
            slots.push_back({clip->getPositionX() + strip->getScrollView()->getContentOffset().x, id});
        }
        std::sort(slots.begin(), slots.end());
        Lines ids;
        for (const auto& [x, id] : slots) ids.push_back(id);
        EXPECT_GE(slots.front().first, -ThumbIconScrollView::kSlotWidth)
            << "the first slot is at the window's left edge";
        EXPECT_LT(slots.front().first, 1) << "the first slot is at the window's left edge";
        return ids;
    };
    EXPECT_EQ(order(), (Lines{"farm", "zoo", "abc"}));
    VelaScrollView* view = strip->getScrollView();
    const float slot = ThumbIconScrollView::kSlotWidth;
    view->setContentOffset(view->getContentOffset() + Point(slot, 0), false);
    EXPECT_EQ(order(), (Lines{"abc", "farm", "zoo"})) << "dragged right by a slot: the last icon comes first";
    view->setContentOffset(view->getContentOffset() + Point(-slot * 3002, 0), false);
    EXPECT_EQ(order(), (Lines{"zoo", "abc", "farm"})) << "3002 slots to the left";
}

// Each policy, with the taps in order: farm is installed, zoo is not.
TEST_F(MoreAppsSceneTest, TapsGoThroughTheGateAsThePolicySays) {
    struct Case {
        const char* policy;
        std::vector<std::pair<const char*, bool>> taps;   // the tag, and whether the gate is passed after it
        Lines expected;
    } cases[] = {
        {"none",
         {{"moreapps_panel_farm", false}, {"moreapps_icon_zoo", false}},
         {"ccma_click_link", "ccma_run_app:none", "ccma_click_link", "ccma_go_install_app:none"}},
        {"EveryTime",
         {{"moreapps_panel_zoo", true}, {"moreapps_panel_zoo", false}},
         {"ccma_click_link", "ccma_show_lock", "ccma_lock_result", "ccma_go_install_app:from_lock", "ccma_click_link",
          "ccma_show_lock"}},
        {"once_per_scene",
         {{"moreapps_topbanner", true}, {"moreapps_panel_zoo", false}},
         {"ccma_click_link", "ccma_show_lock", "ccma_lock_result", "ccma_run_app:from_lock", "ccma_click_link",
          "ccma_go_install_app:pass"}},
        {"install_only",
         {{"moreapps_panel_farm", false}, {"moreapps_panel_zoo", false}},
         {"ccma_click_link", "ccma_run_app:none", "ccma_click_link", "ccma_show_lock"}},
    };
    for (const Case& c : cases) {
        start();   // a fresh record
        MoreAppsScene* scene = open(c.policy);
        for (const auto& [tag, pass] : c.taps) {
            tap(scene, tag);
            if (pass) passGate();
        }
        EXPECT_EQ(events(), c.expected) << c.policy;
        if (MoreAppsKidsLock* gate = shownGate()) gate->closePopup();
        scene->removeFromParent();
        step(1);
    }
    start();
    MoreAppsScene* again = open("once_per_scene");
    tap(again, "moreapps_panel_zoo");
    EXPECT_EQ(events(), (Lines{"ccma_click_link", "ccma_show_lock"})) << "a new scene asks again";
}

TEST_F(MoreAppsSceneTest, AFailedGateOnlyLogsAndALinkWithoutPlaceLogsUnknown) {
    MoreAppsScene* scene = open("everytime");
    tap(scene, "moreapps_panel_zoo");
    shownGate()->keyBackClicked();
    EXPECT_EQ(events(), (Lines{"ccma_click_link", "ccma_show_lock", "ccma_lock_result"}));
    EXPECT_EQ(recordedCalls("ZoGameWebLog.addLogArgs(\"result\""),
              (Lines{R"(ZoGameWebLog.addLogArgs("result", "cancel"))"}));
    EXPECT_TRUE(recordedCalls("ZoGameAppLaunch.installApp").empty());

    start();
    std::vector<std::string> errors;
    VelaCommandSet* set = VelaCommandSet::createFromVelaCommandText("@link(farm)", &errors, nullptr);
    scene->onClickEvent(scene, set->getCommands().front(), nullptr);
    EXPECT_EQ(recordedCalls("ZoGameWebLog.addLogArgs(\"by\""),
              (Lines{R"(ZoGameWebLog.addLogArgs("by", "unknown"))", R"(ZoGameWebLog.addLogArgs("by", "unknown"))"}))
        << "the click and the gate it shows";
    set = VelaCommandSet::createFromVelaCommandText("@link(nobody,apppanel)", &errors, nullptr);
    scene->onClickEvent(scene, set->getCommands().front(), nullptr);
    EXPECT_EQ(recordedCalls("ZoGameWebLog.sendLog").size(), 2u) << "an id without a link only clicks";
}

// Both ways out end in the same delegate call with an empty text and differ only in the "by"
// argument that is logged.
TEST_F(MoreAppsSceneTest, TheCloseButtonAndTheBackKeyTellTheDelegateWhoRemovesTheScene) {
    MoreAppsScene* scene = open("none");
    tap(scene, "moreapps_close");
    scene->keyBackClicked();
    EXPECT_EQ(m_closer.heard, (Lines{"", ""}));
    EXPECT_EQ(recordedCalls("ZoGameWebLog.addLogArgs(\"by\""),
              (Lines{R"(ZoGameWebLog.addLogArgs("by", "close_btn"))", R"(ZoGameWebLog.addLogArgs("by", "back_key"))"}));
    EXPECT_NE(scene->getParent(), nullptr) << "the scene does not remove itself";
}

TEST_F(MoreAppsSceneTest, AnImageHoldsItsSpriteOnlyOnScreenAndShowsItsPlaceholderOtherwise) {
    MoreAppsScene* scene = open("none");
    auto* banner =
        dynamic_cast<UrlImageView*>(tagged(scene, "moreapps_panel_farm")->getChildren()[0]->getChildren()[1]);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isReady()) << "a file inside the resources is on the device";
    ASSERT_TRUE(stepUntil([&] { return banner->getSprite() != nullptr; })) << "loaded asynchronously";
    ASSERT_TRUE(banner->isInScreen());
    VelaScrollView* page = scene->getScrollView();
    page->setContentOffset(page->minContainerOffset() + Point(0, 1000), false);
    step(2);
    EXPECT_FALSE(banner->isInScreen());
    EXPECT_EQ(banner->getSprite(), nullptr) << "its texture is let go off screen";
    EXPECT_TRUE(banner->getChildren()[0]->isVisible()) << "the placeholder shows again";

    auto* icon =
        dynamic_cast<UrlImageView*>(tagged(scene, "moreapps_icon_abc"));   // in the strip's third slot, on screen
    step(20);
    page->setContentOffset(page->minContainerOffset(), false);
    ASSERT_TRUE(stepUntil([&] { return icon->getSprite() != nullptr; }));
    page->setContentOffset(page->maxContainerOffset(), false);
    step(2);
    EXPECT_NE(icon->getSprite(), nullptr) << "the strip's icons keep theirs";
}

namespace {
// The world box of the node's content rectangle joined with its children's: every child of a
// touchable node takes the node's taps.
Rect touchBox(Node* node) {
    auto box = [](Node* of) {
        const Point low = of->convertToWorldSpace(Point(0, 0));
        const Point high = of->convertToWorldSpace(Point(of->getContentSize().width, of->getContentSize().height));
        return Rect(low, Size(high.x - low.x, high.y - low.y));
    };
    Rect all = box(node);
    for (Node* child : node->getChildren()) all = all.unionWithRect(box(child));
    return all;
}
}   // namespace

// On a portrait phone, whose width is 768 design points, the close button takes taps on at
// least 100 points (about 9 mm) each way, also just outside its art.
TEST_F(MoreAppsSceneTest, OnAPhoneTheCloseButtonTakesTapsOnAtLeastNineMillimetres) {
    Director& director = Director::shared();
    director.setFrameSize(Size(54, 96));
    director.setProjection2D();
    MoreAppsScene* scene = open("none");
    const float pointsPerUnit = 768 / director.getWinSize().width;
    struct Case {
        const char* what;
        Node* art;     // what the finger aims at
        Node* taker;   // the touchable that must take it
    } cases[] = {
        {"close button", tagged(scene, "moreapps_close"), tagged(scene, "moreapps_close")},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.art, nullptr) << c.what;
        ASSERT_NE(c.taker, nullptr) << c.what;
        const Rect area = touchBox(c.taker);
        EXPECT_GE(area.size.width * pointsPerUnit, 100) << c.what;
        EXPECT_GE(area.size.height * pointsPerUnit, 100) << c.what;
        // A tap 15 points outside the art's lower left corner, the way a small finger lands.
        const Point corner = c.art->convertToWorldSpace(Point(0, 0));
        const Point miss(corner.x - 15 / pointsPerUnit, corner.y - 15 / pointsPerUnit);
        EXPECT_EQ(VelaScene::_findTouchableTopObject(scene, scene->convertToNodeSpace(miss), nullptr), c.taker)
            << c.what;
    }
    director.setFrameSize(Size(testsupport::kSurfaceWidth, testsupport::kSurfaceHeight));
    director.setProjection2D();
}

namespace {
const Color4B kBannerGreen{0, 200, 0, 255};

// `entries` apps app0, app1, ... with solid green banners (on a red placeholder), the content
// pack's icons and texts, all of them in the strip and the panels' list, app0 on the top banner.
std::string bigCatalogue(int entries) {
    std::string images, links, ids;
    const char* kinds[] = {"farm", "zoo", "abc", "dino", "piano"};
    for (int i = 0; i < entries; ++i) {
        const std::string id = "app" + std::to_string(i);
        const std::string art = std::string("reskansomoreapps/apps/kids") + kinds[i % 5];
        const char* comma = i ? "," : "";
        images += comma + (R"({"id": ")" + id + R"(", "img_banner": {"url": "green.png", "color": [255, 0, 0]},
            "img_icon": {"url": ")" +
                           art + R"(_icon.png"}, "img_text": {"url": ")" + art +
                           R"(_text.png"}, "img_topbanner": {"url": ")" + art + R"(_topbanner.png"}})");
        links += comma + (R"({"id": ")" + id + R"(", "urlscheme": ")" + id + R"(://"})");
        ids += comma + ("\"" + id + "\"");
    }
    return R"({"imgs": [)" + images + R"(], "linkinfo": [)" + links + R"(], "mainlist": {"top_banner_ids": ["app0"],
               "thumb_icon_ids": [)" +
           ids + R"(], "app_ids": [)" + ids + "]}}";
}

class MoreAppsBigCatalogueTest : public MoreAppsSceneTest {
protected:
    void SetUp() override {
        MoreAppsSceneTest::SetUp();
        if (IsSkipped()) return;
        std::vector<Color4B> green(16 * 16, kBannerGreen);
        ASSERT_TRUE(testsupport::makeImage(16, 16, green)->saveToFile(m_folder.file("green.png")));
        FileUtils::shared().setSearchPaths({CONTENT_PACK_DIR, m_folder.path()});
    }
    // The page over a catalogue of that many apps, at rest once every image on screen has faded in.
    MoreAppsScene* openBig(int entries) {
        EXPECT_TRUE(m_pMgr->parseData(m_folder.write("big.json", bigCatalogue(entries))));
        MoreAppsScene* scene = MoreAppsScene::create(&m_closer);
        Director::shared().getRunningScene()->addChild(scene, 100);
        settle(scene);
        return scene;
    }
    static void settle(MoreAppsScene* scene) {
        step(2);   // the views on screen have seen so and asked for their textures
        EXPECT_TRUE(stepUntil([&] {
            std::vector<UrlImageView*> views;
            VelaUtil::findAllChildsByClass(scene, views);
            return std::all_of(views.begin(), views.end(), [](UrlImageView* view) {
                return !view->isInScreen() || !view->isVisible() || view->getSprite();
            });
        }));
        step(40);   // the fades are over
    }
    static size_t imageViews(Node* scene) {
        std::vector<UrlImageView*> views;
        VelaUtil::findAllChildsByClass(scene, views);
        return views.size();
    }
};

// "" when the RGBA frames are the same, else how many pixels differ and the first of them. A
// channel may differ by one: a taller page puts its first rows at a larger offset, whose float
// transform rounds an edge pixel's blend differently.
std::string differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return "sizes differ";
    auto near = [](uint8_t x, uint8_t y) { return std::abs(int(x) - int(y)) <= 1; };
    size_t count = 0, first = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        if (!std::equal(a.begin() + i, a.begin() + i + 4, b.begin() + i, near) && count++ == 0) first = i / 4;
    if (count == 0) return "";
    const size_t width = testsupport::kSurfaceWidth;
    return std::to_string(count) + " pixels, the first at (" + std::to_string(first % width) + ", " +
           std::to_string(first / width) + "): " + std::to_string(a[first * 4]) + "," +
           std::to_string(a[first * 4 + 1]) + "," + std::to_string(a[first * 4 + 2]) + " against " +
           std::to_string(b[first * 4]) + "," + std::to_string(b[first * 4 + 1]) + "," +
           std::to_string(b[first * 4 + 2]);
}

struct FirstPage {
    size_t panels = 0;
    size_t imageViews = 0;
    uint64_t drawCalls = 0;
    std::vector<uint8_t> pixels;
};
}   // namespace

// A window 768 units high shows the first row and builds the rows up to a view's height
// below it (three); 12 apps fill the strip's window and those rows, so a bigger catalogue —
// at the caps, or far above them and capped — must build, draw and show exactly the same.
TEST_F(MoreAppsBigCatalogueTest, ABigCatalogueBuildsAndDrawsOnlyTheFirstPageAndItsPixelsAreTheSame) {
    auto firstPage = [&](int entries) {
        MoreAppsScene* scene = openBig(entries);
        FirstPage page;
        Director::shared().setRedrawEveryFrame(true);   // a frame at rest is drawn whole, not skipped
        step(1);
        Director::shared().setRedrawEveryFrame(false);
        page.panels = scene->getBuiltPanelCount();
        page.imageViews = imageViews(scene);
        page.drawCalls = stats::lastFrame().drawCalls;
        Image* frame = Director::shared().readFramePixels();
        page.pixels.assign(frame->getData(), frame->getData() + frame->getDataLen());
        scene->removeFromParent();
        step(1);
        return page;
    };
    const FirstPage reference = firstPage(12);
    EXPECT_EQ(reference.panels, 6u) << "three rows";
    EXPECT_GT(reference.drawCalls, 0u);
    EXPECT_EQ(reference.imageViews, 1 + 12 + 3 * 6u) << "the top banner, the strip's icons, three per panel";
    for (int entries : {60, 500, 20000}) {
        const FirstPage page = firstPage(entries);
        const size_t stripIcons = m_pMgr->getThumbIconIds().size();
        EXPECT_EQ(stripIcons, 60u) << entries << " apps: the lists keep 60";
        EXPECT_EQ(page.panels, reference.panels) << entries << " apps";
        EXPECT_EQ(page.imageViews, 1 + stripIcons + 3 * 6) << entries << " apps";
        EXPECT_EQ(page.drawCalls, reference.drawCalls) << entries << " apps: the page at rest draws what shows";
        EXPECT_EQ(differingPixels(page.pixels, reference.pixels), "")
            << entries << " apps: the first page looks the same";
    }
}

// Scrolled to the end, the page builds the last rows, lets the first ones go and shows the last
// banner's image over its placeholder.
TEST_F(MoreAppsBigCatalogueTest, APanelScrolledIntoPlaceIsBuiltAndShowsItsImage) {
    MoreAppsScene* scene = openBig(60);
    EXPECT_EQ(VelaUtil::findFirstChildByTag(scene, "moreapps_panel_app59", true), nullptr) << "far below: not built";
    VelaScrollView* page = scene->getScrollView();
    page->setContentOffset(page->maxContainerOffset(), false);
    step(1);
    Node* last = tagged(scene, "moreapps_panel_app58");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(VelaUtil::findFirstChildByTag(scene, "moreapps_panel_app0", true), nullptr) << "far above: let go";
    EXPECT_EQ(scene->getBuiltPanelCount(), 8u) << "the last four rows: within a view's height of it";
    settle(scene);
    auto* banner = dynamic_cast<UrlImageView*>(last->getChildren()[0]->getChildren()[1]);
    ASSERT_NE(banner, nullptr);
    EXPECT_NE(banner->getSprite(), nullptr);
    const Point centre = banner->convertToWorldSpace(Point(229, 111));
    const Size window = Director::shared().getWinSize();
    const int x = static_cast<int>(centre.x * testsupport::kSurfaceWidth / window.width);
    const int y =
        testsupport::kSurfaceHeight - 1 - static_cast<int>(centre.y * testsupport::kSurfaceHeight / window.height);
    EXPECT_EQ(testsupport::pixelAt(Director::shared().readFramePixels(), x, y), kBannerGreen);
}
