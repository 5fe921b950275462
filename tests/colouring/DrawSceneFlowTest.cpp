// The colouring screen as a whole, with the content pack and the desktop host
// in a real JVM: the top bar's scale by screen height, the banner by "show_ad"
// and region, the play count, the panel's start after entering, a paint-tab
// tap, drawing stopped in the background, the jump's popup and the back key,
// home with its last action, and a tap on the banner that reaches nothing else.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "JvmTestSupport.h"
#include "bridge/ZoGameMsgBox.h"
#include "bridge/ZoGameProperty.h"
#include "colouring/GamaDrawToolTable.h"
#include "colouring/GameDrawPanel.h"
#include "colouring/GameDrawScene.h"
#include "configuration/DataManager.h"
#include "configuration/GameDrawSettingManager.h"
#include "content/MainScene.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PermissionService.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Image.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "framework/VelaCommand.h"
#include "framework/VelaNodeFinder.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"
#include "promotion/ADForCoppa.h"
#include "scenebase/KeptWork.h"
#include "scenebase/LocalUtil.h"
#include "support/GLTestEnvironment.h"
#include "support/ListConfiguration.h"
#include "support/Sounds.h"

using bridgetest::Lines;
using bridgetest::recordedCalls;
using namespace engine;

namespace {
// Runs the colouring screen end to end on the content pack, a GL window and the desktop host in a
// JVM. A test puts its settings into shared stores first, then builds a GameDrawScene, either bare
// or through runScene(), which also enters it. It drives the scene by commands, touches or direct
// calls and moves time by stepping the Director in frames of this length, so delays are counted in
// frames and not in wall time. Results come from the node tree, the singletons and the host's
// recorded lines. The singletons outlive a test, so the fixture puts them back.
constexpr float kFrame = 1.0f / 60;

class DrawSceneFlow : public bridgetest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        REQUIRE_GL();
        testsupport::installSdlAudio("dummy");
        FileUtils::shared().setSearchPaths({CONTENT_PACK_DIR});
        setWindowHeight(1366);
        GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
        settings->updateSetting(false);
        settings->updateMainMenu();
        configure({});
    }
    void TearDown() override {
        while (LocalUtil::hidePopup()) {}
        Director& director = Director::shared();
        director.end();
        director.mainLoop(kFrame);
        setWindowHeight(testsupport::kSurfaceHeight, testsupport::kSurfaceWidth);
        FileUtils::shared().setSearchPaths({""});
        DataManager::shareInstance()->clearDatas();
        AutoreleasePool::shared().drain();
    }
    // The window in points, one point a pixel.
    static void setWindowHeight(float height, float width = 768) {
        Director& director = Director::shared();
        director.setDesignResolutionSize(0, 0, ResolutionPolicy::None);
        director.setFrameSize(Size(width, height));
        director.setProjection2D();
    }
    static void configure(const std::vector<std::pair<std::string, std::string>>& entries) {
        Json::Value root;
        for (const auto& [key, value] : entries) {
            Json::Value entry;
            entry["k"] = key;
            entry["v"] = value;
            root["config"].append(entry);
        }
        testsupport::configureWithoutGate(Json::writeString(Json::StreamWriterBuilder(), root));
    }
    // A draw scene on the stage, its entry finished; the recording starts after it.
    GameDrawScene* runScene() {
        GameDrawScene* scene = GameDrawScene::create();
        if (!scene) return nullptr;
        Director::shared().runWithScene(scene);
        step(kFrame);
        start();
        return scene;
    }
    static void step(float seconds) { testsupport::stepFrames(seconds); }
    static void click(GameDrawScene* scene, const std::string& text) {
        scene->onClickEvent(nullptr, VelaCommand::createFromCommandText(text, nullptr), nullptr);
    }
    static void tap(const Point& world) { testsupport::tapAt(world.x, world.y); }
    static bool isLoaded(const char* sound) {
        return SimpleAudioEngine::shared().isEffectLoaded(VelaSoundManager::convFilePath(sound));
    }
};

