// VelaUtil's tree searches, hit tests, clock, layouts, timelines and resized sprites.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/InstantActions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "framework/VelaSwitchedOffInputs.h"
#include "framework/VelaUtil.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;

namespace {

// root ("a", 1)
// |- c1: Sprite ("a", 2)
// |  `- g1 ("a", 1)
// |     `- gg1: Sprite ("a" "x", 1)
// `- c2 ("b" "x", 1)
//    `- g2: Sprite ("a", 3)
class TagTree : public ::testing::Test {
protected:
    // Children are attached in the order of the drawing above, and the expected lists rely on that
    // order because the searches visit siblings as they were added.
    void SetUp() override {
        m_pRoot = make<Node>("root", 1, {"a"});
        Node* c1 = make<Sprite>("c1", 2, {"a"});
        Node* g1 = make<Node>("g1", 1, {"a"});
        Node* c2 = make<Node>("c2", 1, {"b", "x"});
        m_pRoot->addChild(c1);
        c1->addChild(g1);
        g1->addChild(make<Sprite>("gg1", 1, {"a", "x"}));
        m_pRoot->addChild(c2);
        c2->addChild(make<Sprite>("g2", 3, {"a"}));
    }
    // Creates a node of class T and records its name for the checks. The node is autoreleased, so
    // apart from the root it lives on because its parent holds it.
    template <typename T>
    Node* make(const std::string& name, int tag, std::vector<std::string> stringTags) {
        Node* node = T::create();
        node->setTag(tag);
        for (const std::string& t : stringTags) node->addStringTag(t);
        m_mapNames[node] = name;
        return node;
    }
    // A null node gets the name "null", so a search that finds nothing can be compared as text
    // like the others. Nodes should come from make(), since looking up an unknown one adds an
    // empty name to the map.
    std::string name(Node* node) { return node ? m_mapNames[node] : "null"; }
    template <typename T>
    std::string names(const std::vector<T*>& nodes) {
        std::string text;
        for (T* node : nodes) text += (text.empty() ? "" : " ") + name(node);
        return text;
    }
    // Finds a node by its drawn name. A misspelt name gives null, which the searches accept as an
    // empty tree, so the mistake would show as missing results and not as a crash.
    Node* node(const std::string& wanted) {
        for (auto& [node, n] : m_mapNames)
            if (n == wanted) return node;
        return nullptr;
    }

    Node* m_pRoot = nullptr;   // autoreleased, holds the rest
    std::map<Node*, std::string> m_mapNames;
};

}   // namespace

// Depth counts steps down from the start node: 1 reaches c1 and c2, 2 also g1 and g2. A negative
// depth behaves like 0. Leaving out the start node does not shift the count, so depth 0 without it
// finds nothing.
TEST_F(TagTree, FindAllWalksPreOrderDownToTheDepth) {
    struct Case {
        int depth;
        bool includeSelf;
        const char* byText;   // string tag "a"
        const char* byInt;    // integer tag 1
    } cases[] = {
        {999999, true, "root c1 g1 gg1 g2", "root g1 gg1 c2"},
        {999999, false, "c1 g1 gg1 g2", "g1 gg1 c2"},
        {0, true, "root", "root"},
        {0, false, "", ""},
        {-3, true, "root", "root"},
        {1, true, "root c1", "root c2"},
        {2, true, "root c1 g1 g2", "root g1 c2"},
        {2, false, "c1 g1 g2", "g1 c2"},
    };
    for (const Case& c : cases) {
        std::vector<Node*> byText, byInt;
        VelaUtil::findAllChildsByTag(m_pRoot, "a", byText, c.depth, c.includeSelf);
        VelaUtil::findAllChildsByTag(m_pRoot, 1, byInt, c.depth, c.includeSelf);
        EXPECT_EQ(names(byText), c.byText) << "depth " << c.depth << ", include self " << c.includeSelf;
        EXPECT_EQ(names(byInt), c.byInt) << "depth " << c.depth << ", include self " << c.includeSelf;
    }

    std::vector<Node*> found = {m_pRoot};   // appends, keeping what the list held
    // c2 itself lacks the tag "a", so only g2 is added behind the root that was already in the
    // list.
    VelaUtil::findAllChildsByTag(node("c2"), "a", found);
    EXPECT_EQ(names(found), "root g2");
    VelaUtil::findAllChildsByTag(nullptr, "a", found);
    VelaUtil::findAllChildsByTag(nullptr, 1, found);
    EXPECT_EQ(found.size(), 2u);
}

