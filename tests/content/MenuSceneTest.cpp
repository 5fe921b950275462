// The picture menu against the desktop host in a real JVM, on the 64 x 64
// headless surface: the grid built from a menu file written for the test
// (over the content pack's layouts and pictures), the saved scroll offset,
// taps and their guards, the back key, and the review prompt against the
// host's stored count and told clock, the mark of the pictures the child has
// kept work of, the cards under every kind of panel, and the version label's
// place at phone and tablet shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "JvmTestSupport.h"
#include "bridge/ZoGameProperty.h"
#include "colouring/GameDrawScene.h"
#include "configuration/DataManager.h"
#include "configuration/GameDrawSettingManager.h"
#include "content/MainScene.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/runtime/Director.h"
#include "framework/VelaCommand.h"
#include "framework/VelaUtil.h"
#include "promotion/ADForCoppa.h"
#include "promotion/moreapps/MoreAppsScene.h"
#include "scenebase/KeptWork.h"
#include "shell/AppShell.h"
#include "support/GLTestEnvironment.h"
#include "support/ListConfiguration.h"
#include "support/Pixels.h"

using namespace engine;
using bridgetest::Lines;
using bridgetest::recordedCalls;
using testsupport::pixelAt;
using namespace testsupport::colours;

namespace {
// Seconds handed to mainLoop() for each frame in place of real elapsed time, so step(60) advances
// the scenes by one second and step(120) by two, however long the machine takes to run them.
constexpr float kFrame = 1.0f / 60;

// A menu file of `pictures` pictures to colour, ids from 1, then the blank sheet (id 11) when asked.
std::string menuFile(int pictures, bool blankSheet) {
    // The comma is left off only before id 1, and the blank sheet's text brings its own leading
    // comma, so asking for the sheet needs at least one picture in front of it.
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

// Keeps work of the picture through the store: a canvas and a thumbnail of the frame
// window's shape (80 x 86 points at half size), `top` over its upper half, `bottom` below.
void keepWork(int pictureId, Color4B top, Color4B bottom) {
    constexpr int kWidth = 160, kHeight = 172;
    std::vector<Color4B> pixels(kWidth * kHeight, bottom);
    std::fill(pixels.begin(), pixels.begin() + kWidth * kHeight / 2, top);
    Image* canvas = testsupport::makeImage(kWidth, kHeight, pixels);
    ASSERT_TRUE(KeptWork::shared().keep(pictureId, canvas, testsupport::makeImage(kWidth, kHeight, pixels)));
}

Sprite* keptWorkMark(Node* panel) {
    return dynamic_cast<Sprite*>(VelaUtil::findFirstChildByTag(panel, "kept_work", true));
}

// The panel drawn alone, and the colour where it drew that point of its own space.
class DrawnPanel {
public:
    explicit DrawnPanel(Node* panel) : m_panel(panel) {
        const Size& size = panel->getContentSize();
        RenderTexture* target = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
        target->beginWithClear(0, 0, 0, 0);
        panel->visit();
        target->end();
        m_drawn = target->createImage();
    }
    // Through the panel's own transform: its opening timeline may still be scaling it.
    Color4B at(Point inPanel) const {
        Point inTarget = m_panel->nodeToParentTransform().apply(inPanel);
        return pixelAt(m_drawn, static_cast<int>(inTarget.x),
                       static_cast<int>(m_panel->getContentSize().height - inTarget.y));
    }

private:
    Node* m_panel;
    Image* m_drawn;
};

// The colours at the middle of the upper and lower quarters of the panel's mark.
std::pair<Color4B, Color4B> markColours(Node* panel, Sprite* mark) {
    DrawnPanel drawn(panel);
    Rect box = mark->boundingBox();
    auto at = [&](float fromTop) { return drawn.at(Point(box.getMidX(), box.getMaxY() - fromTop * box.size.height)); };
    return {at(0.25f), at(0.75f)};
}

// Removes the more-apps page when it asks, as the desktop launcher's delegate does.
struct PageCloser : KansoMoreApps::MoreAppsScene::Delegate {
    void onMoreAppsSceneClose(const std::string&) override {
        if (!page) return;
        ++closes;
        page->retain();   // inside its own back-key handler: it lives to the frame's end
        page->removeFromParent();
        page->autorelease();
        page = nullptr;
    }
    KansoMoreApps::MoreAppsScene* page = nullptr;
    int closes = 0;
};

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
        configure(R"({"config": []})");
    }
    static void configure(const std::string& listConfig) { testsupport::configureWithoutGate(listConfig); }
    void TearDown() override {
        Director& director = Director::shared();
        director.end();
        director.mainLoop(kFrame);
        FileUtils::shared().setSearchPaths({""});
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) testsupport::stepFrame();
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