TEST_F(DrawSceneFlow, TheTopBarGrowsWithTheScreenAndTheContainerFillsTheRestAboveTheBottomTenth) {
    struct Case {
        float height;
        float scale;
    } cases[] = {{1366, 0.994f}, {1024, 0.66f}, {1707, 1}};   // 9:16, 4:3 and 20:9
    for (const Case& c : cases) {
        setWindowHeight(c.height);
        GameDrawScene* scene = GameDrawScene::create();
        ASSERT_NE(scene, nullptr);
        Node* bar = scene->getTopBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_NEAR(scene->getTopBarScale(), c.scale, 0.0005f) << "H " << c.height;
        EXPECT_EQ(bar->getScaleY(), scene->getTopBarScale());
        for (const char* tag : {"btnHome", "btnUndo", "btnSave"})
            EXPECT_EQ(VelaUtil::findFirstChildByTag(bar, tag, true)->getScaleX(), scene->getTopBarScale()) << tag;
        EXPECT_EQ(bar->convertToWorldSpace(Point(bar->getContentSize().width, bar->getContentSize().height)),
                  Point(768, c.height))
            << "in the top right corner";
        const Size& container = scene->getContainer()->getContentSize();
        EXPECT_NEAR(container.height, c.height - 120 * scene->getTopBarScale() - c.height / 10, 0.01f);
        EXPECT_EQ(scene->getContainer()->getPosition(), Point(0, c.height / 10));
    }
}

// Phones keep the design width of 768 points, so a screen's shape sets the window's height.
// On each the frame shows whole and centred on the paper.
TEST_F(DrawSceneFlow, TheFrameIsWholeOnEveryPhoneAndCentredOnTheDrawingArea) {
    struct Case {
        float pixelsWide, pixelsHigh;
    } cases[] = {{720, 1280}, {1080, 1920}, {1080, 2400}, {360, 640}};
    for (const Case& c : cases) {
        const float height = 768 * c.pixelsHigh / c.pixelsWide;
        setWindowHeight(height);
        GameDrawScene* scene = GameDrawScene::create();
        ASSERT_NE(scene, nullptr);
        auto* frame = dynamic_cast<Sprite*>(VelaUtil::findFirstChildByTag(scene->getContainer(), "frame", true));
        Node* draw = scene->getDrawNode();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(draw, nullptr);
        const Point low = frame->convertToWorldSpace(Point(0, 0));
        const Point high =
            frame->convertToWorldSpace(Point(frame->getContentSize().width, frame->getContentSize().height));
        const std::string screen = std::to_string(int(c.pixelsWide)) + " x " + std::to_string(int(c.pixelsHigh));
        EXPECT_GE(low.x, 0) << screen;
        EXPECT_GE(low.y, 0) << screen;
        EXPECT_LE(high.x, 768) << screen;
        EXPECT_LE(high.y, height) << screen;
        const Point paper = draw->convertToWorldSpace(VelaUtil::getCenterOfContentSize(draw));
        EXPECT_NEAR((low.x + high.x) / 2, paper.x, 1) << screen;
        EXPECT_NEAR((low.y + high.y) / 2, paper.y, 1) << screen;
        EXPECT_EQ(draw->getContentSize(), Size(720, 800)) << screen << ": the paper keeps its size";
    }
}

TEST_F(DrawSceneFlow, EveryVisitCountsAndTheBannerFollowsShowAdAndTheRegion) {
    struct Case {
        const char* showAd;
        const char* region;
        bool banner;
        // The mixed case of "TRUE" and "Us" shows that neither value is compared by case. With
        // "kr" the scene has no banner node of its own and the host is asked to show one instead.
        bool hostBanner;
    } cases[] = {{"false", "us", false, false}, {"TRUE", "Us", true, false}, {"true", "kr", false, true}};
    ZoGameProperty* store = ZoGameProperty::sharedInstance();
    for (const Case& c : cases) {
        configure({{"show_ad", c.showAd}});
        store->setString("deviceregion", c.region);
        const int count = store->getInt("play_coloring_count", 0);
        // The count is read before this restart and compared after it, so it must survive the
        // restart. Restarting here also clears the recording, so the check below sees this scene's
        // messages alone.
        start();
        GameDrawScene* scene = GameDrawScene::create();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(store->getInt("play_coloring_count", 0), count + 1);
        Node* banner = VelaUtil::findFirstChildByTag(scene, ADForCoppa::kStringTag, false);
        EXPECT_EQ(banner != nullptr, c.banner) << c.showAd << " " << c.region;
        if (banner) {
            EXPECT_EQ(banner->getZOrder(), ADForCoppa::kZOrder);
        }
        EXPECT_EQ(recordedCalls("HostClientProxy.onMessageFromClient"),
                  c.hostBanner ? Lines{R"(HostClientProxy.onMessageFromClient("showad", null))"} : Lines{})
            << c.showAd << " " << c.region;
    }
}

