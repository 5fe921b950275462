// Reading layout files: trees, properties, owners, embedded layouts, timelines, bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/InstantActions.h"
#include "engine/layout/BuiltInLoaders.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
// The owner of the layouts: records member variables, answers selectors and call-backs.
class Owner : public Node, public LayoutMemberVariableAssigner, public LayoutSelectorResolver {
public:
    // Entries keep the order of the calls, with the name exactly as the layout spells it. The node
    // pointers are not retained, so they are good only while the tree lives.
    bool onAssignLayoutMemberVariable(Ref*, const std::string& name, Node* node) override {
        assigned.emplace_back(name, node);
        return true;
    }
    SEL_MenuHandler onResolveMenuItemSelector(Ref*, const std::string& name) override {
        // Any name but "onTap" resolves to null, meaning this owner has no such handler.
        return name == "onTap" ? menu_selector(Owner::onTap) : nullptr;
    }
    Action* onResolveCallbackKeyframe(Node* target, const std::string& name) override {
        // Resolving a name records nothing yet: the entry is added when the action runs, so the
        // tests can check the moment as well as the order. A null target appends "!", which makes
        // the comparison with the plain name fail. The action captures this owner and must not run
        // after its release.
        return CallFunc::create([this, name, target] { called.push_back(name + (target ? "" : "!")); });
    }
    void onTap(Ref*) { ++taps; }

    std::vector<std::pair<std::string, Node*>> assigned;
    std::vector<std::string> called;
    int taps = 0;
};

class LayoutReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pOwner = new Owner();
        m_pOwner->init();
        testsupport::makeImage(8, 4, std::vector<Color4B>(32, Color4B{255, 0, 0, 255}))
            ->saveToFile(m_dir.file("red.png"));
        FileUtils::shared().setSearchPaths({m_dir.path()});
    }
    void TearDown() override {
        Director::shared().getActionManager().removeAllActions();   // timelines left running hold their nodes
        TextureCache::shared().removeAllTextures();
        FileUtils::shared().setSearchPaths({""});
        m_pOwner->release();
    }
    Node* read(const std::string& name, const std::string& json, Size canvas = {200, 100}) {
        m_dir.write(name, json);
        return LayoutReader::create(NodeLoaderLibrary::sharedLibrary())->readNodeGraphFromFile(name, m_pOwner, canvas);
    }
    static LayoutAnimationManager* managerOf(Node* root) {
        return dynamic_cast<LayoutAnimationManager*>(root->getUserObject());
    }
    // Steps the shared action manager, as frames would.
    static void advance(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i)
            Director::shared().getActionManager().update(0.01f);
    }

    testsupport::TempDir m_dir;
    Owner* m_pOwner = nullptr;
};

const char* kMenuLayout = R"({
  "root": {"class": "Layer", "properties": {"contentSize": {"value": [50, 100], "unit": "percent"}},
    "children": [
      {"class": "Sprite", "id": "picture", "memberVariable": "@tag(picture);",
       "properties": {"displayFrame": "red.png", "position": {"value": [10, 20], "unit": "topRight"},
                      "anchorPoint": [0, 1], "scale": [2, 3], "rotation": 45, "tag": 7, "color": "#00FF80",
                      "opacity": 128, "flip": [true, false], "blendFunc": ["one", "one_minus_src_alpha"]}},
      {"class": "Label", "properties": {"string": "Hello", "fontSize": 20, "visible": false}},
      {"class": "Menu", "children": [
        {"class": "MenuItemImage", "properties": {"normalImage": "red.png", "block": {"selector": "onTap"}}}]}
    ]}
})";
}   // namespace

