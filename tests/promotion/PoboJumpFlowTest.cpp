// The sibling-app jump on a running scene with a small header: the choice
// of target and icons (with the device-setting mode), the button's face,
// the run or install a tap starts 0.8 s later, both install popups and
// their events, through the desktop host.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PromotionStage.h"
#include "bridge/ZoGameMsgBox.h"
#include "bridge/ZoGameProperty.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "framework/VelaCommand.h"
#include "framework/VelaScene.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"
#include "promotion/PoboJumpFlow.h"
#include "scenebase/LocalUtil.h"
#include "support/Pixels.h"

using namespace engine;
using bridgetest::Lines;
using bridgetest::recordedCalls;
using Copy = PoboJumpFlow::Copy;

namespace {
// The same instant twice: as the text the host answers with and as the number the tests compute
// installed times from. The two must stay equal, or the ages below come out wrong.
constexpr const char* kNow = "1700000000";
constexpr double kNowSeconds = 1700000000;
constexpr double kDay = 86400;

// A scene with the flow in it, as the menu and the canvas will carry it.
class JumpScene : public VelaScene, public ZoGameMsgBoxHandler, public PoboJumpListener {
public:
    ~JumpScene() override {
        ZoGameMsgBox::sharedInstance()->unregisterHandler(this);
        releaseAndClear(flow);
    }
    void onClickEvent(Node*, VelaCommand* command, Touch*) override { clicks.push_back(command->getName()); }
    void onZoGameMsgBoxResult(int msgBoxId, int buttonIndex) override {
        flow->onMessageBoxResult(msgBoxId, buttonIndex);
    }
    void onPoboJumpInputEnabled() override { ++inputEnabled; }
    void onPoboJumpRunStarts() override { ++runStarts; }
    void onPoboJumpMessageBoxShown() override { ++boxesShown; }

    PoboJumpFlow* flow = nullptr;   // retained
    Node* header = nullptr;         // child
    std::vector<std::string> clicks;
    int inputEnabled = 0, runStarts = 0, boxesShown = 0;
};

class JumpFlow : public promotiontest::PromotionStage {
protected:
    void SetUp() override {
        PromotionStage::SetUp();
        // Fixes the clock after the base set-up, so that the age of the installation can be
        // calculated exactly.
        bridgetest::tell("ZoGameUtils.timeFrom1970", kNow);
    }

    // A scene whose header holds the icons of jump numbers 1 and 2 (at half their width),
    // running, with a flow of the copy whose icons and descriptors are chosen.
    PoboJumpFlow* build(Copy copy) {
        m_pScene = createInitialised<JumpScene>();
        m_pScene->header = Node::create();
        icon("pobojump_app_1", 0, 40);
        icon("pobojump_store_1", 22, 40);
        icon("pobojump_app_2", 44, 40);
        icon("pobojump_store_2", 22, 10);
        m_pScene->addChild(m_pScene->header);
        assignRetained(m_pScene->flow, PoboJumpFlow::create(copy, m_pScene, m_pScene, m_pScene));
        m_pScene->flow->chooseJumpIcons(m_pScene->header);
        m_pScene->flow->initAppLaunchInfo();
        runScene(m_pScene);
        return m_pScene->flow;
    }
    // Another visit: a flow of the copy over the same header.
    PoboJumpFlow* revisit(Copy copy) {
        PoboJumpFlow* flow = PoboJumpFlow::create(copy, m_pScene, m_pScene, m_pScene);
        flow->chooseJumpIcons(m_pScene->header);
        return flow;
    }
    void icon(const std::string& tag, float x, float y) {
        Node* node = Node::create();
        node->setAnchorPoint(Point(0, 0));
        node->setPosition(x, y);
        node->setContentSize(Size(20, 20));
        node->setScaleX(0.5f);
        node->addStringTag(tag);
        m_pScene->header->addChild(node);
    }
    Node* headerNode(const std::string& tag) const {
        return VelaUtil::findFirstChildByTag(m_pScene->header, tag, true);
    }
    // A tap at the centre of a header node (its GL rectangle, in the 64 x 64 window).
    static void tap(Node* node) {
        Rect box = node->boundingBox();
        float x = box.origin.x + box.size.width / 2, y = 64 - (box.origin.y + box.size.height / 2);
        touchDown(x, y);
        touchUp(x, y);
    }
    static Lines webLog() { return recordedCalls("ZoGameWebLog.sendLog"); }
    static std::string sent(const std::string& event) { return "ZoGameWebLog.sendLog(\"" + event + "\")"; }
    void writePopupPictures() {
        writePicture("main/img_ui/jump/main_jump_popup_bg_1.png", 40, 30, {0, 0, 255, 255});
        writePicture("main/img_ui/jump/main_jump_download_btn.png", 10, 6, {0, 255, 0, 255});
        writePicture("main/img_ui/moew/main_moew_popup_bg.png", 40, 30, {255, 0, 255, 255});
        writePicture("main/img_ui/more/main_more_download_btn.png", 10, 6, {255, 255, 0, 255});
    }
    // The menu items of the popup that shows: the download button (an image item) and the close item.
    template <typename Item>
    static std::vector<Item*> popupItems() {
        std::vector<Item*> items;
        VelaUtil::findAllChildsByClass<Item>(Director::shared().getRunningScene(), items);
        return items;
    }