TEST_F(DrawSceneFlow, EnteringLoadsTheSoundsSlidesTheStripRaisesTheSecondCrayonAndTheFirstHideComesAtFiveSeconds) {
    GameDrawScene* scene = runScene();
    ASSERT_NE(scene, nullptr);
    for (const char* sound : GameDrawScene::kEffectSounds) EXPECT_TRUE(isLoaded(sound)) << sound;
    GameDrawPanel* panel = scene->getPanel();
    ASSERT_NE(panel, nullptr);
    GamaDrawToolTable* strip = panel->getToolTable();
    EXPECT_GT(strip->getContentOffset().x, 0);
    // With runScene()'s frame this makes 22 frames, about 0.37 s: past the strip's slide at 0.3 s
    // and short of the crayon's effect at 0.4 s. The next step reaches 28 frames, about 0.47 s.
    step(0.35f);
    EXPECT_EQ(strip->getContentOffset(), Point(0, 0)) << "0.3 s after entering";
    EXPECT_EQ(strip->getTouchEffect(), nullptr);
    step(0.1f);
    EXPECT_NE(strip->getTouchEffect(), nullptr) << "the second crayon cell, 0.4 s after entering";
    EXPECT_EQ(recordedCalls("ZoGameWebLog.addLogArgs(\"action\""),
              Lines{R"(ZoGameWebLog.addLogArgs("action", "default_first"))"});
    // Now 286 frames have run, about 4.77 s, so the menu must still be out. The 48 frames after
    // that lead to about 5.57 s, past the hide and its slide.
    step(4.3f);
    EXPECT_TRUE(panel->isMenuShown());
    step(0.8f);
    EXPECT_FALSE(panel->isMenuShown()) << "5 s after the scene was built";

    // A finger on the open button brings it out again; the tab row over the canvas takes its touches.
    Point button;
    ASSERT_NE(VelaNodeFinder::findTouchableByTag(scene, "menu_tab_button", &button), nullptr);
    tap(button);
    step(0.6f);
    EXPECT_TRUE(panel->isMenuShown());
    Node* tabRow = VelaUtil::findFirstChildByTag(panel->getMenuLayer(), "menu_tab", true);
    // Four points in from the row's lower right corner, where no tab lies. The row itself must be
    // found there, or a finger between the tabs would reach the canvas beneath and draw.
    Point gap = tabRow->convertToWorldSpace(Point(tabRow->getContentSize().width - 4, 4));
    EXPECT_EQ(scene->findTouchableTopObject(Touch::create(0, Director::shared().convertToUI(gap))), tabRow);
}

TEST_F(DrawSceneFlow, OnceTheFirstToolsBurstIsOverTheCanvasDrawsNothingAndKeepsItsPixelsUntilATap) {
    GameDrawScene* scene = runScene();
    ASSERT_NE(scene, nullptr);
    Director& director = Director::shared();
    step(1.4f);   // the strip slides in, the first tool's burst plays out (0.4 s to about 1.3 s)
    ASSERT_FALSE(director.wasLastFrameDrawn()) << "the canvas still draws 1.4 s after entering";
    Image* atRest = director.readFramePixels();
    ASSERT_NE(atRest, nullptr);
    atRest->retain();
    // Up to the panel's hide at 5 s, nothing moves.
    for (int frame = 0; frame < 120; ++frame) {
        director.mainLoop(kFrame);
        EXPECT_FALSE(director.wasLastFrameDrawn()) << "an idle frame " << frame << " is drawn";
        EXPECT_EQ(stats::lastFrame().pixelsShaded, 0u) << "an idle frame " << frame << " shades";
    }
    Image* later = director.readFramePixels();
    ASSERT_NE(later, nullptr);
    ASSERT_EQ(later->getDataLen(), atRest->getDataLen());
    EXPECT_TRUE(std::equal(atRest->getData(), atRest->getData() + atRest->getDataLen(), later->getData()))
        << "the surface kept the canvas at rest";
    atRest->release();
    // A tap changes nothing where no button is: it draws nothing either.
    tap(Point(4, 4));
    EXPECT_FALSE(director.wasLastFrameDrawn()) << "the frame after a tap on nothing is drawn";
}