TEST_F(LayoutReaderTest, TreePropertiesAndOwnerCallbacksReadRight) {
    REQUIRE_GL();
    Node* root = read("menu.ccbi", kMenuLayout);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), Size(100, 100));   // half the canvas width
    ASSERT_EQ(root->getChildrenCount(), 3u);
    // The layout has no timelines, yet its root still carries a manager.
    ASSERT_NE(managerOf(root), nullptr);

    auto* picture = dynamic_cast<Sprite*>(root->getChildren()[0]);
    ASSERT_NE(picture, nullptr);
    // The content size is that of the image; the scale of 2 by 3 does not enter into it.
    EXPECT_EQ(picture->getContentSize(), Size(8, 4));
    // 100 - 10 = 90 across and 100 - 20 = 80 up. The result rests on the layer's resolved size,
    // not on the canvas, which is 200 wide.
    EXPECT_EQ(picture->getPosition(), Point(90, 80));   // from the top right of the layer
    EXPECT_EQ(picture->getAnchorPoint(), Point(0, 1));
    EXPECT_EQ(picture->getScaleY(), 3);
    EXPECT_EQ(picture->getRotation(), 45);
    EXPECT_EQ(picture->getTag(), 7);
    // The hex digits are red, green, blue: 0x80 is 128.
    EXPECT_EQ(picture->getColor(), (Color3B{0, 255, 128}));
    EXPECT_EQ(picture->getOpacity(), 128);
    EXPECT_TRUE(picture->isFlipX());

    auto* label = dynamic_cast<Label*>(root->getChildren()[1]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Hello");
    EXPECT_FALSE(label->isVisible());

    // One node in the layout names a member variable, so one call is due, and the odd spelling of
    // the name must arrive unchanged.
    ASSERT_EQ(m_pOwner->assigned.size(), 1u);
    EXPECT_EQ(m_pOwner->assigned[0], std::make_pair(std::string("@tag(picture);"), static_cast<Node*>(picture)));

    auto* item = dynamic_cast<MenuItem*>(root->getChildren()[2]->getChildren()[0]);
    ASSERT_NE(item, nullptr);
    // Activating the item tests the whole chain: the selector name is resolved by the owner, bound
    // to it and called once.
    item->activate();
    EXPECT_EQ(m_pOwner->taps, 1);
}

TEST_F(LayoutReaderTest, AnEmbeddedLayoutTakesTheSubFileNodesPlaceAndProperties) {
    REQUIRE_GL();
    m_dir.write("badge.ccbi", R"({"root": {"class": "Sprite", "id": "me", "properties": {"displayFrame": "red.png"}},
        "timelines": [{"name": "spin", "duration": 1, "autoPlay": true,
                       "tracks": [{"node": "me", "property": "color", "keyframes": [{"time": 0, "value": "#FFFFFF"}]}]}]})");
    // The nodes before and after the embedded layout are there to show that it keeps its place
    // among its siblings. The outer track names the SubFile node by its id, "badge", while the
    // embedded file calls the same node "me".
    Node* root = read("outer.ccbi", R"({"root": {"class": "Node", "children": [
        {"class": "Node"},
        {"class": "SubFile", "id": "badge", "memberVariable": "@badge;",
         "properties": {"file": "badge.ccbi", "position": [30, 40], "scale": 2, "rotation": 90, "tag": 5, "visible": false}},
        {"class": "Node"}]},
      "timelines": [{"name": "show", "duration": 1,
                     "tracks": [{"node": "badge", "property": "opacity", "keyframes": [{"time": 0, "value": 0}, {"time": 1, "value": 255}]}]}]})");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 3u);
    Node* badge = root->getChildren()[1];
    ASSERT_NE(dynamic_cast<Sprite*>(badge), nullptr) << "the embedded root stands in the second place";
    // From here on the values are those written on the SubFile node; badge.ccbi itself sets just
    // the picture.
    EXPECT_EQ(badge->getPosition(), Point(30, 40));
    EXPECT_EQ(badge->getScaleX(), 2);
    EXPECT_EQ(badge->getRotation(), 90);
    EXPECT_EQ(badge->getTag(), 5);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_NE(managerOf(badge), nullptr);   // the embedded layout keeps its own timelines
    ASSERT_EQ(m_pOwner->assigned.size(), 1u);
    // The owner must get the embedded root, not a placeholder that the tree no longer holds.
    EXPECT_EQ(m_pOwner->assigned[0].second, badge);

    // The outer timeline's track moved to the embedded root.
    root->onEnter();
    managerOf(root)->runAnimationsForSequenceNamedTweenDuration("show", 0);
    advance(0.5f);
    // Half of the way from 0 to 255 is 127.5, so both 127 and 128 are accepted.
    EXPECT_NEAR(badge->getOpacity(), 128, 1);
    root->onExit();
}