    JumpScene* m_pScene = nullptr;   // the running scene
};
}   // namespace

// The drawn type is random, so the test reads it first and compares everything else with it. What
// is fixed is that it is 1 or 2, that it is stored, and that it is used only while the age of the
// installation is below the configured duration.
TEST_F(JumpFlow, TheDeviceSettingDrawsTheTypeOnceAndKeepsItAfterItsPeriod) {
    configure({{"draw_pobojump_use_device_setting", "TRUE"}, {"draw_pobojump_use_device_setting_duration", "86400"}});
    PoboJumpFlow* first = build(Copy::Canvas);
    ASSERT_TRUE(first->isDeviceSettingMode()) << "first start: no installed time, the age is 0";
    const std::string type = first->getJumpNumber();
    ASSERT_TRUE(type == "1" || type == "2") << type;
    // The default of -1 can't equal a drawn type, so a missing property fails here.
    EXPECT_EQ(ZoGameProperty::sharedInstance()->getInt("pobojump_type", -1), std::stoi(type));
    EXPECT_EQ(first->getAppIcon(), headerNode("pobojump_app_" + type));
    EXPECT_EQ(first->getStoreIcon(), headerNode("pobojump_store_" + type));
    EXPECT_EQ(first->getJumpTarget(), "draw_pobojump" + type);

    EXPECT_EQ(revisit(Copy::Canvas)->getJumpNumber(), type) << "a later visit keeps the drawn type";
    // One write over two visits: the second visit read the stored type. Comparing the types alone
    // would not prove it, since a second draw could give the same number by chance.
    EXPECT_EQ(recordedCalls("ZoGameProperty.setInt").size(), 1u);
    EXPECT_FALSE(revisit(Copy::PictureMenu)->isDeviceSettingMode()) << "the menu reads the keys without \"draw_\"";

    // The age becomes exactly 86400, equal to the duration. The mode is already off at that point,
    // so the upper bound is exclusive.
    ZoGameProperty::sharedInstance()->setDouble("installed_time", kNowSeconds - kDay);
    PoboJumpFlow* dayLater = revisit(Copy::Canvas);
    EXPECT_FALSE(dayLater->isDeviceSettingMode());
    EXPECT_EQ(dayLater->getJumpNumber(), "1") << "the button type's default";
    // The end of the period leaves the stored type alone; it is just no longer used.
    EXPECT_EQ(ZoGameProperty::sharedInstance()->getInt("pobojump_type", -1), std::stoi(type));
}