    // A finger down and up again at these points of the 64 x 64 window (y going down).
    static void touch(Point down, Point up) {
        TouchDispatcher& touches = Director::shared().getTouchDispatcher();
        touches.handleTouchesBegin({{0, down}});
        step(1);
        touches.handleTouchesMove({{0, up}});
        step(1);
        touches.handleTouchesEnd({{0, up}});
        step(1);
    }
    static void pressBack() {
        Director::shared().getKeypadDispatcher().dispatchKeypad(KeypadDispatcher::Key::Back);
        step(1);
    }
    // The house-ad banner's landscape pictures (the pack has none), each key one colour.
    void writeBannerPictures() {
        for (const char* key : {"kidsfarm", "kidspiano", "kidspuzzle", "kidsabc", "kidsdino"}) {
            const std::string path = m_menu.file(std::string("banner/936x120_") + key + ".png");
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::vector<Color4B> pixels(936 * 120, kRed);
            ASSERT_TRUE(testsupport::makeImage(936, 120, pixels)->saveToFile(path));
        }
    }

    testsupport::TempDir m_menu;   // the test's menu file, found before the pack's
};
}   // namespace

// Rows are 377 apart and the first cell's corner lies 255 below the top of the content, with
// columns at x 45 and 397. Panel index 6 is row 3, left: 1778 - 1131 - 255 = 392. Index 5 is row
// 2, right: 1778 - 754 - 255 = 769. Four rows need 255 + 4 * 377 = 1763, which leaves 15 of the
// 1778 below them.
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

// The window shapes of phones and tablets, and menus with the empty page in the last row
// (it was under the label once) or in a row of its own; the first menu of the process and
// the next ones alike.
TEST_F(MenuScene, TheVersionLabelCoversNoPanelAtAnyPhoneOrTabletShape) {
    Director& director = Director::shared();
    const Size surface = director.getFrameSize();
    for (bool lastRowFull : {true, false}) {
        m_menu.write("config/menu_setting.txt", menuFile(lastRowFull ? 9 : 8, true));
        GameDrawSettingManager::shareInstance()->initSettings();
        for (Size shape : {Size(720, 1280), Size(1080, 1920), Size(1080, 2400), Size(1536, 2048)}) {
            director.setFrameSize(shape);
            director.setDesignResolutionSize(MainScene::kDesignWidth, 0, ResolutionPolicy::FixedWidth);
            for (int menuOfProcess = 1; menuOfProcess <= 2; ++menuOfProcess) {
                SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height << ", last row full "
                                                << lastRowFull << ", menu " << menuOfProcess);
                MainScene* menu = MainScene::create(menuOfProcess == 1 ? "intro" : "draw");
                ASSERT_NE(menu, nullptr);
                Rect label = menu->getVersionLabel()->boundingBox();
                ASSERT_GT(label.size.width * label.size.height, 0) << "a label with no box covers nothing";
                const Size& content = menu->getContentLayer()->getContentSize();
                EXPECT_TRUE(Rect(Point(), content).containsPoint(label.origin) &&
                            Rect(Point(), content).containsPoint(Point(label.getMaxX(), label.getMaxY())))
                    << "the label must stay in the content, where scrolling brings it into view";
                const std::vector<Node*>& panels = menu->getPanels();
                for (size_t i = 0; i < panels.size(); ++i)
                    EXPECT_FALSE(panels[i]->getParent()->boundingBox().intersectsRect(label))
                        << "entry " << i << "'s panel lies under the version label";
            }
        }
    }
    director.setFrameSize(surface);
    director.setDesignResolutionSize(0, 0, ResolutionPolicy::None);
}