TEST_F(DrawSceneFlow, APaintTabTapSelectsItsDefaultToolResetsTheStripAndPlaysItsSound) {
    GameDrawScene* scene = runScene();
    ASSERT_NE(scene, nullptr);
    step(0.5f);
    GamaDrawToolTable* strip = scene->getPanel()->getToolTable();
    // Moves the strip and unloads the sound first, so that the offset of zero and the loaded sound
    // found afterwards can only come from the tab's command.
    strip->setContentOffset(Point(-60, 0));
    SimpleAudioEngine::shared().unloadEffect(VelaSoundManager::convFilePath("sound/game/paint_01.mp3"));
    click(scene, "@changeTool(1);");
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    EXPECT_EQ(settings->getMenuIndex(), 1);
    EXPECT_EQ(settings->getToolIndex(), settings->getDefaultToolIndex());
    EXPECT_EQ(strip->getContentOffset(), Point(0, 0));
    EXPECT_TRUE(isLoaded("sound/game/paint_01.mp3")) << "played";
}

TEST_F(DrawSceneFlow, StrokesQueuedInTheBackgroundAreDrawnAtTheFirstFrameBack) {
    GameDrawScene* scene = runScene();
    ASSERT_NE(scene, nullptr);
    Node* draw = scene->getDrawNode();
    auto touchAt = [&](Point p, int eventCode) {
        scene->onTouchEvent(draw, Touch::create(0, Director::shared().convertToUI(draw->convertToWorldSpace(p))),
                            eventCode);
    };
    touchAt(Point(100, 100), VelaScene::kTouchBegan);
    // The stroke has begun by now, so the move that follows is still accepted and queued. Only the
    // drawing waits: a whole frame leaves the queue filled until the foreground notice arrives.
    NotificationCenter::shared().postNotification("come_to_background");
    touchAt(Point(300, 300), VelaScene::kTouchMoved);
    step(kFrame);
    EXPECT_FALSE(scene->getPendingDraws().empty()) << "nothing is drawn in the background";
    NotificationCenter::shared().postNotification("come_to_foreground");
    step(kFrame);
    EXPECT_TRUE(scene->getPendingDraws().empty());
}

TEST_F(DrawSceneFlow, TheJumpOpensItsPopupWhichTheBackKeyClosesBeforeItGoesHome) {
    configure({{"draw_pobojump_show", "true"}, {"draw_pobojump1_appid", "kr.example.farm"}});
    GameDrawScene* scene = runScene();
    ASSERT_NE(scene, nullptr);
    click(scene, "@pobojump();");
    EXPECT_TRUE(isLoaded("sound/main/jump.mp3"));
    step(0.85f);
    ASSERT_TRUE(LocalUtil::isShowingPopup()) << "the install popup, 0.8 s after the tap";

    scene->keyBackClicked();
    EXPECT_FALSE(LocalUtil::isShowingPopup());
    // Half a second is enough for the way home, as the second back key shows below, so a scene
    // still running after it proves that the first key did not start to leave.
    step(0.5f);
    EXPECT_EQ(Director::shared().getRunningScene(), scene) << "the first back key only closed the popup";
    EXPECT_EQ(recordedCalls("ZoGameWebLog.sendLog(\"game_draw\")"), Lines{});

    // Delivers the answer by hand, since the popup is already closed. Button 0 is the yes, and the
    // configured app id must reach the host.
    scene->onZoGameMsgBoxResult(PoboJumpFlow::kInstallMessageBoxId, 0);   // the text popup's yes
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.installApp"),
              (Lines{R"(ZoGameAppLaunch.installApp("googlemarket", "kr.example.farm", "", ""))"}));

    scene->keyBackClicked();
    step(0.5f);
    auto* menu = dynamic_cast<MainScene*>(Director::shared().getRunningScene());
    ASSERT_NE(menu, nullptr) << "the second back key went home";
    EXPECT_EQ(menu->getSource(), "draw");
    EXPECT_EQ(recordedCalls("ZoGameWebLog.addLogArgs(\"last_act\""),
              Lines{R"(ZoGameWebLog.addLogArgs("last_act", "btnhome_backkey"))"});
}

