// The picture menu against the desktop host in a real JVM, on the 64 x 64
// headless surface: the grid built from a menu file written for the test
// (over the content pack's layouts and pictures), the saved scroll offset,
// taps and their guards, the back key, and the review prompt against the
// host's stored count and told clock.
#include <gtest/gtest.h>

#include <string>

#include "JvmTestSupport.h"
#include "bridge/ZoGameProperty.h"
#include "colouring/GameDrawScene.h"
#include "configuration/DataManager.h"
#include "configuration/GameDrawSettingManager.h"
#include "content/MainScene.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "framework/VelaCommand.h"
#include "framework/VelaUtil.h"
#include "shell/AppShell.h"
#include "support/GLTestEnvironment.h"

using namespace engine;
using bridgetest::Lines;
using bridgetest::recordedCalls;

namespace {
constexpr float kFrame = 1.0f / 60;

// A menu file of `pictures` pictures to colour, ids from 1, then the blank sheet (id 11) when asked.
std::string menuFile(int pictures, bool blankSheet) {
    std::string list;
    for (int id = 1; id <= pictures; ++id)
        list += (id > 1 ? "," : "") + std::string(R"({"visible": true, "menu_id": )") + std::to_string(id) +
                R"(, "menu_type": "game_item", "menu_file1": "main/img_panel/panel_1_1.png",
                   "menu_file2": "main/img_panel/panel_1_2.png", "menu_bgfile": "main/img_panel/panel_bg_1.png"})";
    if (blankSheet)
        list += R"(, {"visible": true, "menu_id": 11, "menu_type": "game_item_empty",
                      "menu_file1": "main/img_panel/panel_paper.png", "menu_bgfile": ""})";
    return R"({"menu_list": [)" + list + R"(], "settings": []})";
}

class MenuScene : public bridgetest::HostFixture {
protected:
    void SetUp() override {
        REQUIRE_GL();
        HostFixture::SetUp();
        m_menu.write("config/menu_setting.txt", menuFile(7, false));
        FileUtils::shared().setSearchPaths({m_menu.path(), CONTENT_PACK_DIR});
        Director& director = Director::shared();
        director.setDesignResolutionSize(0, 0, ResolutionPolicy::None);
        director.setProjection2D();
        director.runWithScene(Scene::create());
        step(1);
        GameDrawSettingManager::shareInstance()->initSettings();
        MainScene::s_lastScrollPos = MainScene::kNoSavedScroll;
        bridgetest::tell("ZoGameUtils.timeFrom1970", "1000");
    }
    void TearDown() override {
        Director& director = Director::shared();
        director.end();
        director.mainLoop(kFrame);
        FileUtils::shared().setSearchPaths({""});
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::shared().mainLoop(kFrame);
    }
    // Makes the menu the running scene and lets it finish entering.
    static MainScene* enter(const char* source) {
        MainScene* menu = MainScene::create(source);
        Director::shared().replaceScene(menu);
        step(2);
        return menu;
    }
    // A tap at that point of the 64 x 64 window (y going down, as the surface reports it).
    static void tap(MainScene* menu, const char* command, float viewY) {
        VelaCommand* click = VelaCommand::createFromCommandText(command, menu->getPanels().front());
        menu->onClickEvent(menu->getPanels().front(), click, Touch::create(0, Point(32, viewY)));
    }

    testsupport::TempDir m_menu;   // the test's menu file, found before the pack's
};
}   // namespace

