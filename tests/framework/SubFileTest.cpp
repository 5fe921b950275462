// Embedded layouts: the sub-file node's timeline name, stretch factor and
// start-from-visible, and the visibility listeners behind them.
#include <gtest/gtest.h>

#include <string>

#include "engine/layout/LayoutAnimationManager.h"
#include "engine/nodes/NodePropertyChangeListener.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "framework/NodePropertyChangeListeners.h"
#include "framework/VelaClipLayer.h"
#include "framework/VelaClipNode.h"
#include "framework/VelaMaskSprite.h"
#include "framework/VelaUtil.h"
#include "support/GLTestEnvironment.h"

using namespace engine;

namespace {
// The step handed to the director on every mainLoop call here, so frames(30) stands for half a
// second and frames(60) for one.
constexpr float kFrame = 1.0f / 60;

// The embedded layout: "dot" turns from 0 to 90 degrees in a second in "spin", its auto-play timeline.
const char* kSpinner = R"json({"root": {"class": "Node", "children": [{"class": "Node", "id": "dot"}]},
    "timelines": [
      {"name": "spin", "duration": 1, "autoPlay": true,
       "tracks": [{"node": "dot", "property": "rotation", "keyframes": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}]},
      {"name": "other", "duration": 1}]})json";

// Reads a layout's animation manager from the user object of that layout's root node. The result
// is null when the node carries no such object, and the tests use it unchecked, so pass only the
// root of a loaded or embedded layout.
LayoutAnimationManager* managerOf(Node* node) { return dynamic_cast<LayoutAnimationManager*>(node->getUserObject()); }

class SubFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::shared().setSearchPaths({m_dir.path()});
        m_dir.write("spinner.ccbi", kSpinner);
        m_pScene = Scene::create();
        Director::shared().runWithScene(m_pScene);
        Director::shared().mainLoop(kFrame);
    }
    void TearDown() override {
        Director::shared().end();
        Director::shared().mainLoop(kFrame);
        FileUtils::shared().setSearchPaths({""});
    }
    // Reads a layout whose root holds one sub-file node of spinner.ccbi with these properties, and shows it.
    Node* showWithSubFile(const std::string& properties, const std::string& timelines = "[]") {
        m_dir.write("outer.ccbi", R"json({"root": {"class": "Node", "children": [
            {"class": "SubFile", "id": "badge", "properties": {"file": "spinner.ccbi")json" +
                                      properties + R"json(}}]},
            "timelines": )json" + timelines +
                                      "}");
        Node* root = VelaUtil::loadLayout("outer.ccbi", nullptr, Size(64, 64));
        if (root) m_pScene->addChild(root);
        return root;
    }
    static Node* embeddedOf(Node* root) { return root->getChildren().front(); }
    static float dotRotation(Node* embedded) { return embedded->getChildren().front()->getRotation(); }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) Director::shared().mainLoop(kFrame);
    }

    testsupport::TempDir m_dir;
    Scene* m_pScene = nullptr;   // the director holds it
};
}   // namespace