TEST_F(LayoutReaderTest, TimelinesRunTheirTracksCallbacksAndChainAndStretch) {
    REQUIRE_GL();
    Node* root = read("anim.ccbi", R"({"root": {"class": "Node", "children": [{"class": "Node", "id": "ball"}]},
      "timelines": [
        {"name": "drop", "duration": 1, "next": "rest",
         "tracks": [{"node": "ball", "property": "position",
                     "keyframes": [{"time": 0, "value": [0, 100]}, {"time": 1, "value": [0, 0]}]}],
         "callbacks": [{"time": 0.5, "name": "@half();"}, {"time": 1, "name": "@landed();"}]},
        {"name": "rest", "duration": 0.2, "callbacks": [{"time": 0.2, "name": "@rested();"}]}]})");
    ASSERT_NE(root, nullptr);
    LayoutAnimationManager* manager = managerOf(root);
    Node* ball = root->getChildren()[0];
    std::vector<std::string> completed;
    // The callback refers to a local vector, so no timeline may complete after this test has
    // returned.
    manager->setCompletedCallback([&](const std::string& name) { completed.push_back(name); });
    root->onEnter();

    manager->runAnimationsForSequenceNamedTweenDuration("drop", 0);
    advance(0.25f);
    // A quarter of the way down from 100 leaves 75, and the first call-back, at 0.5, is still
    // ahead.
    EXPECT_NEAR(ball->getPositionY(), 75, 0.01f);
    EXPECT_TRUE(m_pOwner->called.empty());
    // 0.55 seconds in all: past "@half();" but well short of "@landed();". The checks stay clear
    // of the exact call-back times because steps of 0.01 add up with small errors.
    advance(0.3f);
    EXPECT_EQ(m_pOwner->called, (std::vector<std::string>{"@half();"}));
    // 1.05 seconds in all: the drop has ended and "rest" has begun without a call from here,
    // through "next". It lasts 0.2 seconds, so it has not completed yet and is the running
    // sequence.
    advance(0.5f);
    EXPECT_EQ(m_pOwner->called, (std::vector<std::string>{"@half();", "@landed();"}));
    EXPECT_EQ(completed, (std::vector<std::string>{"drop"}));
    EXPECT_EQ(manager->getRunningSequenceName(), "rest");
    // About 1.3 seconds in all, past the end of "rest" near 1.2.
    advance(0.25f);
    EXPECT_EQ(m_pOwner->called.back(), "@rested();");

    // Stretched twice: the same drop takes two seconds.
    manager->setKeyframeTimeStretch(2);
    EXPECT_FLOAT_EQ(manager->getSequenceDuration("drop"), 2);
    // Running the drop again also puts the ball back at its first keyframe, as it lay at 0 before.
    manager->runAnimationsForSequenceNamedTweenDuration("drop", 0);
    advance(1.0f);
    // One second is now half of the drop, so the ball is at 50, where without the stretch it would
    // have landed.
    EXPECT_NEAR(ball->getPositionY(), 50, 0.01f);
    manager->stopAllAnimations();
    advance(1.0f);
    // Left running, the drop would have reached 0 in this second; an unchanged 50 shows that it
    // stopped.
    EXPECT_NEAR(ball->getPositionY(), 50, 0.01f);
    root->onExit();
}

TEST_F(LayoutReaderTest, AOneNodeMotionPlaysOnAnotherNode) {
    REQUIRE_GL();
    const char* motion = R"({"root": {"class": "Node", "children": [{"class": "Node", "id": "actor"}]},
      "timelines": [{"name": "hop", "duration": 1, "autoPlay": true,
                     "tracks": [{"node": "actor", "property": "scale", "keyframes": [{"time": 0, "value": 1}, {"time": 1, "value": 3}]}]}]})";
    Node* target = Node::create();
    target->onEnter();
    Node* layout = read("hop.ccbi", motion);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(managerOf(layout)->runAnimationOnNode(target, "missing"), -1);
    EXPECT_EQ(managerOf(layout)->runAnimationOnNode(target, ""), 0);
    advance(0.5f);
    EXPECT_NEAR(target->getScale(), 2, 0.01f);

    testsupport::LogCapture log;
    Node* twoActors =
        read("two.ccbi",
             R"({"root": {"class": "Node", "children": [{"class": "Node", "id": "a"}, {"class": "Node", "id": "b"}]},
      "timelines": [{"name": "t", "duration": 1, "tracks": [
        {"node": "a", "property": "rotation", "keyframes": [{"time": 0, "value": 0}]},
        {"node": "b", "property": "rotation", "keyframes": [{"time": 0, "value": 0}]}]}]})");
    ASSERT_NE(twoActors, nullptr);
    EXPECT_EQ(managerOf(twoActors)->runAnimationOnNode(target, "t"), -2);
    EXPECT_TRUE(log.contains("exactly one node")) << log.text();
    target->onExit();
}