// The target and the icons are chosen separately. Type 3 has no icons in the header, so those of
// number 1 stand in, while the target, and with it the keys that are read, stays pobojump3.
TEST_F(JumpFlow, AButtonTypeWithoutItsIconsUsesTheFirstOnesUnderItsOwnTarget) {
    configure({{"pobojump_btn_type", "3"}});
    PoboJumpFlow* flow = build(Copy::PictureMenu);
    EXPECT_EQ(flow->getJumpTarget(), "pobojump3");
    EXPECT_EQ(flow->getAppIcon(), headerNode("pobojump_app_1"));
    EXPECT_EQ(flow->getStoreIcon(), headerNode("pobojump_store_1"));
    configure({{"pobojump_btn_type", "2"}});
    PoboJumpFlow* second = revisit(Copy::PictureMenu);
    EXPECT_EQ(second->getAppIcon(), headerNode("pobojump_app_2"));
    EXPECT_EQ(second->getStoreIcon(), headerNode("pobojump_store_2"));
}

// Goes through the three faces of the button in turn: hidden, store icon, app icon. Each
// updateJumpBtn() reads the configuration and the installed state again, so the same flow follows
// changes made while it lives.
TEST_F(JumpFlow, TheButtonShowsTheStoreOrTheAppIconAndTheShownOneIsTappable) {
    configure({{"draw_pobojump1_urlscheme", "kidsfarm://"}});
    PoboJumpFlow* flow = build(Copy::Canvas);
    flow->setIconScaleFactor(0.66f);
    Node* app = flow->getAppIcon();
    Node* store = flow->getStoreIcon();

    flow->updateJumpBtn();
    EXPECT_FALSE(app->isVisible());
    EXPECT_FALSE(store->isVisible()) << "\"draw_pobojump_show\" is off by default";

    // The switch is written "True" here and "TRUE" or "true" elsewhere: its case does not matter.
    configure({{"draw_pobojump_show", "True"}, {"draw_pobojump1_urlscheme", "kidsfarm://"}});
    flow->updateJumpBtn();
    EXPECT_FALSE(app->isVisible());
    EXPECT_TRUE(store->isVisible());
    tap(store);

    // Only the host's answer changes, not the configuration; the next update swaps the icons
    // because of it.
    bridgetest::tell("ZoGameAppLaunch.isInstalled", "true");   // installed while the app was away
    bridgetest::tell("ZoGameAppLaunch.getProperPkgName", "kr.example.farm.global");
    flow->updateJumpBtn();
    EXPECT_TRUE(app->isVisible());
    EXPECT_FALSE(store->isVisible());
    tap(app);
    tap(store);   // hidden: no tap

    // Both icons send the same command, so the scene does not learn which was tapped. The third
    // tap, on the hidden store icon, adds nothing.
    EXPECT_EQ(m_pScene->clicks, (std::vector<std::string>{"pobojump", "pobojump"}));
    // Three updates have run by now. Had each multiplied the current scale, the result would be
    // 0.5 x 0.66 x 0.66 x 0.66, about 0.144, instead of 0.33.
    EXPECT_FLOAT_EQ(app->getScaleX(), 0.5f * 0.66f) << "the build-time scale times the header's, not compounded";
    EXPECT_FLOAT_EQ(store->getScaleX(), 0.5f * 0.66f);
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.isInstalled").back(), R"(ZoGameAppLaunch.isInstalled("", "kidsfarm://"))");
}