TEST_F(DrawSceneFlow, RedoWorksOnlyWithSomethingToRedoAndANewPageAsksByPictureFirst) {
    GameDrawScene* scene = runScene();
    ASSERT_NE(scene, nullptr);
    auto item = [](Node* root, const char* tag) -> MenuItem* {
        std::vector<MenuItem*> items;
        VelaUtil::findAllChildsByClass(root, items);
        auto found = std::find_if(items.begin(), items.end(), [tag](MenuItem* i) { return i->hasStringTag(tag); });
        return found == items.end() ? nullptr : *found;
    };
    MenuItem* redo = item(scene->getTopBar(), "btnRedo");
    MenuItem* newPage = item(scene->getTopBar(), "btnNewPage");
    ASSERT_NE(redo, nullptr);
    ASSERT_NE(newPage, nullptr);
    EXPECT_FALSE(redo->isEnabled()) << "nothing to redo on a new visit";

    tap(scene->getDrawNode()->convertToWorldSpace(VelaUtil::getCenterOfContentSize(scene->getDrawNode())));
    scene->onClickUndoBtn(nullptr);
    EXPECT_TRUE(redo->isEnabled());
    redo->activate();   // through the selector the layout names
    EXPECT_FALSE(redo->isEnabled()) << "all given back";
    EXPECT_EQ(scene->getDrawHistory().size(), 2u);

    newPage->activate();
    step(0.5f);
    ASSERT_TRUE(LocalUtil::isShowingPopup()) << "a new page asks first";
    Node* ask = VelaUtil::findFirstChildByTag(scene, "new_page_popup", true);
    ASSERT_NE(ask, nullptr);
    ASSERT_NE(VelaUtil::findFirstChildByTag(ask, "pop", true), nullptr) << "taps beside the buttons reach nothing";
    MenuItem* yes = item(ask, "btnNewPageYes");
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(item(ask, "btnNewPageNo"), nullptr);
    yes->activate();
    step(0.5f);
    EXPECT_FALSE(LocalUtil::isShowingPopup());
    EXPECT_EQ(scene->getDrawHistory().size(), 1u) << "the picture starts again";
    EXPECT_FALSE(KeptWork::shared().hasWork(1));
}

TEST_F(DrawSceneFlow, TheHomeButtonLeavesWithItsOwnLastActionAndTheSceneAnswersNoBoxOnceGone) {
    GameDrawScene* scene = runScene();
    ASSERT_NE(scene, nullptr);
    const int seqId = ZoGameMsgBox::sharedInstance()->registerHandler(scene, PoboJumpFlow::kInstallMessageBoxId);
    std::vector<MenuItem*> items;
    VelaUtil::findAllChildsByClass(scene->getTopBar(), items);
    auto home = std::find_if(items.begin(), items.end(), [](MenuItem* item) { return item->hasStringTag("btnHome"); });
    ASSERT_NE(home, items.end());
    (*home)->activate();   // through the selector the layout names
    step(0.5f);
    ASSERT_NE(dynamic_cast<MainScene*>(Director::shared().getRunningScene()), nullptr);
    EXPECT_EQ(recordedCalls("ZoGameWebLog.addLogArgs(\"last_act\""),
              Lines{R"(ZoGameWebLog.addLogArgs("last_act", "btnhome"))"});
    AutoreleasePool::shared().drain();
    EXPECT_EQ(ZoGameMsgBox::sharedInstance()->getSeqId2Info(seqId, true).handler, nullptr)
        << "the destroyed scene unregistered itself";
}
}   // namespace