namespace {
// An app class registered by name, with a typed custom property and a fallback for the rest.
class BlinkerLoader : public NodeLoaderBase {
public:
    static BlinkerLoader* create() { return createInitialised<BlinkerLoader>(); }
    bool onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& value,
                          LayoutReader* reader) override {
        if (name != "speed") return NodeLoaderBase::onHandleProperty(node, parent, name, value, reader);
        speed = typedValue(value).asFloat();
        return true;
    }
    void onHandleUnknownProperty(Node*, Node*, const std::string& name, const Json::Value& value,
                                 LayoutReader*) override {
        fallback.emplace_back(name, value.asInt());
    }
    float speed = 0;
    std::vector<std::pair<std::string, int>> fallback;
};
}   // namespace

TEST_F(LayoutReaderTest, CustomLoadersGetTheirPropertiesAndTheRestInTheirFallback) {
    auto* loader = BlinkerLoader::create();
    // A library of its own keeps the "Blinker" class out of the shared one that the other tests
    // read with.
    NodeLoaderLibrary* library = NodeLoaderLibrary::create();
    library->registerDefaultLoaders();
    library->registerNodeLoader("Blinker", loader);
    m_dir.write("blink.ccbi", R"({"root": {"class": "Blinker",
        "properties": {"speed": {"type": "float", "value": 2.5}, "17": 4, "tag": 9}}})");
    Node* root = LayoutReader::create(library)->readNodeGraphFromFile("blink.ccbi", m_pOwner, {10, 10});
    ASSERT_NE(root, nullptr);
    // The tag went through the base class, the speed through the loader and "17" into the
    // fallback; no property took two of these ways.
    EXPECT_EQ(root->getTag(), 9);
    EXPECT_FLOAT_EQ(loader->speed, 2.5f);
    EXPECT_EQ(loader->fallback, (std::vector<std::pair<std::string, int>>{{"17", 4}}));
}