TEST_F(TagTree, FindFirstGoesDepthFirstThroughEachChildInTurn) {
    struct Case {
        Node* from;
        const char* textTag;
        int intTag;
        bool includeSelf;
        const char* byText;
        const char* byInt;
    } cases[] = {
        {m_pRoot, "a", 1, true, "root", "root"},        {m_pRoot, "a", 1, false, "c1", "g1"},
        {m_pRoot, "x", 3, true, "gg1", "g2"},   // c1's subtree before c2
        {node("c2"), "x", 1, true, "c2", "c2"},         {node("c2"), "x", 1, false, "null", "null"},
        {m_pRoot, "missing", 99, true, "null", "null"}, {nullptr, "a", 1, true, "null", "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name(VelaUtil::findFirstChildByTag(c.from, c.textTag, c.includeSelf)), c.byText)
            << name(c.from) << " " << c.textTag << " " << c.includeSelf;
        EXPECT_EQ(name(VelaUtil::findFirstChildByTag(c.from, c.intTag, c.includeSelf)), c.byInt)
            << name(c.from) << " " << c.intTag << " " << c.includeSelf;
    }
}

// Matching goes by the object's actual class, so asking for Node returns the sprites as well,
// while asking for Sprite passes through plain nodes to reach the sprites below them.
TEST_F(TagTree, FindByClassTakesSubclassesAndHonoursDepth) {
    std::vector<Sprite*> sprites;
    VelaUtil::findAllChildsByClass(m_pRoot, sprites);
    EXPECT_EQ(names(sprites), "c1 gg1 g2");
    // Cleared between searches because each one appends to the list it is given.
    sprites.clear();
    VelaUtil::findAllChildsByClass(m_pRoot, sprites, 1, true);
    EXPECT_EQ(names(sprites), "c1");
    sprites.clear();
    // Two steps below c1 lies gg1. c1 is a sprite too, but is left out as the start node.
    VelaUtil::findAllChildsByClass(node("c1"), sprites, 2, false);
    EXPECT_EQ(names(sprites), "gg1");

    std::vector<Node*> everything;
    VelaUtil::findAllChildsByClass(m_pRoot, everything);
    EXPECT_EQ(names(everything), "root c1 g1 gg1 c2 g2");
    VelaUtil::findAllChildsByClass<Node>(nullptr, everything);
    EXPECT_EQ(everything.size(), 6u);
}

TEST(NodeUtil, SwitchedOnInputIsFoundAtAnyDepthAndSwitchedTogether) {
    // root: touch on | a: keypad on | a1 (hidden): both on, under a | b: touch on, under a plain node
    Layer* root = Layer::create();
    Layer* a = Layer::create();
    Layer* a1 = Layer::create();
    Node* plain = Node::create();
    Layer* b = Layer::create();
    root->addChild(a);
    a->addChild(a1);
    root->addChild(plain);
    plain->addChild(b);
    root->setTouchEnabled(true);
    a->setKeypadEnabled(true);
    a1->setTouchEnabled(true);
    a1->setKeypadEnabled(true);
    a1->setVisible(false);
    b->setTouchEnabled(true);

    EXPECT_EQ(VelaUtil::findAllTouchEnable(root, true), (std::vector<Touchable*>{root, a1, b}));
    EXPECT_EQ(VelaUtil::findAllTouchEnable(root, false), (std::vector<Touchable*>{a1, b}));
    EXPECT_EQ(VelaUtil::findAllKeyPadEnable(root, true), (std::vector<Keypadable*>{a, a1}));
    EXPECT_EQ(VelaUtil::findAllKeyPadEnable(a, false), (std::vector<Keypadable*>{a1}));
    EXPECT_TRUE(VelaUtil::findAllTouchEnable(nullptr, true).empty());
    EXPECT_TRUE(VelaUtil::findAllKeyPadEnable(nullptr, true).empty());

    // What a popup does: switch off what it found, then back on.
    std::vector<Touchable*> touchables = VelaUtil::findAllTouchEnable(root, true);
    std::vector<Keypadable*> keypadables = VelaUtil::findAllKeyPadEnable(root, true);
    VelaSwitchedOffInputs<Touchable> touchOff;
    VelaSwitchedOffInputs<Keypadable> keypadOff;
    touchOff.switchOff(touchables);
    keypadOff.switchOff(keypadables);
    EXPECT_TRUE(VelaUtil::findAllTouchEnable(root, true).empty());
    EXPECT_TRUE(VelaUtil::findAllKeyPadEnable(root, true).empty());
    touchOff.switchBackOn();
    keypadOff.switchBackOn();
    EXPECT_EQ(VelaUtil::findAllTouchEnable(root, true), touchables);
    EXPECT_EQ(VelaUtil::findAllKeyPadEnable(root, true), keypadables);
}

// The scene under a popup goes on changing: an input switched off and then removed from the
// scene stays alive until it is switched back on (or forgotten), and only then goes.
TEST(NodeUtil, SwitchedOffInputsStayAliveUntilSwitchedBackOnOrForgotten) {
    enum class End { SwitchBackOn, Forget, Destroy };
    for (End end : {End::SwitchBackOn, End::Forget, End::Destroy}) {
        SCOPED_TRACE(static_cast<int>(end));
        Node* root = Node::create();
        root->retain();
        Layer* layer = Layer::create();
        Layer* skipped = Layer::create();
        layer->setTouchEnabled(true);
        skipped->setTouchEnabled(true);
        root->addChild(layer);
        root->addChild(skipped);
        const unsigned held = layer->retainCount();   // the scene's and the creation's
        {
            VelaSwitchedOffInputs<Touchable> off;
            off.switchOff(VelaUtil::findAllTouchEnable(root, false), [&](Touchable* t) { return t != skipped; });
            EXPECT_EQ(off.inputs(), (std::vector<Touchable*>{layer}));
            EXPECT_TRUE(skipped->isTouchEnabled()) << "what the list does not concern stays on";
            layer->removeFromParent();
            EXPECT_EQ(layer->retainCount(), held) << "the list holds the removed input as the scene did";
            if (end == End::SwitchBackOn) off.switchBackOn();
            if (end == End::Forget) off.forget();
            if (end != End::Destroy) {
                EXPECT_TRUE(off.inputs().empty());
            }
        }
        EXPECT_EQ(layer->retainCount(), held - 1) << "and lets it go at its end";
        EXPECT_EQ(layer->isTouchEnabled(), end == End::SwitchBackOn);
        root->release();
    }
}

TEST(NodeUtil, InsideMeansTheContentRectangleEdgesIncluded) {
    Node* node = Node::create();
    node->setContentSize(Size(10, 20));
    node->setPosition(100, 100);   // the test point is in the node's own space
    struct Case {
        Point point;
        bool inside;
    } cases[] = {
        {{0, 0}, true},       {{10, 20}, true},     {{5, 10}, true},      {{10, 0}, true},     {{-0.01f, 5}, false},
        {{10.01f, 5}, false}, {{5, -0.01f}, false}, {{5, 20.01f}, false}, {{105, 110}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelaUtil::isPositionInsideNode(node, c.point), c.inside) << c.point.x << ", " << c.point.y;
    EXPECT_FALSE(VelaUtil::isPositionInsideNode(nullptr, Point(0, 0)));

    EXPECT_EQ(VelaUtil::getCenterOfContentSize(node), Point(5, 10));
    EXPECT_EQ(VelaUtil::getCenterOfContentSize(nullptr), Point(0, 0));
}

TEST(NodeUtil, MillisecondsAreTheWallClockSinceTheEpoch) {
    auto wallMilliseconds = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    int64_t before = wallMilliseconds();
    int64_t now = VelaUtil::getMillisecondNow();
    int64_t after = wallMilliseconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST(NodeUtil, TimelinesRunByNameWithoutTweening) {
    Node* root = Node::create();
    Node* wheel = Node::create();
    root->addChild(wheel);
    LayoutAnimationManager* manager = LayoutAnimationManager::create();
    manager->setRootNode(root);
    LayoutAnimationManager::Timeline& spin = manager->addTimeline("Spin", 4, 1);
    // start keeps its default time and acts as the opening keyframe, so the rotation should read
    // 90 as soon as the timeline runs and head for 180 at time 1.
    LayoutKeyframe start, end;
    start.value.number = 90;
    end.time = 1;
    end.value.number = 180;
    manager->addTrack(spin, {wheel, TrackProperty::Rotation, {start, end}});
    // VelaUtil finds the manager through the root's user object, so it has to be attached before a
    // timeline can be run by name.
    root->setUserObject(manager);

    // An unknown name returns false and leaves the wheel at its initial rotation of 0, which also
    // proves that the later 90 comes from Spin.
    EXPECT_FALSE(VelaUtil::runAnimationForSequenceName(root, "Jump", true));
    EXPECT_EQ(wheel->getRotation(), 0);
    EXPECT_TRUE(VelaUtil::runAnimationForSequenceName(root, "Spin", false));
    EXPECT_EQ(manager->getRunningSequenceName(), "Spin");
    EXPECT_EQ(wheel->getRotation(), 90);   // the first keyframe at once: no tween towards it

    Node* other = Node::create();
    // The user object can be of any class, so its type has to be checked before it is used as a
    // manager.
    other->setUserObject(Node::create());   // a user object, but no animation manager
    EXPECT_FALSE(VelaUtil::runAnimationForSequenceName(other, "Spin", false));
    EXPECT_FALSE(VelaUtil::runAnimationForSequenceName(wheel, "Spin", false));   // no user object
    EXPECT_FALSE(VelaUtil::runAnimationForSequenceName(nullptr, "Spin", false));
    // The action manager is shared through the Director; clearing it keeps anything started here
    // from running on in a later test.
    Director::shared().getActionManager().removeAllActions();
}

namespace {
// A layout owner that is both member-variable assigner and selector resolver.
class LayoutOwner : public Node, public LayoutMemberVariableAssigner, public LayoutSelectorResolver {
public:
    bool onAssignLayoutMemberVariable(Ref*, const std::string& name, Node*) override {
        heard.push_back("member " + name);
        return true;
    }
    // Returns a real action that does nothing, so the callback keyframe has something to run while
    // the test only looks at the recorded name.
    Action* onResolveCallbackKeyframe(Node*, const std::string& name) override {
        heard.push_back("callback " + name);
        return CallFunc::create([] {});
    }
    // Both roles write to one list, so a test can check the order between member assignments and
    // callbacks as well as the names.
    std::vector<std::string> heard;
};

const char* kHalfWidthLayout = R"({
  "root": {"class": "Layer", "properties": {"contentSize": {"value": [50, 100], "unit": "percent"}},
           "children": [{"class": "Node", "id": "dot", "memberVariable": "@tag(dot);"}]},
  "timelines": [{"name": "Default Timeline", "duration": 1,
                 "callbacks": [{"time": 0.5, "name": "@sound(pop);", "target": "owner"}]}]
})";
}   // namespace

TEST(NodeUtil, LayoutsReadForTheOwnerAtTheCanvasOrWindowSize) {
    testsupport::TempDir dir;
    dir.write("card.ccbi", kHalfWidthLayout);
    FileUtils::shared().setSearchPaths({dir.path()});
    // Created with new, so the test holds this reference itself and gives it up with release() at
    // the end.
    LayoutOwner* owner = new LayoutOwner();
    owner->init();

    Node* root = VelaUtil::loadLayout("card.ccbi", owner, Size(200, 80));
    ASSERT_NE(root, nullptr);
    // Half of 200 is 100 and the full height of 80 stays, so the percentages were taken from the
    // canvas passed in and not from the window.
    EXPECT_EQ(root->getContentSize(), Size(100, 80));
    // The loader leaves the animation manager where runAnimationForSequenceName looks for it, so a
    // loaded root can play its timelines directly.
    EXPECT_NE(dynamic_cast<LayoutAnimationManager*>(root->getUserObject()), nullptr);
    // Checked before the second load, which uses the same owner and would add to the list.
    EXPECT_EQ(owner->heard, (std::vector<std::string>{"member @tag(dot);", "callback @sound(pop);"}));

    Node* windowRoot = VelaUtil::loadLayout("card.ccbi", owner);
    ASSERT_NE(windowRoot, nullptr);
    const Size& window = Director::shared().getWinSize();
    EXPECT_EQ(windowRoot->getContentSize(), Size(window.width / 2, window.height));

    testsupport::LogCapture log;
    EXPECT_EQ(VelaUtil::loadLayout("absent.ccbi", owner), nullptr);
    EXPECT_TRUE(log.contains("absent.ccbi")) << log.text();

    FileUtils::shared().setSearchPaths({""});
    owner->release();
}

TEST(NodeUtil, ResizedSpritesShowTheTextureRectangleUprightAtTheNewSize) {
    REQUIRE_GL();
    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    // 2 x 2, rows from the top: red green / blue white.
    Texture2D* texture = testsupport::makeTexture(2, 2, {red, green, blue, white});
    texture->retain();   // past the pool drains below
    struct Case {
        const char* what;
        Rect rect;
        int width, height;
        std::vector<std::pair<Point, Color4B>> expected;   // pixel (column, row from the top) -> colour
    } cases[] = {
        {"whole texture stretched",
         Rect(0, 0, 2, 2),
         4,
         6,
         {{{0, 0}, red},
          {{1, 2}, red},
          {{3, 0}, green},
          {{2, 2}, green},
          {{0, 5}, blue},
          {{1, 3}, blue},
          {{3, 5}, white},
          {{2, 3}, white}}},
        {"right column only",
         Rect(1, 0, 1, 2),
         2,
         2,
         {{{0, 0}, green}, {{1, 0}, green}, {{0, 1}, white}, {{1, 1}, white}}},
    };
    for (const Case& c : cases) {
        Sprite* original = Sprite::createWithTexture(texture, c.rect);
        original->setScale(3);   // the original's own transform plays no part
        original->setFlipX(true);
        Sprite* resized = VelaUtil::newResizedSprite(original, c.width, c.height);
        ASSERT_NE(resized, nullptr) << c.what;
        AutoreleasePool::shared().drain();   // the render texture it came from goes
        EXPECT_EQ(resized->retainCount(), 1u) << c.what;
        EXPECT_EQ(resized->getContentSize(), Size(c.width, c.height)) << c.what;

        RenderTexture* check = RenderTexture::create(c.width, c.height);
        resized->setPosition(c.width / 2.0f, c.height / 2.0f);
        check->beginWithClear(0, 0, 0, 0);
        resized->visit();
        check->end();
        Image* image = check->createImage();
        for (const auto& [at, colour] : c.expected)
            EXPECT_EQ(testsupport::pixelAt(image, at.x, at.y), colour) << c.what << " at " << at.x << ", " << at.y;
        resized->release();
    }
    texture->release();
}

// The size is cut to whole pixels before it is tested, so a height of 0.5 counts as 0 and the
// message reads 4 x 0. Each refusal returns null and leaves a diagnostic: the method's name for a
// missing sprite, the size for an empty one.
TEST(NodeUtil, ResizingWithoutASpriteOrToAnEmptySizeGivesNull) {
    REQUIRE_GL();
    Sprite* sprite = Sprite::createWithTexture(testsupport::makeSolidTexture(2, 2, Color4B{255, 0, 0, 255}));
    struct Case {
        Sprite* sprite;
        float width, height;
        const char* diagnostic;
    } cases[] = {
        {nullptr, 4, 4, "newResizedSprite"},
        {sprite, 0, 4, "0 x 4"},
        {sprite, 4, 0.5f, "4 x 0"},   // truncated to whole pixels
    };
    for (const Case& c : cases) {
        // A new capture for each row, so a message from an earlier row cannot satisfy this one.
        testsupport::LogCapture log;
        EXPECT_EQ(VelaUtil::newResizedSprite(c.sprite, c.width, c.height), nullptr);
        EXPECT_TRUE(log.contains(c.diagnostic)) << log.text();
    }
}