TEST_F(JumpFlow, ATapRunsTheInstalledApp0Point8SecondsLaterWithTheDeviceSettingTwinEvent) {
    writeSettings(R"({"apps": [{"urlScheme": "kidspiano://", "packageName": "kr.example.piano.global"}]})");
    start();
    bridgetest::tell("ZoGameUtils.timeFrom1970", kNow);
    ZoGameProperty::sharedInstance()->setInt("pobojump_type", 2);
    configure({{"draw_pobojump_use_device_setting", "true"},
               {"draw_pobojump_use_device_setting_duration", "86400"},
               {"draw_pobojump2_urlscheme", "kidspiano://"},
               {"draw_pobojump2_appid", "kr.example.piano"}});
    PoboJumpFlow* flow = build(Copy::Canvas);
    ASSERT_TRUE(flow->isDeviceSettingMode());

    VelaSoundManager::unloadAllEffects();
    flow->onClickJumpButton();
    EXPECT_EQ(VelaSoundManager::g_SoundManagerLoadedEffectPaths, std::set<std::string>{"sound/main/shararang.mp3"})
        << "the sound of the jump numbers other than 1";
    step(0.1f, 7);
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.runApp"), Lines{});
    step(0.1f);
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.runApp"),
              (Lines{R"(ZoGameAppLaunch.runApp("kr.example.piano.global", "kidspiano://"))"}));
    EXPECT_EQ(webLog(), (Lines{sent("draw_pobojump2_run"), sent("draw_pobojump2_run_by_device_setting")}));
    EXPECT_EQ(flow->getCurrentInfo().appId, "kr.example.piano");
    step(1.0f, 2);
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.runApp").size(), 1u) << "scheduled once";
}

TEST_F(JumpFlow, ABannerTargetRunsItsOwnAppWithoutTheDeviceSettingTwin) {
    writeSettings(R"({"apps": [{"urlScheme": "kidspuzzle://", "packageName": "kr.example.puzzle"}]})");
    start();
    bridgetest::tell("ZoGameUtils.timeFrom1970", kNow);
    configure({{"pobojump_use_device_setting", "true"},
               {"pobojump_use_device_setting_duration", "86400"},
               {"pobojump1_urlscheme", "kidsfarm://"},
               {"pobojump2_urlscheme", "kidsfarm://"},
               {"banner_item_2_urlscheme", "kidspuzzle://"},
               {"banner_item_2_market", "amazon"}});
    PoboJumpFlow* flow = build(Copy::PictureMenu);
    ASSERT_TRUE(flow->isDeviceSettingMode());
    flow->setTarget("banner_item_2");
    flow->runOrInstallPobo();
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.runApp"),
              (Lines{R"(ZoGameAppLaunch.runApp("kr.example.puzzle", "kidspuzzle://"))"}));
    EXPECT_EQ(webLog(), (Lines{sent("banner_item_2_run")}));
    EXPECT_EQ(flow->getCurrentInfo().market, "amazon");
    EXPECT_EQ(m_pScene->runStarts, 1);
    EXPECT_EQ(m_pScene->inputEnabled, 1);
}

TEST_F(JumpFlow, TheImagePopupFallsBackToTheBuiltInPicturesAndItsButtonsDownloadOrClose) {
    writePopupPictures();
    std::string ownPicture = m_folder.write("own_popup.png", "");
    ASSERT_TRUE(
        testsupport::makeImage(30, 20, std::vector<Color4B>(600, Color4B{9, 9, 9, 255}))->saveToFile(ownPicture));
    bridgetest::tell("ZoGamePatcher.getPatchFilePath", ownPicture.c_str());
    const std::string fileObject = R"({"url": "popup.png", "size": 1, "checksum": ""})";
    configure({{"pobojump1_appid", "kr.example.farm"},
               {"banner_item_1_popup_img", fileObject, "file"},
               {"banner_item_2_popup_img", "not a file"}});
    PoboJumpFlow* flow = build(Copy::PictureMenu);

    struct Case {
        const char* target;
        std::string picture;   // the popup's picture
        const char* button;
    };
    const Case cases[] = {
        {"pobojump1", "main/img_ui/jump/main_jump_popup_bg_1.png", "main/img_ui/jump/main_jump_download_btn.png"},
        {"banner_item_1", ownPicture, "main/img_ui/jump/main_jump_download_btn.png"},
        {"banner_item_2", "main/img_ui/moew/main_moew_popup_bg.png", "main/img_ui/more/main_more_download_btn.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        flow->setTarget(c.target);
        flow->runOrInstallPobo();
        ASSERT_TRUE(LocalUtil::isShowingPopup());
        std::vector<MenuItemImage*> buttons = popupItems<MenuItemImage>();
        ASSERT_EQ(buttons.size(), 1u);
        auto* popup = dynamic_cast<Sprite*>(buttons[0]->getParent()->getParent());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getTexture(), TextureCache::shared().addImage(c.picture));
        EXPECT_EQ(static_cast<Sprite*>(buttons[0]->getNormalImage())->getTexture(),
                  TextureCache::shared().addImage(c.button));
        EXPECT_FLOAT_EQ(popup->getScale(), 0.8f);
        EXPECT_EQ(buttons[0]->getPosition(), Point(popup->getAnchorPointInPoints().x, 130));
        LocalUtil::hidePopup();
    }

    flow->setTarget("pobojump1");
    flow->runOrInstallPobo();
    MenuItemImage* download = popupItems<MenuItemImage>()[0];
    EXPECT_EQ(download->getOpacity(), 0);
    step(0.1f, 9);
    EXPECT_EQ(download->getOpacity(), 255) << "faded in after 0.5 s and 0.3 s";
    download->activate();
    EXPECT_FALSE(LocalUtil::isShowingPopup());
    flow->runOrInstallPobo();
    for (MenuItem* item : popupItems<MenuItem>())
        if (!dynamic_cast<MenuItemImage*>(item)) item->activate();   // the close item
    EXPECT_FALSE(LocalUtil::isShowingPopup());

    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.installApp"),
              (Lines{R"(ZoGameAppLaunch.installApp("googlemarket", "kr.example.farm", "", ""))"}));
    EXPECT_EQ(webLog(), (Lines{sent("pobojump1_show_imgpopup"), sent("banner_item_1_show_imgpopup"),
                               sent("banner_item_2_show_imgpopup"), sent("pobojump1_show_imgpopup"),
                               sent("pobojump1_click_freedownload"), sent("pobojump1_show_imgpopup")}));
    EXPECT_EQ(m_pScene->inputEnabled, 2);
}

TEST_F(JumpFlow, TheTextPopupNeedsAllFourTextsAndItsYesOpensTheStorePage) {
    configure({{"draw_pobojump1_popup_type", "TEXT"},
               {"draw_pobojump1_appid", "kr.example.farm"},
               {"draw_pobojump1_install_popup_title", "Kids Farm"},
               {"draw_pobojump1_install_popup_msg", "Get it?"},
               {"draw_pobojump1_install_popup_yes", "Yes"}});
    PoboJumpFlow* flow = build(Copy::Canvas);
    VelaSoundManager::unloadAllEffects();
    flow->onClickJumpButton();
    EXPECT_EQ(VelaSoundManager::g_SoundManagerLoadedEffectPaths, std::set<std::string>{"sound/main/jump.mp3"});
    step(0.8f);
    EXPECT_EQ(recordedCalls("ZoGameMsgBox.show"), Lines{}) << "no \"no\" text: nothing is shown";
    EXPECT_FALSE(LocalUtil::isShowingPopup());

    configure({{"draw_pobojump1_popup_type", "Text"},
               {"draw_pobojump1_appid", "kr.example.farm"},
               {"draw_pobojump1_install_popup_title", "Kids Farm"},
               {"draw_pobojump1_install_popup_msg", "Get it?"},
               {"draw_pobojump1_install_popup_yes", "Yes"},
               {"draw_pobojump1_install_popup_no", "No"}});
    bridgetest::queueMessageBoxAnswer(1, "");
    flow->runOrInstallPobo();
    bridgetest::drainCallbacks();
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.installApp"), Lines{}) << "\"No\" does nothing";
    bridgetest::queueMessageBoxAnswer(0, "");
    flow->runOrInstallPobo();
    bridgetest::drainCallbacks();

    Lines boxes = recordedCalls("ZoGameMsgBox.show");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find(R"(("Kids Farm", "Get it?", )"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(", 4358)"), std::string::npos) << boxes[0];
    EXPECT_EQ(recordedCalls("ZoGameMsgBox.addBtn"),
              (Lines{R"(ZoGameMsgBox.addBtn("Yes"))", R"(ZoGameMsgBox.addBtn("No"))", R"(ZoGameMsgBox.addBtn("Yes"))",
                     R"(ZoGameMsgBox.addBtn("No"))"}));
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.installApp"),
              (Lines{R"(ZoGameAppLaunch.installApp("googlemarket", "kr.example.farm", "", ""))"}));
    EXPECT_EQ(webLog(), (Lines{sent("draw_pobojump1_show_textpopup"), sent("draw_pobojump1_show_textpopup"),
                               sent("draw_pobojump1_show_textpopup"), sent("draw_pobojump1_click_freedownload")}));
    EXPECT_EQ(m_pScene->boxesShown, 2);
    EXPECT_FALSE(flow->onMessageBoxResult(4357, 0)) << "another box of the scene";
}