TEST_F(MenuScene, SevenEntriesMakeFourRowsInTwoColumnsUnderTheHeader) {
    MainScene* menu = MainScene::create("intro");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getRowCount(), 4);
    EXPECT_EQ(menu->getContentLayer()->getContentSize().height, 1778);
    ASSERT_EQ(menu->getPanels().size(), 7u);
    // Each panel sits in a holder whose top-left corner is the cell's.
    const Node* seventh = menu->getPanels()[6]->getParent();
    EXPECT_EQ(seventh->getPosition(), Point(45, 1778 - 3 * 377 - 255)) << "the last row holds only a left panel";
    EXPECT_EQ(menu->getPanels()[5]->getParent()->getPosition(), Point(397, 1778 - 2 * 377 - 255));
    EXPECT_EQ(menu->getScrollView()->getContentOffset().y, menu->getScrollView()->minContainerOffset().y)
        << "a menu without a saved position shows the top";
    EXPECT_EQ(menu->getVersionLabel()->getString(), " v1.0.0") << "no store name in a build without one";
}

TEST_F(MenuScene, ASavedOffsetIsRestoredInsideTheLimits) {
    MainScene* tall = MainScene::create("draw");
    float lowest = tall->getScrollView()->minContainerOffset().y;
    const float cases[] = {lowest - 5000, lowest + 100, 0};
    for (float saved : cases) {
        MainScene::s_lastScrollPos = saved;
        MainScene* menu = MainScene::create("draw");
        float expected = std::max(saved, lowest);
        EXPECT_EQ(menu->getScrollView()->getContentOffset().y, expected) << saved;
        EXPECT_EQ(MainScene::s_lastScrollPos, expected) << "the clamped value is kept";
    }
}

TEST_F(MenuScene, ATapInTheBottomStripSavesNothingAndStartsNothing) {
    MainScene* menu = enter("draw");
    MainScene::s_lastScrollPos = MainScene::kNoSavedScroll;
    tap(menu, "@game_draw(1);", 60);   // 4 points above the bottom of a 64-point window
    EXPECT_EQ(MainScene::s_lastScrollPos, MainScene::kNoSavedScroll);
    EXPECT_TRUE(menu->isInputEnabled());
    EXPECT_EQ(recordedCalls("ZoGameWebLog.sendLog(\"select_menu"), Lines{});

    tap(menu, "@game_draw(1);", 30);
    EXPECT_EQ(MainScene::s_lastScrollPos, menu->getScrollView()->getContentOffset().y);
    EXPECT_FALSE(menu->isInputEnabled()) << "the picture's effect plays; taps wait for it";
    EXPECT_EQ(ZoGameProperty::sharedInstance()->getInt("game_menu_selected_id", -1), 1);
    tap(menu, "@game_draw(2);", 30);
    EXPECT_EQ(ZoGameProperty::sharedInstance()->getInt("game_menu_selected_id", -1), 1) << "ignored while input is off";
}

TEST_F(MenuScene, EveryMenuTapLogsItsItem) {
    const char* cases[][2] = {
        {"@game_draw(3);", "3"}, {"@banner_item_1();", "banner_item_1"}, {"@banner_item_2();", "banner_item_2"}};
    for (const auto& [command, item] : cases) {
        MainScene* menu = enter("draw");
        bridgetest::restartHost(m_folder.path() + "/files/", m_folder.file("settings.json"));
        tap(menu, command, 30);
        EXPECT_EQ(recordedCalls("ZoGameWebLog."),
                  (Lines{std::string(R"(ZoGameWebLog.addLogArgs("item", ")") + item + "\")",
                         R"(ZoGameWebLog.sendLog("select_menu"))"}))
            << command;
    }
}

TEST_F(MenuScene, APictureTapOpensTheCanvasAndACanvasThatCannotBeMadeLeavesTheMenuUsable) {
    MainScene* menu = enter("draw");
    tap(menu, "@game_draw(1);", 30);
    step(120);   // the panel's "go" timeline, goDraw, then the cross-fade
    EXPECT_NE(dynamic_cast<GameDrawScene*>(Director::shared().getRunningScene()), nullptr);

    GameBase::registerGame(1, []() -> GameBase* { return nullptr; });
    menu = enter("draw");
    tap(menu, "@game_draw(1);", 30);
    step(120);
    GameBase::registerGame(1, []() -> GameBase* { return GameDrawScene::create(); });
    EXPECT_EQ(Director::shared().getRunningScene(), menu);
    EXPECT_TRUE(menu->isInputEnabled());
}

