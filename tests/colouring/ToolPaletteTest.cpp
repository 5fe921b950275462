// The colouring screen's tool strip and sliding panel with the content pack's
// layouts, through the desktop host in a real JVM (for the log events): cell
// widths and cell looks by tool kind, the burst on the chosen tool, the panel's
// 5 s and 3 s auto-hide, the strip hidden and untouchable while the panel is
// down, the open and close taps, tab and tool changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "JvmTestSupport.h"
#include "colouring/GamaDrawToolTable.h"
#include "colouring/GameDrawPanel.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "framework/VelaCommand.h"
#include "framework/VelaScene.h"
#include "framework/VelaSoundManager.h"
#include "framework/VelaUtil.h"
#include "support/GLTestEnvironment.h"
#include "support/Sounds.h"

using bridgetest::Lines;
using bridgetest::recordedCalls;
using namespace engine;

namespace {
// This is the time given to each mainLoop call. A second of test time is therefore 60 frames,
// however long the frames really take to run.
constexpr float kFrame = 1.0f / 60;

// Crayon: eraser, three crayons and a "magic_brush" (no cell layout of its own);
// paint: four tools, default 2; glitter: two; sticker: three, default 0.
constexpr const char* kSettings = R"({"menu_list": [], "particle_color": [], "settings": [
  {"default_tool_id": 1, "brush_size": 30, "file_list": [], "color_list": [
    {"type": "eraser", "brush_normal": "game/img/tools/crayon_eraser.png", "color": "#FFFFFF"},
    {"type": "crayon", "brush_normal": "game/img/tools/crayon_01.png", "color": "#FF0000"},
    {"type": "crayon", "brush_normal": "game/img/tools/crayon_02.png", "color": "#00FF00"},
    {"type": "crayon", "brush_normal": "game/img/tools/crayon_03.png", "color": "#0000FF"},
    {"type": "magic_brush", "brush_normal": "game/img/tools/crayon_magic.png", "color": "#FFFFFF"}]},
  {"default_tool_id": 2, "brush_size": 40, "file_list": [], "color_list": [
    {"type": "eraser_paint", "brush_normal": "game/img/tools/paint_eraser.png", "color": "#FFFFFF"},
    {"type": "paint", "brush_normal": "game/img/tools/paint_01.png", "color": "#FF0000"},
    {"type": "paint", "brush_normal": "game/img/tools/paint_02.png", "color": "#00FF00"},
    {"type": "magic_paint", "brush_normal": "game/img/tools/paint_magic.png", "color": "#FFFFFF"}]},
  {"default_tool_id": 0, "brush_size": 30, "file_list": [], "color_list": [
    {"type": "glitter", "brush_normal": "game/img/tools/glitter_01.png", "color": "#FFFFFF"},
    {"type": "glitter", "brush_normal": "game/img/tools/glitter_02.png", "color": "#FFFFFF"}]},
  {"default_tool_id": 0, "brush_size": 30, "color_list": [], "file_list": [
    {"type": "sticker", "file": "game/img/sticker/sticker_balloon.png", "color": "#FFFFFF"},
    {"type": "sticker", "file": "game/img/sticker/sticker_car.png", "color": "#FFFFFF"},
    {"type": "sticker", "file": "game/img/sticker/sticker_cat.png", "color": "#FFFFFF"}]}]})";

// The draw scene's part in the panel: it builds it and hands it clicks, touches and its entry.
class PanelScene : public VelaScene {
public:
    // This gives back the reference that init took with retain().
    ~PanelScene() override { releaseAndClear(m_pPanel); }
    bool init() override {
        // The base scene comes first. If it fails, no panel is made and m_pPanel stays null, and
        // createInitialised then hands runPanel no scene.
        if (!VelaScene::init()) return false;
        m_pPanel = GameDrawPanel::create(this, this);
        if (!m_pPanel) return false;
        // The scene holds its own reference from here on, so the panel lives as long as the scene
        // and the tests may keep the plain pointer from panel().
        m_pPanel->retain();
        return true;
    }
    // The node and the touch are dropped and only the command goes on, which is why click() may
    // pass null for both.
    void onClickEvent(Node*, VelaCommand* command, Touch*) override { m_pPanel->onClickCommand(command); }
    void onTouchEvent(Node* node, Touch*, int eventCode) override { m_pPanel->onTouchEvent(node, eventCode); }
    // The panel's entry runs after the base class's own. From this call the strip slides in and,
    // 0.4 s later, the default tool is chosen, so the times in the tests count from here.
    void onEnterTransitionDidFinish() override {
        VelaScene::onEnterTransitionDidFinish();
        m_pPanel->onSceneEntered();
    }
    GameDrawPanel* panel() const { return m_pPanel; }

private:
    GameDrawPanel* m_pPanel = nullptr;   // retained; made by init
};

