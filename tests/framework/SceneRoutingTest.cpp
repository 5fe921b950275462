// The command scene: commands from layouts, the hit test, touch routing with
// click and fling, the input switches, popups and layout fitting.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layout/BuiltInLoaders.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "framework/VelaClipLayer.h"
#include "framework/VelaCommand.h"
#include "framework/VelaNodeFinder.h"
#include "framework/VelaPopupScene.h"
#include "framework/VelaScene.h"
#include "support/GLTestEnvironment.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;

// The node's own name: its first string tag that is not the framework's.
std::string nameOf(Node* node) {
    // Tags that begin with '#' are skipped, so a node tagged "target" and "#touchable#" is
    // recorded as "target". With several plain tags the first one in the order of getStringTags
    // wins, and a node with none is recorded as "?" instead of failing the test.
    for (const std::string& tag : node->getStringTags())
        if (tag[0] != '#') return tag;
    return "?";
}

// Flattens a command into text that can be compared: onClick(game_draw,3) becomes
// "onClick<game_draw><3>", and a command without parameters is its bare name, such as
// "onTouchDown". The angle brackets keep parameter boundaries visible.
std::string describe(const VelaCommand* command) {
    std::string text = command->getName();
    for (const std::string& param : command->getParams()) text += "<" + param + ">";
    return text;
}

// A scene that writes down every event it hears and every line it logs.
class RecordingScene : public VelaScene {
public:
    // The base class is not called, so a logged line ends up in the vector and tests can check
    // both the exact texts and that nothing was logged.
    void showLog(const std::string& text) override { logs.push_back(text); }
    // Writes the raw phase number: 0 for a finger going down, 1 for a move, 2 for a lift and 3 for
    // a cancel. The entry is stored before the hook runs, so a hook that switches touch off still
    // leaves the move that triggered it in the list.
    void onTouchEvent(Node* node, Touch*, int code) override {
        events.push_back("touch:" + nameOf(node) + ":" + std::to_string(code));
        if (onTouch) onTouch(code);
    }
    void onTouchDownEvent(Node* node, VelaCommand* command, Touch*) override {
        events.push_back("down:" + nameOf(node) + ":" + describe(command));
    }
    void onClickEvent(Node* node, VelaCommand* command, Touch*) override {
        events.push_back("click:" + nameOf(node) + ":" + describe(command));
    }
    void onFlingEvent(Node* node, VelaCommand* command, Touch*) override {
        events.push_back("fling:" + nameOf(node) + ":" + describe(command));
    }
    // Runs a command text for a node as the layout reader would for its member variable.
    void assign(const std::string& text, Node* node) { onAssignLayoutMemberVariable(this, text, node); }

    // Both lists grow until a test clears them. Tests that reuse the scene for several cases clear
    // them between cases, or entries of one case would be compared with the next.
    std::vector<std::string> events, logs;
    // Optional hook called from inside the scene's touch handling, which lets a test change the
    // scene in the middle of a touch. An empty function is skipped.
    std::function<void(int)> onTouch;
};

// A lower-priority delegate: hears what the scene does not claim.
class Bystander : public TouchDelegate {
public:
    // Counts and claims each touch offered to it. A count of 1 therefore shows that the scene
    // declined the touch, and a count of 0 shows that the scene kept it.
    bool touchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class SceneRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::shared().setSearchPaths({m_dir.path()});
        m_pScene = createInitialised<RecordingScene>();
        Director::shared().runWithScene(m_pScene);
        Director::shared().mainLoop(kFrame);
        Director::shared().getTouchDispatcher().addTargetedDelegate(&m_bystander, 10, true);
    }
    void TearDown() override {
        Director& director = Director::shared();
        director.getTouchDispatcher().removeDelegate(&m_bystander);
        director.end();
        director.mainLoop(kFrame);
        FileUtils::shared().setSearchPaths({""});
    }
    // A plain node named `name` covering (x, y)-(x + w, y + h) of its parent.
    static Node* box(Node* parent, const std::string& name, float x, float y, float w, float h) {
        Node* node = Node::create();
        node->setAnchorPoint(Point(0, 0));
        node->setPosition(x, y);
        node->setContentSize(Size(w, h));
        node->addStringTag(name);
        parent->addChild(node);
        return node;
    }
    // Touches at design points (y up); the dispatcher takes view pixels (y down).
    static std::vector<std::pair<int, Point>> at(int id, float x, float y) {
        return {{id, Director::shared().convertToUI(Point(x, y))}};
    }
    static void down(int id, float x, float y) {
        Director::shared().getTouchDispatcher().handleTouchesBegin(at(id, x, y));
    }
    static void move(int id, float x, float y) {
        Director::shared().getTouchDispatcher().handleTouchesMove(at(id, x, y));
    }
    static void up(int id, float x, float y) { Director::shared().getTouchDispatcher().handleTouchesEnd(at(id, x, y)); }

    testsupport::TempDir m_dir;
    RecordingScene* m_pScene = nullptr;   // the director holds it
    Bystander m_bystander;
};