TEST_F(LayoutReaderTest, BadInputIsNamedAndNeverLeavesAHalfTree) {
    REQUIRE_GL();
    struct Case {
        const char* file;
        const char* json;   // null: the file does not exist
        bool rootExpected;
        const char* message;
    } cases[] = {
        {"missing.ccbi", nullptr, false, "missing.ccbi: layout file not found"},
        {"broken.ccbi", "{\"root\": {\"class\": \"Node\",", false, "broken.ccbi: not valid JSON"},
        {"rootless.ccbi", "{\"nodes\": []}", false, "rootless.ccbi: a layout is an object whose \"root\""},
        {"unknownroot.ccbi", R"({"root": {"class": "Gizmo"}})", false,
         "unknownroot.ccbi: root:Gizmo: unknown class \"Gizmo\""},
        {"unknownchild.ccbi",
         R"({"root": {"class": "Node", "children": [{"class": "Gizmo", "children": [{"class": "Node"}]}, {"class": "Node"}]}})",
         true, "unknownchild.ccbi: root:Node/0:Gizmo: unknown class \"Gizmo\"; the node and its children are skipped"},
        {"badtype.ccbi",
         R"({"root": {"class": "Node", "id": "r", "properties": {"position": "left", "tag": 2.5, "rotation": 30}}})",
         true, "badtype.ccbi: root:Node \"r\": property \"position\": expected [x, y]"},
        {"badtrack.ccbi", R"({"root": {"class": "Node"}, "timelines": [{"name": "t", "duration": 1,
            "tracks": [{"node": "ghost", "property": "position", "keyframes": []}]}]})",
         true, "badtrack.ccbi: timeline \"t\": a track names the node \"ghost\""},
        {"kinds.ccbi",
         R"({"root": {"class": "Label", "memberVariableTarget": 4, "properties": {"horizontalAlignment": 3}},
            "timelines": [5, {"name": "t", "duration": 1, "autoPlay": "yes", "id": 99999999999,
                              "tracks": [7, {"node": 3, "keyframes": 2}], "callbacks": {"a": 1}}]})",
         true, "kinds.ccbi: timeline 0 needs a \"name\" and a \"duration\""},
        {"badprop.ccbi", R"({"root": {"class": "Sprite", "properties": {"wobble": 3, "displayFrame": "nothere.png"}}})",
         true, "badprop.ccbi: root:Sprite: property \"wobble\": is not a property of this class"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        Node* root = c.json ? read(c.file, c.json)
                            : LayoutReader::create(NodeLoaderLibrary::sharedLibrary())
                                  ->readNodeGraphFromFile(c.file, m_pOwner, {1, 1});
        EXPECT_EQ(root != nullptr, c.rootExpected) << c.file;
        EXPECT_TRUE(log.contains(c.message)) << c.file << ":\n" << log.text();
        if (root) {
            EXPECT_EQ(root->getParent(), nullptr) << c.file;
        }
    }

    // A layout embedding itself through another is cut at the repeat, with the chain named.
    m_dir.write(
        "ping.ccbi",
        R"({"root": {"class": "Node", "children": [{"class": "SubFile", "properties": {"file": "pong.ccbi"}}]}})");
    m_dir.write(
        "pong.ccbi",
        R"({"root": {"class": "Node", "children": [{"class": "SubFile", "properties": {"file": "ping.ccbi"}}]}})");
    {
        testsupport::LogCapture log;
        Node* ping = LayoutReader::create(NodeLoaderLibrary::sharedLibrary())
                         ->readNodeGraphFromFile("ping.ccbi", m_pOwner, {1, 1});
        ASSERT_NE(ping, nullptr);
        EXPECT_TRUE(log.contains("pong.ccbi: embeds itself (ping.ccbi -> pong.ccbi -> ping.ccbi)")) << log.text();
    }

    // A chain of 1,000 files each embedding the next overflowed the stack; 22 files each embedding
    // the next twice made four million nodes. Both stop at a bound, naming the chain.
    for (int i = 0; i < 1000; ++i)
        m_dir.write("chain" + std::to_string(i) + ".ccbi",
                    R"({"root": {"class": "Node", "children": [{"class": "SubFile", "properties": {"file": "chain)" +
                        std::to_string(i + 1) + R"(.ccbi"}}]}})");
    for (int i = 0; i < 22; ++i) {
        const std::string next = R"({"class": "SubFile", "properties": {"file": "twice)" + std::to_string(i + 1) +
                                 R"(.ccbi"}})";
        m_dir.write("twice" + std::to_string(i) + ".ccbi",
                    R"({"root": {"class": "Node", "children": [)" + next + "," + next + "]}}");
    }
    struct Bound {
        const char* file;
        const char* message;
    } bounds[] = {{"chain0.ccbi", "chain15.ccbi: embeds files more than 16 deep (chain0.ccbi -> chain1.ccbi -> "},
                  {"twice0.ccbi", "more than 20000 nodes in one layout with its embedded files (twice0.ccbi -> "}};
    for (const Bound& bound : bounds) {
        testsupport::LogCapture log;
        Node* root = LayoutReader::create(NodeLoaderLibrary::sharedLibrary())
                         ->readNodeGraphFromFile(bound.file, m_pOwner, {1, 1});
        EXPECT_NE(root, nullptr) << bound.file << ": the outer layout is read";
        EXPECT_TRUE(log.contains(bound.message)) << bound.file << ":\n" << log.text().substr(0, 2000);
    }

    // The skipped child took its subtree with it; the sibling and the good properties remain.
    Node* partial = read(
        "partial.ccbi",
        R"({"root": {"class": "Node", "children": [{"class": "Gizmo"}, {"class": "Node", "properties": {"tag": 3}}]}})");
    ASSERT_NE(partial, nullptr);
    ASSERT_EQ(partial->getChildrenCount(), 1u);
    EXPECT_EQ(partial->getChildren()[0]->getTag(), 3);
    Node* typed = read(
        "typed.ccbi", R"({"root": {"class": "Node", "properties": {"position": "left", "tag": 2.5, "rotation": 30}}})");
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->getPosition(), Point(0, 0));
    EXPECT_EQ(typed->getTag(), Node::kInvalidTag);
    EXPECT_EQ(typed->getRotation(), 30);
}