class ToolPalette : public bridgetest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        REQUIRE_GL();
        testsupport::installSdlAudio("dummy");
        Director& director = Director::shared();
        director.setDesignResolutionSize(768, 1366, ResolutionPolicy::FixedWidth);
        director.setProjection2D();
        FileUtils::shared().setSearchPaths({CONTENT_PACK_DIR});
        GameDrawSettingManager::shareInstance()->loadFromText(kSettings, GameDrawSettingManager::kSettings,
                                                              GameDrawSettingManager::ToolFileKey::File, false);
    }
    void TearDown() override {
        Director& director = Director::shared();
        director.end();
        director.mainLoop(kFrame);
        director.setDesignResolutionSize(0, 0, ResolutionPolicy::None);
        FileUtils::shared().setSearchPaths({""});
        AutoreleasePool::shared().drain();
    }
    static void step(float seconds) { testsupport::stepFrames(seconds); }
    // A panel scene on the stage, just entered.
    PanelScene* runPanel() {
        auto* scene = createInitialised<PanelScene>();
        if (!scene) return nullptr;
        Director::shared().runWithScene(scene);
        Director::shared().mainLoop(kFrame);
        start();   // the recording starts after the set-up
        return scene;
    }
    static void click(PanelScene* scene, const std::string& text) {
        scene->onClickEvent(nullptr, VelaCommand::createFromCommandText(text, nullptr), nullptr);
    }
    // A finger down and up a frame later at the point (in world space).
    static void tap(const Point& world) { testsupport::tapAt(world.x, world.y); }
    // The tool sprite of the strip's cell at the index, or null.
    static Node* cellTool(GamaDrawToolTable* strip, unsigned index) {
        Node* layout = cellLayout(strip, index);
        return layout ? VelaUtil::findFirstChildByTag(layout, GamaDrawToolTable::kToolTag, false) : nullptr;
    }
    // What the scene's hit test finds at the point (in world space).
    static Node* touchableAt(VelaScene* scene, const Point& world) {
        return VelaScene::_findTouchableTopObject(scene, scene->convertToNodeSpace(world), nullptr);
    }
    // The layout inside the strip's cell at the index, or null.
    static Node* cellLayout(GamaDrawToolTable* strip, unsigned index) {
        VelaTableViewCell* cell = strip->getTableView()->cellAtIndex(index);
        if (!cell || cell->getChildren().empty() || cell->getChildren()[0]->getChildren().empty()) return nullptr;
        return cell->getChildren()[0]->getChildren()[0];
    }
};
}   // namespace