using Events = std::vector<std::string>;

}   // namespace

// Commands reach a node in two ways, through the member variable text of a layout and through
// registerClickEvent, and both must end in the same kind of click. The raw touch phases come
// first, and the click follows the lift.
TEST_F(SceneRoutingTest, CommandsInMemberVariablesAndInCodeGiveClicksWithThoseCommands) {
    m_dir.write("buttons.ccbi", R"json({"root": {"class": "Node", "properties": {"contentSize": [64, 64]}, "children": [
        {"class": "Node", "memberVariable": "@onClick(game_draw,3);tag(item)",
         "properties": {"position": [4, 4], "contentSize": [20, 20]}}]}})json");
    ASSERT_TRUE(m_pScene->setMainLayoutFile("buttons.ccbi", 0));
    Node* root = m_pScene->getMainRootLayoutNode();
    EXPECT_TRUE(root->hasStringTag("#root#"));
    EXPECT_NE(dynamic_cast<VelaClipLayer*>(root->getParent()), nullptr);   // every layout sits in a clip layer

    Node* tool = box(root, "tool", 40, 40, 20, 20);
    // The text ends in a semicolon. The empty piece after it must produce neither a command nor a
    // log line, which the check for empty logs at the end of the test covers.
    m_pScene->registerClickEvent(tool, "@changeTool(0);");

    down(0, 10, 10);
    up(0, 10, 10);
    down(0, 50, 50);
    up(0, 50, 50);
    EXPECT_EQ(m_pScene->events, (Events{"touch:item:0", "touch:item:2", "click:item:onClick<game_draw><3>",
                                        "touch:tool:0", "touch:tool:2", "click:tool:changeTool<0>"}));
    EXPECT_TRUE(m_pScene->logs.empty());
}

