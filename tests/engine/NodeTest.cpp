#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/Node.h"
#include "support/GLTestEnvironment.h"

using namespace engine;

namespace {
// Records its life-cycle calls into a shared journal.
class JournalNode : public Node {
public:
    static JournalNode* create(std::vector<std::string>* journal, const std::string& name) {
        auto* node = new JournalNode();
        node->m_pJournal = journal;
        node->m_strName = name;
        node->init();
        node->autorelease();
        return node;
    }
    void onEnter() override {
        m_pJournal->push_back(m_strName + ".enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        m_pJournal->push_back(m_strName + ".entered");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        m_pJournal->push_back(m_strName + ".exiting");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        m_pJournal->push_back(m_strName + ".exit");
        Node::onExit();
    }
    void cleanup() override {
        m_pJournal->push_back(m_strName + ".cleanup");
        Node::cleanup();
    }

private:
    std::vector<std::string>* m_pJournal = nullptr;
    std::string m_strName;
};

std::vector<int> tagsInDrawOrder(Node* parent) {
    parent->sortAllChildren();
    std::vector<int> tags;
    for (Node* child : parent->getChildren()) tags.push_back(child->getTag());
    return tags;
}
}   // namespace

TEST(Node, ChildrenSortByZAndTiesKeepArrivalOrder) {
    Node* parent = Node::create();
    // The index doubles as the tag. Tag 4 has z -1, tags 1, 3 and 5 have z 0, tags 0 and 2 have z
    // 1, which gives 4, 1, 3, 5, 0, 2.
    int zs[] = {1, 0, 1, 0, -1, 0};
    for (int i = 0; i < 6; ++i) parent->addChild(Node::create(), zs[i], i);
    EXPECT_EQ(tagsInDrawOrder(parent), (std::vector<int>{4, 1, 3, 5, 0, 2}));

    // Reordering to the same z makes the child the latest arrival of its z.
    parent->reorderChild(parent->getChildByTag(1), 0);
    // Tag 1 moves from the front of the z 0 group to its end, giving 3, 5, 1; the groups at z -1
    // and z 1 stay as they were.
    EXPECT_EQ(tagsInDrawOrder(parent), (std::vector<int>{4, 3, 5, 1, 0, 2}));
}

TEST(Node, AChildWithAParentIsRefusedWithAMessage) {
    // The capture has to exist before the refused call, or the message would be missed.
    testsupport::LogCapture log;
    Node* first = Node::create();
    Node* second = Node::create();
    Node* child = Node::create();
    child->setTag(7);
    first->addChild(child);
    second->addChild(child);
    // A refusal must leave both sides untouched: the child stays with its first parent and the
    // second gains no entry.
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(second->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("tag 7 already has a parent")) << log.text();
}

TEST(Node, LifeCycleCallsReachTheSubtreeInOrder) {
    std::vector<std::string> journal;
    Node* root = Node::create();
    root->onEnter();
    JournalNode* a = JournalNode::create(&journal, "a");
    a->addChild(JournalNode::create(&journal, "b"));
    root->addChild(a);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.enter", "b.enter", "a.entered", "b.entered"}));
    EXPECT_TRUE(a->isRunning());

    journal.clear();
    a->retain();
    root->removeChild(a, true);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.exiting", "b.exiting", "a.exit", "b.exit", "a.cleanup", "b.cleanup"}));
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(a->getParent(), nullptr);
    a->release();
}

TEST(Node, ConversionsFollowPositionAnchorScaleAndRotation) {
    Node* parent = Node::create();
    parent->setContentSize({100, 100});
    parent->setPosition(50, 50);
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({1, 0});
    child->setPosition(30, 40);
    parent->addChild(child);

    // Parent's (0,0) sits at 50 - 2 * 50 = -50; the child's anchor (10, 0) at parent (30, 40).
    EXPECT_TRUE(parent->convertToWorldSpace({0, 0}).fuzzyEquals({-50, -50}, 1e-4f));
    // The point lies on the child's anchor, at (30, 40) in the parent. Scaled by 2 that is (60,
    // 80), and shifted by the parent's corner (-50, -50) it is (10, 30).
    EXPECT_TRUE(child->convertToWorldSpace({10, 0}).fuzzyEquals({10, 30}, 1e-4f));
    EXPECT_TRUE(child->convertToNodeSpace({10, 30}).fuzzyEquals({10, 0}, 1e-4f));
    // The AR variants measure from the anchor instead of the bottom-left corner, so the anchor
    // (10, 0) itself becomes (0, 0).
    EXPECT_TRUE(child->convertToNodeSpaceAR({10, 30}).fuzzyEquals({0, 0}, 1e-4f));
    EXPECT_TRUE(child->convertToWorldSpaceAR({0, 0}).fuzzyEquals({10, 30}, 1e-4f));
    // The box is in the parent's space, so the parent's scale plays no part: left edge 30 - 10 =
    // 20, bottom edge 40.
    EXPECT_EQ(child->boundingBox(), Rect(20, 40, 10, 20));

    // Rotation is clockwise in degrees: a point to the right goes down.
    child->setRotation(90);
    // Five units right of the anchor turn into five down, doubled by the parent's scale: y goes
    // from 30 to 20.
    Point right = child->convertToWorldSpaceAR({5, 0});
    EXPECT_TRUE(right.fuzzyEquals({10, 20}, 1e-3f)) << right.x << ", " << right.y;

    // Ignoring the anchor places the bottom-left corner at the position.
    Node* layerLike = Node::create();
    layerLike->setContentSize({100, 100});
    layerLike->setAnchorPoint({0.5f, 0.5f});
    layerLike->ignoreAnchorPointForPosition(true);
    layerLike->setPosition(5, 6);
    // Had the anchor counted, the corner would be at (5 - 50, 6 - 50) = (-45, -44).
    EXPECT_TRUE(layerLike->convertToWorldSpace({0, 0}).fuzzyEquals({5, 6}, 1e-4f));
}

TEST(Node, OpacityAndColourCascadeOnlyFromParentsThatCascade) {
    Node* parent = NodeRGBA::create();
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    Node* child = NodeRGBA::create();
    child->setOpacity(128);
    parent->addChild(child);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // Cascading is switched on after the child was added, so the change has to reach children
    // already present.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // Opacities multiply on a scale of 255: 128 * 128 / 255 is 64.25, stored as 64. The child sets
    // no colour, so it shows the parent's unchanged.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 128}));
}

TEST(Node, UserObjectIsRetainedAndReleased) {
    Node* node = Node::create();
    Node* object = Node::create();
    node->setUserObject(object);
    // One reference comes from create() and one from the node; setting nullptr must give back just
    // the second.
    EXPECT_EQ(object->retainCount(), 2u);
    node->setUserObject(nullptr);
    EXPECT_EQ(object->retainCount(), 1u);
}

TEST(Node, NamedUserObjectsAndStringTags) {
    Node* node = Node::create();
    Node* value = Node::create();
    node->setUserObject("#onClick", value);
    EXPECT_EQ(node->getUserObject("#onClick"), value);
    EXPECT_EQ(value->retainCount(), 2u);
    node->setUserObject("#onClick", nullptr);
    EXPECT_EQ(node->getUserObject("#onClick"), nullptr);
    EXPECT_EQ(value->retainCount(), 1u);

    node->addStringTag("a");
    node->addStringTag("#touchable#");
    EXPECT_TRUE(node->hasStringTag("a"));
    EXPECT_FALSE(node->hasStringTag("b"));
    // A string tag is kept as a named user object under the prefix "@@TAG:", so both interfaces
    // see the same entry.
    EXPECT_NE(node->getUserObject("@@TAG:a"), nullptr);
    // The list does not follow the order of adding: "#touchable#" came last but stands first, as
    // '#' sorts before 'a'.
    EXPECT_EQ(node->getStringTags(), (std::vector<std::string>{"#touchable#", "a"}));
    node->removeStringTag("a");
    EXPECT_EQ(node->getUserObject("@@TAG:a"), nullptr);
    node->clearStringTags();
    EXPECT_TRUE(node->getStringTags().empty());
}

namespace {
// A node that clips its subtree to its own rectangle, as a scroll view does.
class ClippingNode : public Node {
public:
    bool hasClippingArea() const override { return true; }
};
}   // namespace

TEST(Node, ClipTestLooksForAClippingAncestor) {
    auto* view = new ClippingNode();
    view->init();
    view->setContentSize({100, 100});
    Node* content = Node::create();
    content->setContentSize({300, 300});
    content->setPosition(-50, 0);   // the content hangs out on the left
    view->addChild(content);
    Node* plainParent = Node::create();
    Node* loose = Node::create();
    plainParent->addChild(loose);

    struct Case {
        Point inContent;
        bool clipped;
    } cases[] = {{{60, 10}, false}, {{40, 10}, true}, {{140, 99}, false}, {{140, 101}, true}, {{160, 50}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(content->checkClipped(c.inContent), c.clipped) << c.inContent.x << ", " << c.inContent.y;
    EXPECT_FALSE(loose->checkClipped({-1000, 5000}));
    view->release();
}