TEST_F(ToolPalette, CellsAreWideEnoughForAFingerAndCentreTheirPictures) {
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    GamaDrawToolTable* strip = GamaDrawToolTable::create(768, 180, 106, 180);
    ASSERT_NE(strip, nullptr);
    struct Case {
        int menu;
        unsigned cells;
        float width;
    } widths[] = {{0, 5, 104}, {1, 4, 104}, {2, 2, 104}, {3, 3, 152}};
    for (const Case& c : widths) {
        settings->setMenuIndex(c.menu);
        ASSERT_EQ(strip->numberOfCellsInTableView(strip->getTableView()), c.cells);
        for (unsigned i = 0; i < c.cells; ++i)
            EXPECT_EQ(strip->tableCellSizeForIndex(strip->getTableView(), i), Size(c.width, 180))
                << "menu " << c.menu << " cell " << i;
    }

    settings->setMenuIndex(0);
    strip->setTool(1);
    struct Rest {
        unsigned index;
        float y;
    } rests[] = {{0, -48}, {1, 0}, {2, -37}, {4, -37}};
    for (const Rest& c : rests) {
        Node* layout = cellLayout(strip, c.index);
        ASSERT_NE(layout, nullptr) << "cell " << c.index;
        Node* holder = layout->getParent();
        EXPECT_EQ(layout->getPosition(), Point((104 - layout->getContentSize().width) / 2, c.y)) << "cell " << c.index;
        bool selected = c.index == 1;
        Node* shadowSelected = VelaUtil::findFirstChildByTag(layout, "shadow_selected", false);
        ASSERT_NE(shadowSelected, nullptr) << "a magic_brush cell is a crayon cell";
        EXPECT_EQ(shadowSelected->isVisible(), selected) << "cell " << c.index;
        EXPECT_EQ(VelaUtil::findFirstChildByTag(layout, "shadow_normal", false)->isVisible(), !selected);

        auto* tool = dynamic_cast<Sprite*>(cellTool(strip, c.index));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->getTexture(), TextureCache::shared().addImage(settings->getSetting(0).toolFiles[c.index]));
        // The whole cell takes the tap, not only the picture.
        EXPECT_EQ(holder->getContentSize(), Size(104, 180));
        EXPECT_TRUE(holder->hasStringTag("#touchable#"));
        EXPECT_TRUE(holder->hasStringTag("tool_" + std::to_string(c.index)));
        auto* click = dynamic_cast<VelaCommand*>(holder->getUserObject("#onClick"));
        ASSERT_NE(click, nullptr);
        EXPECT_EQ(click->getName(), "tool");
        EXPECT_EQ(click->getParams(), std::vector<std::string>{std::to_string(c.index)});
    }
    Node* burst = strip->getTouchEffect();
    ASSERT_NE(burst, nullptr);
    Node* chosen = cellLayout(strip, 1);
    EXPECT_EQ(burst->getParent(), chosen);
    EXPECT_EQ(burst->getScale(), 0.4f);
    const Size& size = chosen->getContentSize();
    EXPECT_EQ(burst->getPosition(), Point(size.width * 0.5f - 10, (size.height - 37) * 0.5f + 35));

    strip->getTableView()->reloadData();   // a rebuild without a tool change plays no burst
    EXPECT_EQ(cellLayout(strip, 1)->getChildren().size(), cellLayout(strip, 2)->getChildren().size());

    settings->setMenuIndex(3);
    strip->setTool(2);
    for (unsigned i = 0; i < 3; ++i) {
        Node* layout = cellLayout(strip, i);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->getPosition(), Point(10, i == 2 ? 0 : -41)) << "sticker cell " << i;
        // The sticker's picture lies inside its cell: the first one is not cut at the strip's left edge.
        Node* tool = VelaUtil::findFirstChildByTag(layout, "tool", false);
        ASSERT_NE(tool, nullptr);
        const float width = tool->getContentSize().width * tool->getScaleX();
        const float left = layout->getPositionX() + tool->getPositionX() - tool->getAnchorPoint().x * width;
        EXPECT_GE(left, 0) << "sticker cell " << i;
        EXPECT_LE(left + width, layout->getParent()->getContentSize().width) << "sticker cell " << i;
    }
}

TEST_F(ToolPalette, ToolKindsWrittenInAnyCaseGetTheirOwnCells) {
    std::string shouted = kSettings;
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"\"eraser\"", "\"Eraser\""}, {"\"crayon\"", "\"CRAYON\""}})
        for (size_t at = shouted.find(from); at != std::string::npos; at = shouted.find(from, at + 1))
            shouted.replace(at, from.size(), to);
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    ASSERT_TRUE(settings->loadFromText(shouted, GameDrawSettingManager::kSettings,
                                       GameDrawSettingManager::ToolFileKey::File, false));
    settings->setMenuIndex(0);
    GamaDrawToolTable* strip = GamaDrawToolTable::create(768, 180, 106, 180);
    ASSERT_NE(strip, nullptr);
    strip->setTool(1);
    Node* eraser = cellLayout(strip, 0);
    Node* crayon = cellLayout(strip, 2);
    ASSERT_NE(eraser, nullptr);
    ASSERT_NE(crayon, nullptr);
    EXPECT_EQ(eraser->getPosition(), Point(12, -48)) << "\"Eraser\" is an eraser cell";
    EXPECT_EQ(crayon->getPosition(), Point(12, -37)) << "\"CRAYON\" is a crayon cell";
}