// Click and fling are decided separately: the fling is expected in all five cases, the click only
// in those that meet its conditions. At 160 / 6 = 26.7 pixels, a lift at x = 36 is 26 away from
// the start and still clicks, while one at y = 38 is 28 away and does not.
TEST_F(SceneRoutingTest, AClickNeedsTheFingerLiftedOverTheNodeItselfNearWhereItWentDown) {
    // The DPI is 160, so a sixth of an inch is 26.7 pixels (one point is one pixel here).
    struct Case {
        const char* name;
        Point lift;
        Events expected;
    };
    const Case cases[] = {
        {"same spot", {10, 10}, {"down:pad:onTouchDown", "click:pad:onClick<go>", "fling:pad:onFling<swipe>"}},
        {"26 px away", {36, 10}, {"down:pad:onTouchDown", "click:pad:onClick<go>", "fling:pad:onFling<swipe>"}},
        {"28 px away", {10, 38}, {"down:pad:onTouchDown", "fling:pad:onFling<swipe>"}},
        {"over a touchable child", {55, 55}, {"down:pad:onTouchDown", "fling:pad:onFling<swipe>"}},
        {"off the node", {63, 10}, {"down:pad:onTouchDown", "fling:pad:onFling<swipe>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case builds its own nodes, so no command assigned in an earlier case is left on
        // the pad. The events are cleared after the building, just before the finger goes down.
        m_pScene->removeAllChildren();
        Node* pad = box(m_pScene, "pad", 0, 0, 60, 60);
        m_pScene->assign("@onClick(go);onFling(swipe);onTouchDown()", pad);
        Node* knob = box(pad, "knob", 50, 50, 10, 10);
        // The knob is touchable but carries no command. It lies on the pad's upper right corner,
        // so a lift at (55, 55) is inside the pad's box and yet over another touchable node.
        m_pScene->registerTouchableNode(knob);
        m_pScene->events.clear();

        down(0, 10, 10);
        move(0, c.lift.x, c.lift.y);
        up(0, c.lift.x, c.lift.y);
        Events heard;
        // Searching backwards from position 0 is a prefix test: "touch:pad:0" is dropped and
        // "down:pad:onTouchDown" stays. This leaves the command events in the order in which they
        // were heard.
        for (const std::string& e : m_pScene->events)
            if (e.rfind("touch:", 0) != 0) heard.push_back(e);
        EXPECT_EQ(heard, c.expected);
    }
}

TEST_F(SceneRoutingTest, OnlyVisibleUnclippedTouchableNodesAreHit) {
    struct Case {
        const char* name;
        std::function<void(Node* scene)> build;
        const char* claimedBy;   // null: not claimed, the bystander has it
    };
    const Case cases[] = {
        {"a touchable node", [](Node* s) { box(s, "target", 0, 0, 20, 20)->addStringTag("#touchable#"); }, "target"},
        {"no touchable node", [](Node* s) { box(s, "plain", 0, 0, 20, 20); }, nullptr},
        {"a hidden parent",
         [](Node* s) {
             Node* parent = box(s, "parent", 0, 0, 64, 64);
             parent->setVisible(false);
             box(parent, "target", 0, 0, 20, 20)->addStringTag("#touchable#");
         },
         nullptr},
        {"outside a clip layer",
         [](Node* s) {
             VelaClipLayer* clip = VelaClipLayer::create();
             clip->setContentSize(Size(8, 8));
             s->addChild(clip);
             box(clip, "target", 0, 0, 20, 20)->addStringTag("#touchable#");
         },
         nullptr},
        {"a plain child outside a touchable parent",
         [](Node* s) {
             Node* parent = box(s, "parent", 30, 30, 4, 4);
             parent->addStringTag("#touchable#");
             box(parent, "reach", -30, -30, 20, 20);
         },
         "parent"},
        {"the deepest, top-most of two",
         [](Node* s) {
             Node* under = box(s, "under", 0, 0, 20, 20);
             under->addStringTag("#touchable#");
             Node* top = box(s, "top", 0, 0, 20, 20);
             top->addStringTag("#touchable#");
             box(top, "inner", 5, 5, 10, 10)->addStringTag("#touchable#");
         },
         "inner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pScene->removeAllChildren();
        m_pScene->events.clear();
        m_bystander.began = 0;
        c.build(m_pScene);
        down(0, 10, 10);
        up(0, 10, 10);
        if (c.claimedBy) {
            EXPECT_EQ(m_pScene->events,
                      (Events{std::string("touch:") + c.claimedBy + ":0", std::string("touch:") + c.claimedBy + ":2"}));
            EXPECT_EQ(m_bystander.began, 0);
        } else {
            EXPECT_TRUE(m_pScene->events.empty());
            EXPECT_EQ(m_bystander.began, 1);
        }
    }
}

// In single touch mode, a second finger is declined while the first is held, even though it lands
// on a touchable node. In multi touch mode, each finger keeps the node it went down on, so lifting
// the first finger clicks "left" while the second still holds "right".
TEST_F(SceneRoutingTest, SingleTouchFollowsOneFingerAndMultiTouchEachFingerWithItsNode) {
    Node* left = box(m_pScene, "left", 0, 0, 30, 64);
    Node* right = box(m_pScene, "right", 34, 0, 30, 64);
    m_pScene->assign("@onClick(l)", left);
    m_pScene->assign("@onClick(r)", right);

    down(0, 10, 10);
    down(1, 50, 10);   // not claimed: the bystander takes it
    up(1, 50, 10);
    up(0, 10, 10);
    EXPECT_EQ(m_pScene->events, (Events{"touch:left:0", "touch:left:2", "click:left:onClick<l>"}));
    EXPECT_EQ(m_bystander.began, 1);

    m_pScene->events.clear();
    // The mode is switched while no finger is down, so no touch begins under one mode and ends
    // under the other.
    m_pScene->setMultiTouchEnabled(true);
    down(0, 10, 10);
    down(1, 50, 10);
    up(0, 10, 10);
    up(1, 50, 10);
    EXPECT_EQ(m_pScene->events, (Events{"touch:left:0", "touch:right:0", "touch:left:2", "click:left:onClick<l>",
                                        "touch:right:2", "click:right:onClick<r>"}));
}

TEST_F(SceneRoutingTest, SwitchingTouchOffMidTouchTurnsTheEndIntoACancel) {
    Node* pad = box(m_pScene, "pad", 0, 0, 64, 64);
    m_pScene->assign("@onClick(go);onFling(swipe)", pad);
    m_pScene->onTouch = [this](int code) {
        if (code == VelaScene::kTouchMoved) m_pScene->setTouchEnabled(false);
    };
    down(0, 10, 10);
    move(0, 12, 10);
    move(0, 14, 10);   // touch is off: no move reaches the node
    up(0, 14, 10);
    EXPECT_EQ(m_pScene->events, (Events{"touch:pad:0", "touch:pad:1", "touch:pad:3"}));
    EXPECT_FALSE(Director::shared().getTouchDispatcher().hasDelegate(m_pScene));

    // Back on, the next touch starts fresh.
    m_pScene->onTouch = nullptr;
    m_pScene->setTouchEnabled(true);
    m_pScene->events.clear();
    down(0, 10, 10);
    up(0, 10, 10);
    EXPECT_EQ(m_pScene->events,
              (Events{"touch:pad:0", "touch:pad:2", "click:pad:onClick<go>", "fling:pad:onFling<swipe>"}));
}

// The menu is on and the idle layer off before the popup opens. Both are needed: the menu shows
// that what was on comes back, and the idle layer shows that closing the popup does not simply
// switch everything on.
TEST_F(SceneRoutingTest, APopupSwitchesOffExactlyWhatWasOnBelowAndRestoresExactlyThat) {
    Layer* menu = Layer::create();
    menu->setTouchEnabled(true);
    menu->setKeypadEnabled(true);
    Layer* idle = Layer::create();   // off before the popup: stays off after it
    m_pScene->addChild(menu);
    m_pScene->addChild(idle);

    // Created with new, not with a create function, so the test holds a reference of its own. That
    // keeps the popup readable after it has closed, and the release at the end has to come after
    // the last check that uses it.
    auto* popup = new VelaPopupScene();
    ASSERT_TRUE(popup->initWithConfig(true, true));   // the test keeps its reference to look at it after it closed
    popup->showPopup(nullptr, 10);
    // The popup is examined after one frame, since a scene change takes effect while the director
    // runs its loop. The same holds for the frame after the back key.
    Director::shared().mainLoop(kFrame);
    EXPECT_EQ(popup->getPopupParent(), m_pScene);
    EXPECT_FALSE(m_pScene->isTouchEnabled());
    EXPECT_FALSE(m_pScene->isKeypadEnabled());
    EXPECT_FALSE(menu->isTouchEnabled());
    EXPECT_FALSE(menu->isKeypadEnabled());
    EXPECT_TRUE(popup->isTouchEnabled());
    EXPECT_TRUE(Director::shared().getKeypadDispatcher().hasDelegate(popup));
    EXPECT_FALSE(Director::shared().getKeypadDispatcher().hasDelegate(m_pScene));

    // The back key closes the popup, not the scene below.
    Director::shared().getKeypadDispatcher().dispatchKeypad(KeypadDispatcher::Key::Back);
    Director::shared().mainLoop(kFrame);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(Director::shared().getRunningScene(), m_pScene);
    EXPECT_TRUE(m_pScene->isTouchEnabled());
    EXPECT_TRUE(m_pScene->isKeypadEnabled());
    EXPECT_TRUE(menu->isTouchEnabled());
    EXPECT_TRUE(menu->isKeypadEnabled());
    EXPECT_FALSE(idle->isTouchEnabled());
    EXPECT_FALSE(idle->isKeypadEnabled());
    EXPECT_TRUE(Director::shared().getTouchDispatcher().hasDelegate(m_pScene));
    popup->release();
}

TEST_F(SceneRoutingTest, ProblemsInCommandsGoToShowLogWithTheirTexts) {
    m_dir.write(
        "two.ccbi",
        R"json({"root": {"class": "Node", "children": [{"class": "Node", "id": "a"}, {"class": "Node", "id": "b"}]},
        "timelines": [{"name": "go", "duration": 1, "tracks": [
            {"node": "a", "property": "rotation", "keyframes": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]},
            {"node": "b", "property": "rotation", "keyframes": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}]}]})json");
    m_dir.write("one.ccbi", R"json({"root": {"class": "Node", "children": [{"class": "Node", "id": "a"}]},
        "timelines": [{"name": "go", "duration": 1, "tracks": [
            {"node": "a", "property": "rotation", "keyframes": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}]}]})json");
    box(m_pScene, "target", 0, 0, 10, 10);
    struct Case {
        const char* text;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"@jump(3)", {"Unknown command : jump"}},
        {"@tag(x);oops;play()", {"oops", "error: play has no params. ex) play(tag,[timeline name]) "}},
        {"@motion(missing.ccbi,target)", {"missing.ccbi : not exist"}},
        {"@motion(one.ccbi#spin,target)", {"one.ccbi has no \"spin\" timeline"}},
        {"@motion(two.ccbi#go,target)", {"two.ccbi motion map failed"}},
        {"@motion(one.ccbi#go,nobody)", {}},
        {"plain name", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_pScene->logs.clear();
        m_pScene->assign(c.text, m_pScene);
        EXPECT_EQ(m_pScene->logs, c.logged);
    }
    m_pScene->logs.clear();
    m_pScene->runVelaCommandSet(nullptr);
    EXPECT_EQ(m_pScene->logs, (std::vector<std::string>{"!!! runVelaCommandSet : pCmdSet is null!!"}));
}