TEST_F(SubFileTest, ATimelineNameChoosesTheEmbeddedAutoPlayTimelineAndAnUnknownOneIsReportedAndPlaysNothing) {
    struct Case {
        const char* name;
        const char* running;
        bool reported;
    };
    const Case cases[] = {{"other", "other", false}, {"nope", "", true}, {"", "spin", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        Node* root = showWithSubFile(std::string(R"(, "timelineName": ")") + c.name + "\"");
        ASSERT_NE(root, nullptr);
        LayoutAnimationManager* manager = managerOf(embeddedOf(root));
        frames(30);
        EXPECT_EQ(manager->getRunningSequenceName(), c.running);
        EXPECT_EQ(log.contains("outer.ccbi") && log.contains("Unexpected timeline Name 'nope'!"), c.reported)
            << log.text();
        if (c.reported) {
            EXPECT_EQ(manager->getAutoPlaySequenceId(), LayoutAnimationManager::kNoTimeline);
            EXPECT_EQ(dotRotation(embeddedOf(root)), 0);
        }
        root->removeFromParent();
    }
}

TEST_F(SubFileTest, AStretchFactorOfTwoMakesEveryEmbeddedTimelineLastTwiceAsLong) {
    Node* root = showWithSubFile(R"(, "stretchFactor": 2)");
    ASSERT_NE(root, nullptr);
    Node* embedded = embeddedOf(root);
    EXPECT_FLOAT_EQ(managerOf(embedded)->getSequenceDuration("spin"), 2);
    // "other" does not play by itself, so this shows that the factor reaches timelines that are
    // not running too.
    EXPECT_FLOAT_EQ(managerOf(embedded)->getSequenceDuration("other"), 2);
    frames(60);   // one second: a quarter turn takes two
    // 90 degrees x 1 s / 2 s = 45. A frame turns the dot by 0.75 degrees, so the tolerance covers
    // about two frames.
    EXPECT_NEAR(dotRotation(embedded), 45, 2);
}

TEST_F(SubFileTest, AVisibleStartFromVisibleSubFileRestartsWithEveryEnclosingTimeline) {
    Node* root = showWithSubFile(R"(, "startFromVisible": true)", R"json([
        {"name": "intro", "duration": 1, "autoPlay": true},
        {"name": "again", "duration": 1,
         "tracks": [{"node": "badge", "property": "visible", "keyframes": [{"time": 0, "value": true}]}]}])json");
    ASSERT_NE(root, nullptr);
    Node* embedded = embeddedOf(root);
    LayoutAnimationManager* outer = managerOf(root);
    EXPECT_TRUE(outer->animatesProperty(outer->getSequenceId("intro"), embedded, TrackProperty::Visible));
    ASSERT_NE(dynamic_cast<NodePropertyChangeListener_ForLayoutFile*>(embedded->getNodePropertyChangeListener()),
              nullptr);

    frames(30);   // the enclosing auto-play hid and showed the badge: the embedded timeline started then
    EXPECT_EQ(managerOf(embedded)->getRunningSequenceName(), "spin");
    EXPECT_NEAR(dotRotation(embedded), 45, 3);

    embedded->setVisible(true);   // already visible: the listener hears it and changes nothing
    frames(1);
    EXPECT_GT(dotRotation(embedded), 44);

    outer->runAnimationsForSequenceNamedTweenDuration("intro", 0);
    frames(2);
    EXPECT_LT(dotRotation(embedded), 10);   // started again
}

TEST_F(SubFileTest, AHiddenStartFromVisibleSubFileGetsNoTracksButStartsWhenShown) {
    Node* root = showWithSubFile(R"(, "startFromVisible": true, "visible": false)",
                                 R"json([{"name": "intro", "duration": 1, "autoPlay": true}])json");
    ASSERT_NE(root, nullptr);
    Node* embedded = embeddedOf(root);
    LayoutAnimationManager* outer = managerOf(root);
    // The badge is hidden in the layout, so "intro" must not get a track that would show it.
    EXPECT_FALSE(outer->animatesProperty(outer->getSequenceId("intro"), embedded, TrackProperty::Visible));
    frames(30);
    EXPECT_FALSE(embedded->isVisible());
    // The embedded auto-play is held back while the node is hidden, even though the enclosing
    // timeline has been running.
    EXPECT_EQ(managerOf(embedded)->getRunningSequenceName(), "");
    EXPECT_EQ(dotRotation(embedded), 0);

    embedded->setVisible(true);
    frames(30);
    EXPECT_EQ(managerOf(embedded)->getRunningSequenceName(), "spin");
    // Time counts from the moment of showing: 30 frames give 45 degrees, whereas a start at load
    // would have reached 90.
    EXPECT_NEAR(dotRotation(embedded), 45, 3);

    embedded->setVisible(false);   // hiding stops it where it is
    float stopped = dotRotation(embedded);
    // Hiding a hidden node again must leave the stopped timeline as it is.
    embedded->setVisible(false);
    frames(10);
    EXPECT_EQ(dotRotation(embedded), stopped);
    EXPECT_EQ(managerOf(embedded)->getRunningSequenceName(), "");
}