TEST_F(ToolPalette, ThePanelHidesFiveSecondsAfterItWasBuiltAndThreeAfterItWasOpenedOrTouched) {
    PanelScene* scene = runPanel();
    ASSERT_NE(scene, nullptr);
    GameDrawPanel* panel = scene->panel();
    Node* layer = panel->getMenuLayer();
    EXPECT_EQ(panel->getMenuHiddenY(), panel->getMenuShownY() - 104) << "by the tab row's height";
    step(4.9f);
    EXPECT_TRUE(panel->isMenuShown());
    EXPECT_EQ(layer->getPosition().y, panel->getMenuShownY());
    step(0.7f);
    EXPECT_FALSE(panel->isMenuShown());
    EXPECT_EQ(layer->getPosition().y, panel->getMenuHiddenY());

    click(scene, "@onClick(showAndHideMenu);");
    EXPECT_TRUE(panel->isMenuBusy());
    step(0.25f);
    click(scene, "@onClick(showAndHideMenu);");   // ignored while it slides
    step(0.3f);
    EXPECT_EQ(layer->getPosition().y, panel->getMenuShownY());
    step(2.0f);
    scene->onTouchEvent(VelaUtil::findFirstChildByTag(layer, "tool", false), nullptr, VelaScene::kTouchMoved);
    step(2.9f);
    EXPECT_TRUE(panel->isMenuShown()) << "the touch put the hide off";
    step(0.7f);
    EXPECT_EQ(layer->getPosition().y, panel->getMenuHiddenY()) << "3 s after the touch";

    click(scene, "@onClick(showAndHideMenu);");
    step(0.6f);
    click(scene, "@onClick(showAndHideMenu);");   // closed at once by a tap
    step(0.6f);
    EXPECT_EQ(layer->getPosition().y, panel->getMenuHiddenY());
}

TEST_F(ToolPalette, OpeningSlidesTheStripInAndRaisesTheSecondCrayonCell) {
    PanelScene* scene = runPanel();
    ASSERT_NE(scene, nullptr);
    GamaDrawToolTable* strip = scene->panel()->getToolTable();
    EXPECT_EQ(scene->panel()->getToolStripOverflow(), 106 * 5 - 768);
    EXPECT_GT(strip->getContentOffset().x, 0) << "it starts from W - overflow";
    step(0.35f);
    EXPECT_EQ(strip->getContentOffset(), Point(0, 0));
    EXPECT_EQ(strip->getTouchEffect(), nullptr);
    step(0.1f);
    ASSERT_NE(strip->getTouchEffect(), nullptr) << "0.4 s after entering";
    EXPECT_EQ(strip->getTouchEffect()->getParent(), cellLayout(strip, 1));
    EXPECT_EQ(recordedCalls("ZoGameWebLog."), (Lines{R"(ZoGameWebLog.addLogArgs("type", "crayon_1"))",
                                                     R"(ZoGameWebLog.addLogArgs("action", "default_first"))",
                                                     R"(ZoGameWebLog.sendLog("select_tool_sub"))"}));
}

TEST_F(ToolPalette, ATabTapSelectsItsDefaultToolFromTheStartAndAToolTapKeepsTheScroll) {
    PanelScene* scene = runPanel();
    ASSERT_NE(scene, nullptr);
    GameDrawPanel* panel = scene->panel();
    GamaDrawToolTable* strip = panel->getToolTable();
    step(0.5f);
    start();
    strip->setContentOffset(Point(-40, 0));
    SimpleAudioEngine& audio = SimpleAudioEngine::shared();
    const std::string paintSound = VelaSoundManager::convFilePath("sound/game/paint_01.mp3");
    audio.unloadEffect(paintSound);
    click(scene, "@changeTool(1);");
    EXPECT_TRUE(audio.isEffectLoaded(paintSound)) << "the paint tab's sound played";
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    EXPECT_EQ(settings->getMenuIndex(), 1);
    EXPECT_EQ(settings->getToolIndex(), 2) << "the paint menu's default";
    EXPECT_EQ(strip->getContentOffset(), Point(0, 0));
    for (int tab = 0; tab < GameDrawPanel::kTabCount; ++tab) {
        EXPECT_EQ(panel->getTabButton(tab, true)->isVisible(), tab == 1) << "tab " << tab;
        EXPECT_EQ(panel->getTabButton(tab, false)->isVisible(), tab != 1) << "tab " << tab;
    }
    EXPECT_EQ(cellLayout(strip, 2)->getPosition().y, 0) << "its cell rises";

    strip->setContentOffset(Point(-40, 0));
    click(scene, "@tool(3);");
    click(scene, "@tool(3);");         // the chosen one again: nothing
    click(scene, "@changeTool(1);");   // the chosen tab again: nothing either
    EXPECT_EQ(settings->getToolIndex(), 3);
    EXPECT_EQ(strip->getContentOffset(), Point(-40, 0)) << "the scroll position stays";
    EXPECT_EQ(cellLayout(strip, 3)->getPosition().y, 0);
    EXPECT_EQ(cellLayout(strip, 2)->getPosition().y, -46);
    EXPECT_EQ(
        recordedCalls("ZoGameWebLog."),
        (Lines{R"(ZoGameWebLog.addLogArgs("type", "paint"))", R"(ZoGameWebLog.sendLog("select_tool"))",
               R"(ZoGameWebLog.addLogArgs("type", "paint_3"))", R"(ZoGameWebLog.addLogArgs("action", "default"))",
               R"(ZoGameWebLog.sendLog("select_tool_sub"))", R"(ZoGameWebLog.addLogArgs("type", "paint_4"))",
               R"(ZoGameWebLog.addLogArgs("action", "selected"))", R"(ZoGameWebLog.sendLog("select_tool_sub"))"}));
}