TEST_F(SceneRoutingTest, PlayRunsTheNamedOrFirstTimelineOfEveryTaggedLayout) {
    m_dir.write("anim.ccbi", R"json({"root": {"class": "Node", "memberVariable": "@tag(anim)"},
        "timelines": [{"name": "first", "duration": 1}, {"name": "second", "duration": 1}]})json");
    struct Case {
        const char* command;
        const char* running;
    };
    const Case cases[] = {{"@play(anim,missing)", ""}, {"@play(anim)", "first"}, {"@play(anim,second)", "second"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        m_pScene->removeAllChildren();
        Node* first = m_pScene->addLayoutFile("anim.ccbi", 0);
        Node* second = m_pScene->addLayoutFile("anim.ccbi", 0);
        ASSERT_NE(second, nullptr);
        m_pScene->assign(c.command, m_pScene);
        for (Node* layout : {first, second})
            EXPECT_EQ(static_cast<LayoutAnimationManager*>(layout->getUserObject())->getRunningSequenceName(),
                      c.running);
    }
}

TEST_F(SceneRoutingTest, MotionPlaysAOneNodeTimelineOnEveryTaggedNode) {
    m_dir.write("turn.ccbi", R"json({"root": {"class": "Node", "children": [{"class": "Node", "id": "a"}]},
        "timelines": [{"name": "turn", "duration": 1, "tracks": [
            {"node": "a", "property": "rotation", "keyframes": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}]}]})json");
    Node* wheel = box(m_pScene, "wheel", 0, 0, 10, 10);
    Node* other = box(m_pScene, "wheel", 20, 0, 10, 10);
    m_pScene->assign("@motion(turn.ccbi#turn,wheel)", m_pScene);
    EXPECT_TRUE(m_pScene->logs.empty());
    // Half a second of a one-second turn to 90 degrees gives 45. One frame is 1.5 degrees, so the
    // tolerance of 2 allows for the turn starting a frame early or late.
    for (int i = 0; i < 30; ++i) Director::shared().mainLoop(kFrame);   // the loaded motion layouts go with the pool
    EXPECT_NEAR(wheel->getRotation(), 45, 2);
    EXPECT_NEAR(other->getRotation(), 45, 2);
}

