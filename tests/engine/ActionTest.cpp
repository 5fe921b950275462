#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Node.h"

using namespace engine;

namespace {
constexpr float kFrame = 0.1f;

// A manager of its own with one node to act on, so no running action passes from one test to the
// next. Ten steps make one second.
struct Stage {
    ActionManager actions;
    Node* node = Node::create();
    void run(Action* action) { actions.addAction(action, node, false); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) actions.update(kFrame);
    }
};

// A node with one tweenable property.
class Gauge : public Node, public ActionTweenDelegate {
public:
    // Takes just the key "level", so a tween that passed another key would leave the starting -1
    // in place.
    void updateTweenAction(float value, const std::string& key) override {
        if (key == "level") level = value;
    }
    float level = -1;
};
}   // namespace

TEST(Actions, IntervalActionsReachTheirEndStates) {
    Stage stage;
    stage.node->setPosition(10, 10);
    stage.node->setScale(2);
    stage.node->setOpacity(200);
    stage.run(MoveTo::create(0.5f, {20, 30}));
    stage.run(ScaleTo::create(0.5f, 1, 3));
    stage.run(FadeTo::create(1.0f, 0));
    stage.steps(3);
    // After 0.3 s the move is 60% done: 10 + 0.6 * 10 = 16 and 10 + 0.6 * 20 = 22. The fade lasts
    // twice as long and is at 30%: 200 - 0.3 * 200 = 140.
    EXPECT_TRUE(stage.node->getPosition().fuzzyEquals({16, 22}, 1e-4f));
    EXPECT_EQ(stage.node->getOpacity(), 140);
    stage.steps(7);
    EXPECT_EQ(stage.node->getPosition(), Point(20, 30));
    EXPECT_FLOAT_EQ(stage.node->getScaleX(), 1);
    EXPECT_FLOAT_EQ(stage.node->getScaleY(), 3);
    EXPECT_EQ(stage.node->getOpacity(), 0);
    // The longest action ends at 1.0 s, the tenth step, and finished actions leave the manager in
    // the step that ends them.
    EXPECT_EQ(stage.actions.numberOfRunningActionsInTarget(stage.node), 0u);
}

TEST(Actions, SequencesRunCallbacksAtTheirTimesAndRepeatsCount) {
    Stage stage;
    std::vector<std::string> log;
    int step = 0;
    auto mark = [&](const std::string& what) {
        return CallFunc::create([&, what] { log.push_back(what + "@" + std::to_string(step)); });
    };
    stage.run(Sequence::create(
        {mark("start"), DelayTime::create(0.3f), mark("mid"), MoveBy::create(0.2f, {10, 0}), mark("end")}));
    stage.run(Repeat::create(Sequence::create({DelayTime::create(0.2f), mark("beat")}), 3));
    for (step = 1; step <= 10; ++step) stage.actions.update(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"start@1", "beat@2", "mid@3", "beat@4", "end@5", "beat@6"}));
    EXPECT_EQ(stage.node->getPosition(), Point(10, 0));
}

TEST(Actions, RepeatForeverKeepsItsRhythmAndStopsWhenRemoved) {
    Stage stage;
    int beats = 0;
    auto* forever =
        RepeatForever::create(Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++beats; })}));
    forever->setTag(7);
    stage.run(forever);
    stage.steps(10);   // 1.0 s: beats at 0.25, 0.5, 0.75, 1.0
    EXPECT_EQ(beats, 4);
    stage.actions.removeActionByTag(7, stage.node);
    stage.steps(10);
    EXPECT_EQ(beats, 4);
}