TEST_F(ToolPalette, DownTheStripIsHiddenAndTakesNoTapsWhileTheTabsBringThePanelOutAndItsCrayonsTakeThemAgain) {
    PanelScene* scene = runPanel();
    ASSERT_NE(scene, nullptr);
    GameDrawPanel* panel = scene->panel();
    GamaDrawToolTable* strip = panel->getToolTable();
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    step(0.5f);                   // the strip has slid to its start
    std::vector<Point> crayons;   // world centres of the crayon cells' tools, the panel out
    for (unsigned cell = 1; cell <= 3; ++cell) {
        Node* tool = cellTool(strip, cell);
        ASSERT_NE(tool, nullptr) << "cell " << cell;
        crayons.push_back(tool->convertToWorldSpace(
            Point(tool->getContentSize().width * 0.5f, tool->getContentSize().height * 0.5f)));
        EXPECT_EQ(touchableAt(scene, crayons.back()), cellLayout(strip, cell)->getParent())
            << "out, cell " << cell << " takes taps";
    }

    // Half-way down the bar over the strip stops the touches on the cells it hides.
    step(4.5f + 0.25f);
    ASSERT_TRUE(panel->isMenuBusy());
    Node* sliding = cellTool(strip, 1);
    const Point low = sliding->convertToWorldSpace(Point(sliding->getContentSize().width * 0.5f, 2));
    ASSERT_LT(low.y, 20) << "the crayon reaches under the bar";
    Node* underBar = touchableAt(scene, Point(low.x, std::max(low.y, 4.0f)));
    ASSERT_NE(underBar, nullptr) << "the bar takes the touch";
    EXPECT_FALSE(underBar->hasStringTag(GamaDrawToolTable::kToolTag));

    step(0.5f);
    ASSERT_FALSE(panel->isMenuShown());
    ASSERT_FALSE(panel->isMenuBusy());
    EXPECT_FALSE(strip->getParent()->isVisible()) << "down, the strip is not drawn";
    for (const Point& place : crayons) {
        Node* hit = touchableAt(scene, place);
        EXPECT_TRUE(!hit || !hit->hasStringTag(GamaDrawToolTable::kToolTag)) << "a tool at " << place.y;
        if (!hit) tap(place);   // where a tab has come down over the strip, the tab takes it
    }
    EXPECT_FALSE(panel->isMenuShown());
    EXPECT_EQ(settings->getToolIndex(), 1) << "no tap chose a crayon";

    // The tabs stay in view down: a tap on one brings the panel out with its tools.
    Node* paintTab = panel->getTabButton(1, false);
    ASSERT_TRUE(paintTab->isVisible());
    const Point tabCentre = paintTab->convertToWorldSpace(
        Point(paintTab->getContentSize().width * 0.5f, paintTab->getContentSize().height * 0.5f));
    EXPECT_EQ(touchableAt(scene, tabCentre), panel->getTabArea(1)) << "the tab's area takes the tap";
    tap(tabCentre);
    EXPECT_TRUE(panel->isMenuShown());
    EXPECT_EQ(settings->getMenuIndex(), 1);
    EXPECT_TRUE(strip->getParent()->isVisible());
    step(0.6f);
    click(scene, "@changeTool(0);");
    tap(crayons[2]);
    EXPECT_EQ(settings->getToolIndex(), 3) << "out again, the third crayon takes the tap";
}