// An embedded layout is removed as a whole: the command on the inner node takes out the container
// that holds it. A node outside such a container is removed itself, so the scene ends up with no
// children.
TEST_F(SceneRoutingTest, RemoveselfRemovesTheNodeOrTheSubFileContainerHoldingIt) {
    Node* plain = box(m_pScene, "plain", 0, 0, 10, 10);
    LayoutSubFileNode* container = LayoutSubFileNode::create();
    m_pScene->addChild(container);
    Node* embedded = box(container, "embedded", 0, 0, 10, 10);
    m_pScene->assign("@removeself()", plain);
    m_pScene->assign("@removeself()", embedded);
    EXPECT_EQ(plain->getParent(), nullptr);
    EXPECT_EQ(container->getParent(), nullptr);
    EXPECT_TRUE(m_pScene->getChildren().empty());
}

TEST_F(SceneRoutingTest, LayoutModesReadOnTheirCanvasAndFitTheRoot) {
    Director& director = Director::shared();
    director.setDesignResolutionSize(768, 1366, ResolutionPolicy::None);
    m_dir.write(
        "full.ccbi",
        R"json({"root": {"class": "Node", "properties": {"contentSize": {"value": [100, 100], "unit": "percent"}}}})json");
    struct Case {
        int mode;
        Size size;
        Point position;
        float scale;
    };
    const Case cases[] = {
        {1, {1366, 768}, {(768 - 1366) / 2.0f, 0}, 1},
        {2, {1024, 768}, {0, (768 - 768 * 0.75f) / 2}, 0.75f},
        {3, {768, 1366}, {0, 0}, 1},
        {4, {768, 1024}, {(768 - 768 * (1366 / 1024.0f)) / 2, 0}, 1366 / 1024.0f},
        {7, {64, 64}, {0, 0}, 1},   // like mode 0: the scene's size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(m_pScene->setMainLayoutFile("full.ccbi", c.mode));
        Node* root = m_pScene->getMainRootLayoutNode();
        EXPECT_EQ(root->getContentSize(), c.size);
        EXPECT_NEAR(root->getPositionX(), c.position.x, 0.01f);
        EXPECT_NEAR(root->getPositionY(), c.position.y, 0.01f);
        EXPECT_FLOAT_EQ(root->getScaleX(), c.scale);
        EXPECT_EQ(m_pScene->getChildrenCount(), 1u);   // the previous layout went
    }
    EXPECT_FALSE(m_pScene->setMainLayoutFile("absent.ccbi", 0));
    EXPECT_EQ(m_pScene->getMainRootLayoutNode(), nullptr);
    EXPECT_TRUE(m_pScene->getChildren().empty());
    director.setDesignResolutionSize(0, 0, ResolutionPolicy::None);
}