TEST_F(DrawSceneFlow, ATapOnTheBannerWithThePanelDownReachesTheBannerOnly) {
    configure({{"show_ad", "true"}});
    ZoGameProperty::sharedInstance()->setString("deviceregion", "us");
    GameDrawScene* scene = runScene();
    ASSERT_NE(scene, nullptr);
    auto* banner = dynamic_cast<ADForCoppa*>(VelaUtil::findFirstChildByTag(scene, ADForCoppa::kStringTag, false));
    ASSERT_NE(banner, nullptr);
    step(5.6f);
    ASSERT_FALSE(scene->getPanel()->isMenuShown());
    // Hears what no delegate before it took: the scene claims only touches on its touchable nodes.
    struct Witness : TouchDelegate {
        int began = 0;
        bool touchBegan(Touch*) override { return ++began, true; }
    } below;
    Director::shared().getTouchDispatcher().addTargetedDelegate(&below, VelaScene::kTouchPriority + 1, true);
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    const int tool = settings->getToolIndex();
    Node* picture = banner->getBanner();
    const Size& size = picture->getContentSize();
    for (float x : {0.15f, 0.5f, 0.85f}) tap(picture->convertToWorldSpace(Point(size.width * x, size.height * 0.8f)));
    Director::shared().getTouchDispatcher().removeDelegate(&below);

    EXPECT_EQ(below.began, 0) << "the banner let a touch through";
    EXPECT_EQ(settings->getToolIndex(), tool);
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.installApp").size() + recordedCalls("ZoGameAppLaunch.runApp").size(), 3u)
        << "each tap is the banner's";
}

// ---- two hands on the paper, through the touch dispatcher -----------------------------------------------

namespace {
constexpr int kCrayonTool = 1;   // the pack's first crayon (tool 0 is the eraser)

class TwoHands : public DrawSceneFlow {
protected:
    static TouchDispatcher& fingers() { return Director::shared().getTouchDispatcher(); }
    static Point view(Point world) { return Director::shared().convertToUI(world); }
    static void down(int id, Point world) { fingers().handleTouchesBegin({{id, view(world)}}); }
    static void move(int id, Point world) { fingers().handleTouchesMove({{id, view(world)}}); }
    static void up(int id, Point world) { fingers().handleTouchesEnd({{id, view(world)}}); }
    static Point onScreen(GameDrawScene* scene, Point paper) {
        return scene->getDrawNode()->convertToWorldSpace(paper);
    }
    // Finger `id` along the paper points, a frame a point, and up at the last.
    static void strokeOnPaper(GameDrawScene* scene, int id, const std::vector<Point>& paper) {
        down(id, onScreen(scene, paper.front()));
        step(kFrame);
        for (size_t i = 1; i < paper.size(); ++i) {
            move(id, onScreen(scene, paper[i]));
            step(kFrame);
        }
        up(id, onScreen(scene, paper.back()));
        step(kFrame);
    }
    // Two fingers go down together either side of `middle` (world), `from` apart, and spread to `to` apart
    // over ten frames; they stay down.
    static void pinchOpen(Point middle, float from, float to) {
        down(0, middle - Point(from / 2, 0));
        down(1, middle + Point(from / 2, 0));
        step(kFrame);
        for (int frame = 1; frame <= 10; ++frame) {
            const float spread = from + (to - from) * frame / 10;
            move(0, middle - Point(spread / 2, 0));
            move(1, middle + Point(spread / 2, 0));
            step(kFrame);
        }
    }
    static void liftBoth(Point middle, float spread) {
        up(0, middle - Point(spread / 2, 0));
        up(1, middle + Point(spread / 2, 0));
        step(kFrame);
    }
    GameDrawScene* runSceneWithTool(int menu, int tool) {
        GameDrawScene* scene = runScene();
        GameDrawSettingManager::shareInstance()->setMenuIndex(menu);
        GameDrawSettingManager::shareInstance()->setToolIndex(tool);
        return scene;
    }
    // The scene leaves the stage, so the next case may run another, on a blank page (its work not kept).
    static void leaveScene() {
        Director::shared().end();
        step(kFrame);
        KeptWork::shared().waitUntilWritten(5);
        KeptWork::shared().discard(ZoGameProperty::sharedInstance()->getInt("game_menu_selected_id", 1));
    }
    static bool samePixels(Image* a, Image* b) {
        return a && b && a->getDataLen() == b->getDataLen() &&
               std::memcmp(a->getData(), b->getData(), a->getDataLen()) == 0;
    }
    static bool isPaper(Image* picture, Point paper, float pixelsPerPoint) {
        const int x = static_cast<int>(paper.x * pixelsPerPoint);
        const int y = picture->getHeight() - 1 - static_cast<int>(paper.y * pixelsPerPoint);
        const uint8_t* pixel = picture->getData() + (static_cast<size_t>(y) * picture->getWidth() + x) * 4;
        return pixel[0] > 245 && pixel[1] > 245 && pixel[2] > 245;
    }
};
}   // namespace