// Picture and banner panels alike lie on a card of one size, drawn under their picture and
// seen in the margin the picture leaves.
TEST_F(MenuScene, TheBannerPanelsLieOnACardLikeThePictures) {
    m_menu.write("config/menu_setting.txt", R"({"menu_list": [
        {"visible": true, "menu_id": 1, "menu_type": "game_item", "menu_file1": "main/img_panel/panel_1_1.png",
         "menu_file2": "main/img_panel/panel_1_2.png", "menu_bgfile": "main/img_panel/panel_bg_1.png"},
        {"visible": true, "menu_id": 101, "menu_type": "banner_item_1", "menu_file1": "main/img_panel/banner_free.png"},
        {"visible": true, "menu_id": 102, "menu_type": "banner_item_2", "menu_file1": "main/img_panel/banner_more.png"}]})");
    GameDrawSettingManager::shareInstance()->initSettings();
    MainScene* menu = MainScene::create("draw");
    ASSERT_EQ(menu->getPanels().size(), 3u);
    struct Case {
        const char* tag;
        const char* picture;   // the tag of the sprite the card lies under
    } cases[] = {{"menu_1", "panel_normal"}, {"menu_101", "banner"}, {"menu_102", "banner"}};
    Rect pictureCard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Node* panel = VelaUtil::findFirstChildByTag(menu->getContentLayer(), c.tag, true);
        ASSERT_NE(panel, nullptr);
        Node* card = VelaUtil::findFirstChildByTag(panel, "panel_bg", true);
        Node* picture = VelaUtil::findFirstChildByTag(panel, c.picture, true);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(picture, nullptr);
        if (pictureCard.size.width == 0) pictureCard = card->boundingBox();
        EXPECT_EQ(card->boundingBox(), pictureCard) << "a card of another size makes the grid uneven";
        const auto& children = panel->getChildren();
        EXPECT_LT(std::find(children.begin(), children.end(), card) - children.begin(),
                  std::find(children.begin(), children.end(), picture) - children.begin())
            << "the card must be drawn under the picture";
        // Left of the picture, halfway up: the card's face, opaque.
        Rect box = picture->boundingBox();
        EXPECT_EQ(DrawnPanel(panel).at(Point(box.getMinX() / 2, box.getMidY())).a, 255);
    }
}

TEST_F(MenuScene, ASavedOffsetIsRestoredInsideTheLimits) {
    // Built only to learn the lowest offset, the one that shows the top of the list; the cases are
    // then placed relative to it, so they hold whatever the view's height.
    MainScene* tall = MainScene::create("draw");
    float lowest = tall->getScrollView()->minContainerOffset().y;
    const float cases[] = {lowest - 5000, lowest + 100, 0};
    for (float saved : cases) {
        // The value must be set before create(), which reads it, clamps it and writes it back. A
        // saved lowest - 5000 returns as lowest, while lowest + 100 is kept as it is.
        MainScene::s_lastScrollPos = saved;
        MainScene* menu = MainScene::create("draw");
        float expected = std::max(saved, lowest);
        EXPECT_EQ(menu->getScrollView()->getContentOffset().y, expected) << saved;
        EXPECT_EQ(MainScene::s_lastScrollPos, expected) << "the clamped value is kept";
    }
}