TEST_F(SubFileTest, AParticleSystemStartingFromVisibleEmitsAnewWhenShown) {
    m_dir.write("sparks.ccbi", R"json({"root": {"class": "Node", "children": [
        {"class": "ParticleSystem", "properties": {"startFromVisible": true, "totalParticles": 50, "emissionRate": 100,
                                                   "duration": -1, "life": 5}},
        {"class": "ParticleSystem", "properties": {"startFromVisible": false}}]}})json");
    Node* root = VelaUtil::loadLayout("sparks.ccbi", nullptr, Size(64, 64));
    ASSERT_NE(root, nullptr);
    auto* restarting = static_cast<ParticleSystem*>(root->getChildren()[0]);
    EXPECT_NE(dynamic_cast<NodePropertyChangeListener_ForParticleSystem*>(restarting->getNodePropertyChangeListener()),
              nullptr);
    EXPECT_EQ(root->getChildren()[1]->getNodePropertyChangeListener(), nullptr);

    m_pScene->addChild(root);
    frames(20);
    ASSERT_GT(restarting->getParticleCount(), 0u);
    restarting->setVisible(true);   // no change: keeps its particles
    EXPECT_GT(restarting->getParticleCount(), 0u);
    restarting->setVisible(false);
    restarting->setVisible(true);
    EXPECT_EQ(restarting->getParticleCount(), 0u);
    EXPECT_TRUE(restarting->isActive());
}

TEST_F(SubFileTest, TheFrameworkClassesLoadFromLayoutsAndBadValuesKeepTheirDefaults) {
    m_dir.write("classes.ccbi", R"json({"root": {"class": "Node", "children": [
        {"class": "VelaClipLayer", "properties": {"useBackgroundColor": true}},
        {"class": "VelaMaskSprite", "properties": {"useMask": true}},
        {"class": "VelaClipNode"},
        {"class": "VelaClipLayer", "id": "bad1", "properties": {"useBackgroundColor": 3}},
        {"class": "VelaMaskSprite", "id": "bad2", "properties": {"useMask": "on"}},
        {"class": "ParticleSystem", "id": "bad3", "properties": {"startFromVisible": "yes"}},
        {"class": "SubFile", "id": "bad4",
         "properties": {"file": "spinner.ccbi", "stretchFactor": "x", "timelineName": 5, "startFromVisible": 1}}]}})json");
    // The reports are written during loading, so the capture has to exist before it.
    testsupport::LogCapture log;
    Node* root = VelaUtil::loadLayout("classes.ccbi", nullptr, Size(64, 64));
    ASSERT_NE(root, nullptr);
    const std::vector<Node*>& nodes = root->getChildren();
    ASSERT_EQ(nodes.size(), 7u);   // every node was made, the bad ones with their defaults
    auto* clip = dynamic_cast<VelaClipLayer*>(nodes[0]);
    auto* mask = dynamic_cast<VelaMaskSprite*>(nodes[1]);
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(clip->getUseBackgroundColor());
    EXPECT_TRUE(mask->isUseMask());
    EXPECT_NE(dynamic_cast<VelaClipNode*>(nodes[2]), nullptr);
    EXPECT_FALSE(static_cast<VelaClipLayer*>(nodes[3])->getUseBackgroundColor());
    EXPECT_FALSE(static_cast<VelaMaskSprite*>(nodes[4])->isUseMask());
    // "yes" is a string, not a boolean, so no listener is attached.
    EXPECT_EQ(nodes[5]->getNodePropertyChangeListener(), nullptr);
    Node* embedded = nodes[6];
    EXPECT_EQ(embedded->getNodePropertyChangeListener(), nullptr);
    // All three wrong values of "bad4" are ignored one by one: the duration stays 1 second, "spin"
    // stays the auto-play timeline and the number 1 does not count as true for startFromVisible.
    EXPECT_FLOAT_EQ(managerOf(embedded)->getSequenceDuration("spin"), 1);
    EXPECT_EQ(managerOf(embedded)->getAutoPlaySequenceId(), managerOf(embedded)->getSequenceId("spin"));
    // Ids are looked up with their quotes, as the log prints them. The search covers the whole
    // log, so "startFromVisible" may come from "bad3" or "bad4".
    for (const char* reported : {"\"bad1\"", "useBackgroundColor", "\"bad2\"", "useMask", "\"bad3\"", "\"bad4\"",
                                 "stretchFactor", "timelineName", "startFromVisible"})
        EXPECT_TRUE(log.contains(reported)) << reported << " in:\n" << log.text();
    EXPECT_TRUE(log.contains("classes.ccbi"));
}