TEST_F(TwoHands, ATouchRestingOffThePaperLeavesAnotherFingerDrawingOnIt) {
    struct Case {
        const char* where;
        Point (*place)(GameDrawScene* scene);
    } cases[] = {
        {"on a tab of the panel",
         [](GameDrawScene* scene) {
             Node* tab = scene->getPanel()->getTabArea(2);
             return tab->convertToWorldSpace(VelaUtil::getCenterOfContentSize(tab));
         }},
        {"on the frame", [](GameDrawScene* scene) { return onScreen(scene, Point(-6, 400)); }},
        {"at the screen's edge", [](GameDrawScene*) { return Point(1, 1300); }},
    };
    for (const Case& c : cases) {
        GameDrawScene* scene = runSceneWithTool(0, kCrayonTool);
        ASSERT_NE(scene, nullptr);
        const Point rest = c.place(scene);
        down(0, rest);
        step(kFrame);
        strokeOnPaper(scene, 1, {Point(100, 400), Point(200, 400), Point(300, 400)});
        up(0, rest);
        step(kFrame);
        Image* picture = scene->getCanvas()->createImage();
        const float density = scene->getCanvas()->getPixelsPerPoint();
        EXPECT_FALSE(isPaper(picture, Point(250, 400), density)) << c.where;
        EXPECT_EQ(scene->getDrawHistory().size(), 2u) << c.where;
        leaveScene();
    }
}

TEST_F(TwoHands, ATabTakesItsTapWhileAFingerRestsOnThePaper) {
    GameDrawScene* scene = runSceneWithTool(0, kCrayonTool);
    ASSERT_NE(scene, nullptr);
    down(0, onScreen(scene, Point(360, 400)));
    step(kFrame);
    Node* tab = scene->getPanel()->getTabArea(1);
    const Point paintTab = tab->convertToWorldSpace(VelaUtil::getCenterOfContentSize(tab));
    down(1, paintTab);
    step(kFrame);
    up(1, paintTab);
    step(kFrame);
    EXPECT_EQ(GameDrawSettingManager::shareInstance()->getMenuIndex(), 1);
    up(0, onScreen(scene, Point(360, 400)));
    step(kFrame);
}

// The pinch's middle keeps its paper point; the first finger's dab goes; below 1.05x it glides home.
TEST_F(TwoHands, APinchLeavesNoMarkAndZoomsAboutItsMiddle) {
    GameDrawScene* scene = runSceneWithTool(0, kCrayonTool);
    ASSERT_NE(scene, nullptr);
    Image* blank = scene->getCanvas()->createImage();
    blank->retain();   // the frames below drain the autorelease pool
    const Point middle = onScreen(scene, Point(360, 420));
    const Point paperUnderMiddle = scene->getDrawNode()->convertToNodeSpace(middle);
    pinchOpen(middle, 100, 300);
    EXPECT_NEAR(scene->getZoom().zoom(), 3, 0.01f);
    const Point after = scene->getDrawNode()->convertToWorldSpace(paperUnderMiddle);
    EXPECT_NEAR(after.x, middle.x, 0.5f);
    EXPECT_NEAR(after.y, middle.y, 0.5f);
    liftBoth(middle, 300);
    EXPECT_TRUE(samePixels(scene->getCanvas()->createImage(), blank)) << "a pinch leaves no mark";
    EXPECT_EQ(scene->getDrawHistory().size(), 1u);
    step(0.5f);
    EXPECT_NEAR(scene->getZoom().zoom(), 3, 0.01f) << "it stays zoomed";

    pinchOpen(middle, 300, 104);   // back to 3 x 104 / 300 = 1.04
    liftBoth(middle, 104);
    step(CanvasZoom::kSnapSeconds + 2 * kFrame);
    EXPECT_TRUE(scene->getZoom().isHome());
    EXPECT_EQ(scene->getCanvasNode()->getScale(), scene->getZoom().scale()) << "the home scale";
    blank->release();
}