TEST_F(MenuScene, ATapInTheBottomStripSavesNothingAndStartsNothing) {
    MainScene* menu = enter("draw");
    // Put back after the menu has been built and entered, so that any other value found here
    // afterwards can only have come from the tap.
    MainScene::s_lastScrollPos = MainScene::kNoSavedScroll;
    tap(menu, "@game_draw(1);", 60);   // 4 points above the bottom of a 64-point window
    EXPECT_EQ(MainScene::s_lastScrollPos, MainScene::kNoSavedScroll);
    EXPECT_TRUE(menu->isInputEnabled());
    EXPECT_EQ(recordedCalls("ZoGameWebLog.sendLog(\"select_menu"), Lines{});

    // The same command at y 30 is 34 points above the bottom, clear of the strip. An accepted tap
    // saves the scroll offset, turns input off and stores the picture's id, and the next tap shows
    // that the id stays 1.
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
    // 120 frames are two seconds, enough for the whole chain to end. Stopping sooner could find
    // the menu or a transition still running, and the cast would then give null.
    step(120);   // the panel's "go" timeline, goDraw, then the cross-fade
    EXPECT_NE(dynamic_cast<GameDrawScene*>(Director::shared().getRunningScene()), nullptr);

    // The factory for id 1 is replaced by one that yields no game, so goDraw has nothing to open.
    // The menu must then stay the running scene and turn back on the input that the tap had
    // switched off.
    GameBase::registerGame(1, []() -> GameBase* { return nullptr; });
    menu = enter("draw");
    tap(menu, "@game_draw(1);", 30);
    step(120);
    // Restored before the checks because the registration is shared by the process and outlives
    // this test; other tests tap picture 1 too.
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

    // The interval runs from the latest press. At 1002.5 the first press is 2.5 s old, so this one
    // toasts and starts a new interval; at 1004.0 only 1.5 s have passed since then, though 4 s
    // since the first, and the app ends without a third toast.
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
    // Counts all prompts since the test began, so the expected values run 0, 1, 1, 2 instead of
    // starting over at each menu.
    auto prompts = [] { return recordedCalls("ZoGameWebLog.sendLog(\"review_popup_show").size(); };
    store->setInt("play_coloring_count", 2);
    enter("intro");
    EXPECT_EQ(prompts(), 0u);
    EXPECT_EQ(store->getInt("play_coloring_count", -1), 2);

    // Same stored count of 2, but arriving from the ending prompts. The count is 3 afterwards, so
    // the next entry no longer matches 2 and stays quiet until the test sets 12.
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
    // Set before the menu is entered; the store and the id given here come back as the first two
    // arguments of installApp below.
    AppShell shell;   // the environment names the app's store and its id there
    shell.setEnvJson(R"({"publishstore": "google", "marketid": "kr.example.book"})");
    MainScene* menu = enter("ending");
    // The answers are handed over directly, as the host would send them. Result 1 is "later" and
    // must leave no install call; result 0 opens the store, logs the event and records the review.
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
    configure(R"({"config": [{"k": "banner_item_2_popup_type", "v": "text"},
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
        // Words longer than the bubble holds at the configured size: a smaller font, the whole text inside.
        {R"({"k": "banner_item_1_text", "v": "¡Un regalo gratis para ti!"})",
         true,
         "¡Un regalo gratis para ti!",
         -1,
         {0xfc, 0x59, 0xb1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        configure(std::string(R"({"config": [)") + c.config + "]}");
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
        if (c.size > 0) EXPECT_EQ(label->getFontSize(), c.size);
        else EXPECT_LT(label->getFontSize(), 24) << "made smaller";
        EXPECT_TRUE(label->fitsItsBox()) << "the whole text in the bubble at " << label->getFontSize();
        EXPECT_EQ(label->getColor(), c.colour);
    }
    DataManager::shareInstance()->clearDatas();
}

TEST_F(MenuScene, InMoreAppsModeTheHeaderShowsItsButtonWhichJumpsToTheFirstApp) {
    configure(R"({"config": [{"k": "pobojump_moreapps", "v": "TRUE"},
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

TEST_F(MenuScene, KeptWorkShowsOnItsPictureOnlyAsItWasLastKeptUntilDiscarded) {
    struct Case {
        const char* what;
        Color4B top, bottom;   // kept before the menu is built; kClear top: discarded instead
    } cases[] = {
        {"kept", kRed, kGreen},
        {"kept again: the newer colouring, not a cached texture of the old", kBlue, kWhite},
        {"discarded", kClear, kClear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool discarded = c.top == kClear;
        if (discarded) KeptWork::shared().discard(1);
        else keepWork(1, c.top, c.bottom);
        MainScene* menu = MainScene::create("draw");
        ASSERT_EQ(menu->getPanels().size(), 7u);
        for (size_t i = 1; i < menu->getPanels().size(); ++i)
            EXPECT_EQ(keptWorkMark(menu->getPanels()[i]), nullptr) << "picture " << i + 1 << " has no kept work";
        Node* panel = menu->getPanels().front();
        ASSERT_TRUE(panel->hasStringTag("menu_1"));
        Sprite* mark = keptWorkMark(panel);
        if (discarded) {
            EXPECT_EQ(mark, nullptr);
            EXPECT_EQ(VelaUtil::findFirstChildByTag(panel, "kept_work_frame", true), nullptr);
            continue;
        }
        ASSERT_NE(mark, nullptr);
        Rect box = mark->boundingBox();
        EXPECT_NEAR(box.size.width, 80, 0.01);
        EXPECT_NEAR(box.size.height, 86, 0.01);
        EXPECT_TRUE(Rect(Point(), panel->getContentSize()).containsPoint(box.origin)) << "inside its panel";
        auto [top, bottom] = markColours(panel, mark);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.bottom);
    }
}

TEST_F(MenuScene, ATapOnTheKeptWorkMarkOpensItsPicture) {
    keepWork(1, kRed, kGreen);
    MainScene* menu = enter("draw");
    Sprite* mark = keptWorkMark(menu->getPanels().front());
    ASSERT_NE(mark, nullptr);
    // The content moved so that the middle of the mark is the middle of the 64 x 64 window.
    auto markCentre = [&] { return mark->convertToWorldSpace(VelaUtil::getCenterOfContentSize(mark)); };
    VelaScrollView* view = menu->getScrollView();
    view->setContentOffset(view->getContentOffset() + Point(32, 32) - markCentre(), false);
    ASSERT_NEAR(markCentre().x, 32, 0.5);
    ASSERT_NEAR(markCentre().y, 32, 0.5);

    Touch* finger = Touch::create(0, Point(32, 32));
    EXPECT_EQ(menu->findTouchableTopObject(finger), menu->getPanels().front()) << "the mark takes no touch";
    ASSERT_TRUE(menu->touchBegan(finger));
    menu->touchEnded(finger);
    EXPECT_EQ(ZoGameProperty::sharedInstance()->getInt("game_menu_selected_id", -1), 1);
    step(120);
    EXPECT_NE(dynamic_cast<GameDrawScene*>(Director::shared().getRunningScene()), nullptr);
}

TEST_F(MenuScene, TheMoreAppsButtonShowsInMoreAppsModeOnly) {
    for (bool moreApps : {false, true}) {
        configure(std::string(R"({"config": [{"k": "pobojump_moreapps", "v": ")") + (moreApps ? "true" : "false") +
                  R"("}]})");
        MainScene* menu = enter("draw");
        for (const char* tag : {"btnMoreapps", "spMoreapps"}) {
            Node* node = VelaUtil::findFirstChildByTag(menu, tag, false);
            ASSERT_NE(node, nullptr) << tag;
            EXPECT_EQ(node->isVisible(), moreApps) << tag << (moreApps ? " in more-apps mode" : " in a normal menu");
        }
        DataManager::shareInstance()->clearDatas();
    }
}

// The page over the menu owns the screen: the banner under it is hidden and deaf, the menu
// neither scrolls nor hears the back key, and all of it comes back when the page closes.
TEST_F(MenuScene, WhileTheMoreAppsPageShowsTheMenuAndTheBannerHearNothingUntilItCloses) {
    writeBannerPictures();
    ZoGameProperty::sharedInstance()->setString("deviceregion", "us");
    MainScene* menu = enter("draw");
    auto* banner = dynamic_cast<ADForCoppa*>(VelaUtil::findFirstChildByTag(menu, ADForCoppa::kStringTag, false));
    ASSERT_NE(banner, nullptr);
    const Point onBanner(32, 62);
    ASSERT_TRUE(menu->getScrollView()->isTouchEnabled());

    PageCloser closer;
    closer.page = KansoMoreApps::MoreAppsScene::create(&closer);
    ASSERT_NE(closer.page, nullptr);
    menu->addChild(closer.page, 400);
    step(2);
    EXPECT_FALSE(banner->isVisible());
    touch(onBanner, onBanner);
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.installApp"), Lines{}) << "the banner's store page opened past the gate";
    EXPECT_FALSE(menu->getScrollView()->isTouchEnabled()) << "the menu under the page still drags";

    pressBack();
    EXPECT_EQ(closer.closes, 1);
    EXPECT_EQ(recordedCalls("HostClientProxy.onMessageFromClient(\"toast\"").size(), 0u)
        << "the menu heard the back key that closed the page";
    EXPECT_TRUE(banner->isVisible());

    pressBack();
    EXPECT_FALSE(Director::shared().isEnded()) << "the first press after the page only arms the exit";
    EXPECT_EQ(recordedCalls("HostClientProxy.onMessageFromClient(\"toast\"").size(), 1u);
    touch(onBanner, onBanner);
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.installApp").size(), 1u) << "the banner hears taps again";
    EXPECT_TRUE(menu->getScrollView()->isTouchEnabled()) << "the menu drags again";
    ZoGameProperty::sharedInstance()->setString("deviceregion", "");
}

TEST_F(MenuScene, APanelWhoseImageIsMissingShowsNoOtherPictureAndNamesTheEntryAndTheImage) {
    m_menu.write("config/menu_setting.txt", R"({"menu_list": [{"visible": true, "menu_id": 5, "menu_type": "game_item",
        "menu_file1": "main/img_panel/no_such_panel.png", "menu_file2": "main/img_panel/panel_1_2.png",
        "menu_bgfile": "main/img_panel/panel_bg_1.png"}], "settings": []})");
    GameDrawSettingManager::shareInstance()->initSettings();
    testsupport::LogCapture log;
    MainScene* menu = MainScene::create("draw");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getPanels().size(), 1u);
    Node* panel = menu->getPanels().front();
    EXPECT_FALSE(VelaUtil::findFirstChildByTag(panel, "panel_normal", true)->isVisible())
        << "not the layout's sample picture, another picture's panel";
    EXPECT_TRUE(VelaUtil::findFirstChildByTag(panel, "panel_bg", true)->isVisible()) << "the images that load show";
    EXPECT_TRUE(log.contains(
        "config/menu_setting.txt: menu entry 5: \"menu_file1\" \"main/img_panel/no_such_panel.png\" cannot be loaded"))
        << log.text();
}