// Numbers must be finite and inside their field's range: one outside loses only that property.
// (1e39 is a finite JSON number that becomes infinity as a float.)
TEST_F(LayoutReaderTest, NumbersOutOfTheirRangeLoseTheirPropertyWithTheFileAndPropertyNamed) {
    REQUIRE_GL();
    // One capture spans the whole read, as a single file holds all the bad values.
    testsupport::LogCapture log;
    // The values fail in different ways. 1e39 overflows a float, while 1e30 fits one but lies
    // outside the range. 2147483648 is one more than a 32-bit int can hold, so the range has to be
    // checked before the conversion. An "endSize" of -1 is allowed and stands for the start size.
    // In "ok" one keyframe has a bad time and another just a bad easing rate.
    Node* root = read("hostile.ccbi", R"({"root": {"class": "Node", "id": "top",
      "properties": {"position": [1e39, 5], "scale": 1e30, "rotation": 1e39, "tag": 4},
      "children": [
        {"class": "ParticleSystem", "id": "sparks",
         "properties": {"totalParticles": 2147483647, "emissionRate": 1e38, "life": 1e39, "startSize": -1e30,
                        "endSize": -1, "speed": 12, "startColor": [2, 0, 0, 1]}},
        {"class": "ParticleSystem", "id": "more", "properties": {"totalParticles": 2147483648}},
        {"class": "Label", "id": "title", "properties": {"fontSize": 1e9}}]},
      "timelines": [
        {"name": "forever", "duration": 1e39},
        {"name": "ok", "duration": 1, "tracks": [{"node": "top", "property": "rotation", "keyframes": [
          {"time": 1e39, "value": 90}, {"time": 0, "value": 0}, {"time": 1, "value": 10, "easing": "easeIn", "rate": 1e20}]}],
         "callbacks": [{"time": -1, "name": "late"}]}]})");
    ASSERT_NE(root, nullptr) << log.text();
    // Both particle counts print as 2.14748e+09, because six digits cannot tell 2147483647 from
    // 2147483648; the node names keep the two lines apart.
    const char* expected[] = {
        "hostile.ccbi: root:Node \"top\": property \"position\": expected a number from -1e+06 to 1e+06, found 1e+39",
        "root:Node \"top\": property \"scale\": expected a number from -1e+06 to 1e+06, found 1e+30",
        "root:Node \"top\": property \"rotation\": expected a number",
        "\"sparks\": property \"totalParticles\": expected a number from 0 to 10000, found 2.14748e+09",
        "\"sparks\": property \"emissionRate\": expected a number from 0 to 10000, found 1e+38",
        "\"sparks\": property \"life\": expected a number from 0 to 3600, found 1e+39",
        "\"sparks\": property \"startSize\": expected a number from 0 to 4096",
        "\"sparks\": property \"startColor\": expected [r, g, b, a] from 0 to 1",
        "\"more\": property \"totalParticles\": expected a number from 0 to 10000, found 2.14748e+09",
        "\"title\": property \"fontSize\": expected a number from 1 to 1024, found 1e+09",
        "hostile.ccbi: timeline 0 needs a \"name\" and a \"duration\"",
        "timeline \"ok\": node \"top\" rotation: a keyframe is skipped: expected a number from 0 to 3600, found 1e+39",
        "easing \"rate\": expected a number from 0.01 to 100, found 1e+20",
        "a call-back keyframe needs a \"time\" and a \"name\"",
    };
    for (const char* line : expected) EXPECT_TRUE(log.contains(line)) << line << "\n" << log.text();

    // Nothing else was lost, and the tree steps safely with what was kept.
    EXPECT_EQ(root->getTag(), 4);
    // The 5 was a good number, but a pair is taken whole or not at all.
    EXPECT_EQ(root->getPosition(), Point(0, 0));
    auto* sparks = dynamic_cast<ParticleSystem*>(root->getChildren()[0]);
    ASSERT_NE(sparks, nullptr);
    // The speed stands between rejected values, which shows that reading went on after each of
    // them.
    EXPECT_EQ(sparks->getSpeed(), 12);
    EXPECT_EQ(sparks->getEmissionRate(), 0);
    EXPECT_EQ(sparks->getEndSize(), ParticleSystem::kSizeSameAsStart);
    root->onEnter();
    // The timeline "forever" was dropped for its duration; "ok" after it can still be run by name.
    managerOf(root)->runAnimationsForSequenceNamedTweenDuration("ok", 0);
    // Five rounds of half a second go well past the one-second timeline. The particles are updated
    // by hand because advance() steps nothing but the action manager.
    for (int i = 0; i < 5; ++i) {
        sparks->update(1.0f / 60);
        advance(0.5f);
    }
    // The keyframes at 0 and 1 survived, so the rotation ends at 10. The 90 of the skipped
    // keyframe never shows, and the bad easing rate did not cost the last keyframe its value.
    EXPECT_FLOAT_EQ(root->getRotation(), 10);
    root->onExit();
}