TEST_F(SceneRoutingTest, ATagFindsTheTouchableNodeAPersonCouldTouchAtItsCentre) {
    struct Case {
        const char* name;
        std::function<void(Node* scene)> build;
        const char* found;   // the name of the node found, null for none
        Point centre;
    };
    // A menu at the origin holding one 8 x 6 item tagged "play", centred on (x, y).
    auto menuItem = [](Node* parent, const char* name, float x, float y, bool enabled) {
        MenuItem* item = MenuItem::create(nullptr, nullptr);
        item->setContentSize(Size(8, 6));
        item->setPosition(x, y);
        item->addStringTag(name);
        item->addStringTag("play");
        Menu* menu = Menu::create({item});
        menu->setPosition(0, 0);
        menu->setEnabled(enabled);
        parent->addChild(menu);
        return menu;
    };
    auto touchable = [](Node* parent, const char* name, float x, float y, float w, float h) {
        Node* node = box(parent, name, x, y, w, h);
        node->addStringTag("#touchable#");
        node->addStringTag("play");
        return node;
    };
    const Case cases[] = {
        {"touchable", [&](Node* s) { touchable(s, "a", 10, 20, 10, 4); }, "a", {15, 22}},
        {"inside a touchable parent",
         [&](Node* s) {
             Node* parent = box(s, "parent", 0, 0, 40, 40);
             parent->addStringTag("#touchable#");
             box(parent, "icon", 4, 4, 2, 2)->addStringTag("play");
         },
         "icon",
         {5, 5}},
        {"not touchable", [](Node* s) { box(s, "a", 10, 20, 10, 4)->addStringTag("play"); }, nullptr, {}},
        {"hidden", [&](Node* s) { touchable(s, "a", 10, 20, 10, 4)->setVisible(false); }, nullptr, {}},
        {"off the window", [&](Node* s) { touchable(s, "a", 70, 20, 10, 4); }, nullptr, {}},
        {"clipped away",
         [&](Node* s) {
             VelaClipLayer* clip = VelaClipLayer::create();
             clip->setContentSize(Size(8, 8));
             s->addChild(clip);
             touchable(clip, "a", 10, 10, 4, 4);
         },
         nullptr,
         {}},
        {"covered by another touchable node",
         [&](Node* s) {
             touchable(s, "a", 10, 10, 4, 4);
             box(s, "cover", 0, 0, 30, 30)->addStringTag("#touchable#");
         },
         nullptr,
         {}},
        {"the top-most of two",
         [&](Node* s) {
             touchable(s, "under", 0, 0, 10, 10);
             touchable(s, "over", 20, 20, 10, 10);
         },
         "over",
         {25, 25}},
        {"a menu item", [&](Node* s) { menuItem(s, "item", 30, 30, true); }, "item", {30, 30}},
        {"a menu item of a menu switched off", [&](Node* s) { menuItem(s, "item", 30, 30, false); }, nullptr, {}},
        {"a menu item under another of its menu",
         [&](Node* s) {
             Menu* menu = menuItem(s, "item", 30, 30, true);
             MenuItem* cover = MenuItem::create(nullptr, nullptr);
             cover->setContentSize(Size(20, 20));
             cover->setPosition(30, 30);
             menu->addChild(cover);
         },
         nullptr,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pScene->removeAllChildren();
        c.build(m_pScene);
        Point centre(-1, -1);
        Node* found = VelaNodeFinder::findTouchableByTag(m_pScene, "play", &centre);
        if (!c.found) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(nameOf(found), c.found);
        EXPECT_EQ(centre, c.centre);
    }
}

// The result of dispatchKeypad tells whether a delegate took the key. After the refused key a
// frame is still run, because a scene change would show up only then. With the keypad on again,
// the same key leads back to the scene below.
TEST_F(SceneRoutingTest, TheBackKeyLeavesTheSceneOnlyWhileKeypadIsOn) {
    Director& director = Director::shared();
    RecordingScene* top = createInitialised<RecordingScene>();
    director.pushScene(top);
    director.mainLoop(kFrame);
    ASSERT_EQ(director.getRunningScene(), top);
    EXPECT_FALSE(director.getKeypadDispatcher().hasDelegate(m_pScene));   // the covered scene left the stage

    top->setKeypadEnabled(false);
    EXPECT_FALSE(director.getKeypadDispatcher().dispatchKeypad(KeypadDispatcher::Key::Back));
    director.mainLoop(kFrame);
    EXPECT_EQ(director.getRunningScene(), top);

    top->setKeypadEnabled(true);
    EXPECT_TRUE(director.getKeypadDispatcher().dispatchKeypad(KeypadDispatcher::Key::Back));
    director.mainLoop(kFrame);
    EXPECT_EQ(director.getRunningScene(), m_pScene);
}

TEST_F(SceneRoutingTest, CallbackKeyframesRunTheirCommandsWhenTheTimelineReachesThem) {
    m_dir.write("timed.ccbi", R"json({"root": {"class": "Node", "children": [{"class": "Node", "id": "star"}]},
        "timelines": [{"name": "t", "duration": 1, "autoPlay": true,
                       "callbacks": [{"time": 0.5, "name": "@tag(seen);jump(2);oops"}]}]})json");
    ASSERT_TRUE(m_pScene->setMainLayoutFile("timed.ccbi", 0));
    EXPECT_EQ(m_pScene->logs, (std::vector<std::string>{"oops"}));   // the error piece, when the layout is read
    Node* root = m_pScene->getMainRootLayoutNode();
    EXPECT_FALSE(root->hasStringTag("seen"));
    // 40 frames are about 0.67 seconds, past the call-back at 0.5. The final log then holds "oops"
    // once, from reading the layout, and the unknown command after it, since that one is not
    // reported until it runs.
    for (int i = 0; i < 40; ++i) Director::shared().mainLoop(kFrame);
    EXPECT_TRUE(root->hasStringTag("seen"));   // the call-back's target is the layout's root
    EXPECT_EQ(m_pScene->logs, (std::vector<std::string>{"oops", "Unknown command : jump"}));
}