// Zoomed in, the paper is clipped to its window: outside it the screen is as without the paper.
TEST_F(TwoHands, TheZoomedPaperDrawsNothingOverTheTopBarOrThePanel) {
    GameDrawScene* scene = runSceneWithTool(0, kCrayonTool);
    ASSERT_NE(scene, nullptr);
    const Size win = Director::shared().getWinSize();
    auto shoot = [&] {
        RenderTexture* shot = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
        shot->beginWithClear(0, 0, 0, 1);
        scene->visit();
        shot->end();
        return shot->createImage();
    };
    const Point middle = onScreen(scene, Point(360, 400));
    pinchOpen(middle, 100, 400);
    Image* zoomed = shoot();
    scene->getCanvasNode()->setVisible(false);
    Image* withoutPaper = shoot();
    scene->getCanvasNode()->setVisible(true);
    Node* window = scene->getCanvasWindow();
    const float bottom = window->convertToWorldSpace(Point(0, 0)).y;
    const float top = window->convertToWorldSpace(Point(0, window->getContentSize().height)).y;
    auto rowsDiffer = [&](float fromY, float toY) {
        for (int y = static_cast<int>(fromY); y < static_cast<int>(toY); ++y) {
            const size_t row = static_cast<size_t>(zoomed->getHeight() - 1 - y) * zoomed->getWidth() * 4;
            if (std::memcmp(zoomed->getData() + row, withoutPaper->getData() + row, zoomed->getWidth() * 4) != 0)
                return true;
        }
        return false;
    };
    EXPECT_FALSE(rowsDiffer(std::ceil(top), win.height)) << "the top bar";
    EXPECT_FALSE(rowsDiffer(0, std::floor(bottom))) << "the panel and below";
    EXPECT_TRUE(rowsDiffer(bottom + 1, top - 1)) << "the paper fills its window";
    liftBoth(middle, 400);
}

TEST_F(TwoHands, AFillTappedAtThreeTimesFillsTheSameRegionAsAtOne) {
    const Point paper(150, 620);
    Image* pictures[2] = {nullptr, nullptr};
    for (int zoomed = 0; zoomed < 2; ++zoomed) {
        GameDrawScene* scene = runSceneWithTool(1, 1);   // a paint pot
        ASSERT_NE(scene, nullptr);
        if (zoomed) {
            pinchOpen(onScreen(scene, paper + Point(40, -30)), 100, 300);
            liftBoth(onScreen(scene, paper + Point(40, -30)), 300);   // where the fingers were before the zoom
            ASSERT_NEAR(scene->getZoom().zoom(), 3, 0.01f);
        }
        tap(onScreen(scene, paper));
        pictures[zoomed] = scene->getCanvas()->createImage();
        pictures[zoomed]->retain();
        EXPECT_FALSE(isPaper(pictures[zoomed], paper, scene->getCanvas()->getPixelsPerPoint())) << "zoomed " << zoomed;
        leaveScene();
    }
    EXPECT_TRUE(samePixels(pictures[0], pictures[1])) << "the same mask at 3x as at 1x";
    for (Image* picture : pictures) picture->release();
}

TEST_F(TwoHands, ThePictureSavedAfterColouringZoomedInIsTheOneSavedUnzoomed) {
    Image* saved[2] = {nullptr, nullptr};
    for (int zoomed = 0; zoomed < 2; ++zoomed) {
        GameDrawScene* scene = runSceneWithTool(0, kCrayonTool);
        ASSERT_NE(scene, nullptr);
        if (zoomed) {
            pinchOpen(onScreen(scene, Point(360, 400)), 128, 256);
            liftBoth(onScreen(scene, Point(360, 400)), 256);
            ASSERT_NEAR(scene->getZoom().zoom(), 2, 0.01f);
        }
        step(0.5f);
        strokeOnPaper(scene, 0, {Point(300, 380), Point(340, 420), Point(400, 400), Point(420, 360)});
        GameDrawSettingManager::shareInstance()->setMenuIndex(1);
        GameDrawSettingManager::shareInstance()->setToolIndex(1);
        tap(onScreen(scene, Point(380, 330)));
        scene->onClickSaveBtn(nullptr);
        PermissionService::shared().deliverAnswers();
        step(kFrame);
        saved[zoomed] = Image::createWithImageFile(GameDrawSettingManager::shareInstance()->getSavePath());
        ASSERT_NE(saved[zoomed], nullptr) << "zoomed " << zoomed;
        saved[zoomed]->retain();
        leaveScene();
        step(1.0f);   // the next save is named by a later second
    }
    EXPECT_TRUE(samePixels(saved[0], saved[1]));
    for (Image* picture : saved) picture->release();
}