TEST(Actions, EaseBackOutOvershootsAndSettles) {
    EXPECT_FLOAT_EQ(EaseBackOut::ease(0), 0);
    EXPECT_FLOAT_EQ(EaseBackOut::ease(1), 1);
    EXPECT_NEAR(EaseBackOut::ease(0.5f), 1.0877f, 1e-4f);
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, EaseBackOut::ease(i / 100.0f));
    // The curve passes its target by about a tenth before it comes back to 1, so callers see
    // values above 1 on the way.
    EXPECT_NEAR(peak, 1.1f, 0.01f);

    Stage stage;
    stage.node->setScale(0);
    // Scaling from 0 to 1 makes the node's scale equal to the eased time, so half way it shows the
    // 1.0877 checked above.
    stage.run(EaseBackOut::create(ScaleTo::create(1.0f, 1)));
    stage.steps(5);
    EXPECT_NEAR(stage.node->getScale(), 1.0877f, 1e-3f);
    stage.steps(5);
    EXPECT_FLOAT_EQ(stage.node->getScale(), 1);
}

TEST(Actions, CopiesAreIndependentOfTheirTemplate) {
    int calls = 0;
    auto* original = Sequence::create({MoveBy::create(0.2f, {5, 0}), CallFunc::create([&] { ++calls; })});
    original->retain();
    Stage first, second;
    first.run(original->clone());
    first.steps(1);
    // The second copy starts while the first is half way through its move. Progress or a target
    // shared through the template would spoil one of the two end positions.
    second.run(original->clone());
    second.steps(3);
    first.steps(3);
    EXPECT_EQ(first.node->getPosition(), Point(5, 0));
    EXPECT_EQ(second.node->getPosition(), Point(5, 0));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(original->getTarget(), nullptr);   // the template itself never ran
    original->release();
}

namespace {
struct Receiver : Ref {
    void take(Ref* object) { received = object; }
    Ref* received = nullptr;
};
}   // namespace

TEST(Actions, CallFuncOHoldsItsObjectUntilItGoes) {
    auto* argument = new Receiver();
    auto* target = new Receiver();
    auto* call = CallFuncO::create(target, callfuncO_selector(Receiver::take), argument);
    call->retain();
    // One reference from new and one held by the action; the clone takes a third of its own.
    EXPECT_EQ(argument->retainCount(), 2u);
    Action* copy = call->clone();
    copy->retain();
    EXPECT_EQ(argument->retainCount(), 3u);
    Stage stage;
    stage.run(copy);
    stage.steps(1);
    EXPECT_EQ(target->received, argument);
    call->release();
    copy->release();
    // The actions go only when the pool gives up its references as well. Then both let go of the
    // argument, and the count is back to the one from new.
    AutoreleasePool::shared().drain();
    EXPECT_EQ(argument->retainCount(), 1u);
    argument->release();
    target->release();
}

TEST(Actions, TargetedTweensHideAndRemoveSelf) {
    Stage stage;
    auto* gauge = new Gauge();
    gauge->init();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // Both actions run on the stage's node but act on the target they were given. Half way through
    // 0.4 s the level is 10 + 0.5 * 10 = 15, and Hide follows in the step that ends the tween.
    stage.run(Sequence::create({TargetedAction::create(gauge, ActionTween::create(0.4f, "level", 10, 20)),
                                TargetedAction::create(child, Hide::create())}));
    stage.steps(2);
    EXPECT_FLOAT_EQ(gauge->level, 15);
    stage.steps(2);
    EXPECT_FLOAT_EQ(gauge->level, 20);
    EXPECT_FALSE(child->isVisible());

    // A node that removes itself lives until its step ends.
    child->retain();
    // The callback after RemoveSelf makes the sequence go on after its node has left the parent,
    // the case in which the node must still exist.
    stage.actions.addAction(Sequence::create({RemoveSelf::create(), CallFunc::create([] {})}), child, false);
    child->release();
    stage.steps(1);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    gauge->release();
}

TEST(Actions, AnActionMayStopEveryActionOfItsTarget) {
    Stage stage;
    int after = 0;
    // The callback removes its own action too, while the manager is in the middle of its update.
    // The second action was added later and must not get its turn, even in that same step.
    stage.run(CallFunc::create([&] { stage.actions.removeAllActionsFromTarget(stage.node); }));
    stage.run(CallFunc::create([&] { ++after; }));
    stage.steps(2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(stage.actions.numberOfRunningActionsInTarget(stage.node), 0u);
}