TEST_F(MenuScene, TwoBackPressesWithinTwoSecondsLeaveTheFirstOnlyToasts) {
    MainScene* menu = enter("intro");
    menu->keyBackClicked();
    EXPECT_EQ(recordedCalls("HostClientProxy.onMessageFromClient(\"toast\"").size(), 1u);
    step(1);
    EXPECT_FALSE(Director::shared().isEnded());

    bridgetest::tell("ZoGameUtils.timeFrom1970", "1002.5");
    menu->keyBackClicked();
    step(1);
    EXPECT_FALSE(Director::shared().isEnded()) << "2.5 s later: another toast";
    EXPECT_EQ(recordedCalls("HostClientProxy.onMessageFromClient(\"toast\"").size(), 2u);

    bridgetest::tell("ZoGameUtils.timeFrom1970", "1004.0");
    menu->keyBackClicked();
    step(1);
    EXPECT_TRUE(Director::shared().isEnded());
    EXPECT_EQ(recordedCalls("HostClientProxy.onMessageFromClient(\"toast\"").size(), 2u);
}

TEST_F(MenuScene, TheReviewPromptFollowsTheSecondAndTwelfthColouringButNeverTheIntro) {
    ZoGameProperty* store = ZoGameProperty::sharedInstance();
    auto prompts = [] { return recordedCalls("ZoGameWebLog.sendLog(\"review_popup_show").size(); };
    store->setInt("play_coloring_count", 2);
    enter("intro");
    EXPECT_EQ(prompts(), 0u);
    EXPECT_EQ(store->getInt("play_coloring_count", -1), 2);

    MainScene* fromEnding = enter("ending");
    EXPECT_EQ(prompts(), 1u);
    EXPECT_TRUE(fromEnding->isMessageBoxShowing());
    EXPECT_EQ(store->getInt("play_coloring_count", -1), 3);
    EXPECT_EQ(recordedCalls("ZoGameMsgBox.showMsgBox").size(), 1u);
    enter("ending");
    EXPECT_EQ(prompts(), 1u) << "not again before the count reaches 12";

    store->setInt("play_coloring_count", 12);
    enter("draw");
    EXPECT_EQ(prompts(), 2u);
}

TEST_F(MenuScene, RatingOpensTheStorePageOnceAndMarksTheAppReviewed) {
    AppShell shell;   // the environment names the app's store and its id there
    shell.setEnvJson(R"({"publishstore": "google", "marketid": "kr.example.book"})");
    MainScene* menu = enter("ending");
    menu->onZoGameMsgBoxResult(MainScene::kReviewMessageBoxId, 1);
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.installApp"), Lines{}) << "later: nothing";
    menu->onZoGameMsgBoxResult(MainScene::kReviewMessageBoxId, 0);
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.installApp"),
              (Lines{R"(ZoGameAppLaunch.installApp("google", "kr.example.book", "", ""))"}));
    EXPECT_EQ(recordedCalls("ZoGameWebLog.sendLog(\"review_go").size(), 1u);
    EXPECT_TRUE(ZoGameProperty::sharedInstance()->getBool("reviewed", false));
    EXPECT_FALSE(menu->isMessageBoxShowing());
}

TEST_F(MenuScene, ABannerOfAnAppNotInstalledOffersItAndPicturesWaitForTheAnswer) {
    DataManager::shareInstance()->parseData(R"({"config": [{"k": "banner_item_2_popup_type", "v": "text"},
        {"k": "banner_item_2_install_popup_title", "v": "Puzzle"}, {"k": "banner_item_2_install_popup_msg", "v": "Get it?"},
        {"k": "banner_item_2_install_popup_yes", "v": "Yes"}, {"k": "banner_item_2_install_popup_no", "v": "No"}]})");
    MainScene* menu = enter("draw");
    tap(menu, "@banner_item_2();", 30);
    step(120);   // the touch effect, then the jump
    EXPECT_EQ(recordedCalls("ZoGameMsgBox.showMsgBox").size(), 1u);
    EXPECT_TRUE(menu->isMessageBoxShowing());
    EXPECT_EQ(VelaUtil::findFirstChildByTag(menu, "touch_effect", false), nullptr)
        << "the effect went when the jump started";

    menu->onPoboJumpInputEnabled();   // as the popup's close button does
    tap(menu, "@game_draw(1);", 30);
    EXPECT_EQ(ZoGameProperty::sharedInstance()->getInt("game_menu_selected_id", -1), -1)
        << "ignored while the box shows";
    menu->onZoGameMsgBoxResult(PoboJumpFlow::kInstallMessageBoxId, 0);
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.installApp").size(), 1u);
    EXPECT_FALSE(menu->isMessageBoxShowing());
    DataManager::shareInstance()->clearDatas();
}

TEST_F(MenuScene, TheFreeBannerShowsItsConfiguredTextOrNoBubbleAtAll) {
    m_menu.write("config/menu_setting.txt",
                 R"({"menu_list": [{"visible": true, "menu_id": 101, "menu_type": "Banner_Item_1",
        "menu_file1": "main/img_panel/banner_free.png"}]})");
    GameDrawSettingManager::shareInstance()->initSettings();
    struct Case {
        const char* config;
        bool shown;
        std::string text;
        float size;
        Color3B colour;
    } cases[] = {
        {R"({"k": "banner_item_1_text", "v": "Hi!"}, {"k": "banner_item_1_textsize", "v": "30"},
            {"k": "banner_item_1_textcolor", "v": "#1020a0"})",
         true,
         "Hi!",
         30,
         {0x10, 0x20, 0xa0}},
        {R"({"k": "show_ad", "v": "false"})", true, "message", 24, {0xfc, 0x59, 0xb1}},   // the defaults
        {R"({"k": "banner_item_1_text", "v": ""})", false, "", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        DataManager::shareInstance()->parseData(std::string(R"({"config": [)") + c.config + "]}");
        MainScene* menu = MainScene::create("draw");
        ASSERT_EQ(menu->getPanels().size(), 1u);
        Node* panel = menu->getPanels().front();
        auto* label = dynamic_cast<Label*>(VelaUtil::findFirstChildByTag(panel, "banner_text", true));
        Node* bubble = VelaUtil::findFirstChildByTag(panel, "banner_bubble", true);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->isVisible(), c.shown);
        EXPECT_EQ(label->isVisible(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getFontSize(), c.size);
        EXPECT_EQ(label->getColor(), c.colour);
    }
    DataManager::shareInstance()->clearDatas();
}

TEST_F(MenuScene, InMoreAppsModeTheHeaderShowsItsButtonWhichJumpsToTheFirstApp) {
    DataManager::shareInstance()->parseData(R"({"config": [{"k": "pobojump_moreapps", "v": "TRUE"},
        {"k": "pobojump_show", "v": "true"}, {"k": "pobojump1_popup_type", "v": "none"}]})");
    MainScene* menu = enter("draw");
    EXPECT_EQ(ZoGameProperty::sharedInstance()->getInt("pobojump_type", -1), 1);
    EXPECT_TRUE(VelaUtil::findFirstChildByTag(menu, "spMoreapps", false)->isVisible());
    EXPECT_FALSE(VelaUtil::findFirstChildByTag(menu, "pobojump_store_1", false)->isVisible())
        << "the jump button keeps its layout's face: the more-apps button stands in for it";

    menu->onClickMoreappsBtn(nullptr);
    EXPECT_FALSE(menu->isInputEnabled());
    EXPECT_EQ(menu->getJumpFlow()->getTarget(), "pobojump1");
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.isInstalled"), Lines{});
    step(60);   // 0.8 s later the flow asks whether the app is there
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.isInstalled").size(), 1u);
    DataManager::shareInstance()->clearDatas();
}
