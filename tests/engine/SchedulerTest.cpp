#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/nodes/Node.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;

// Records the step numbers at which its call-backs fire.
class Ticker : public Node {
public:
    // The new node is handed to the autorelease pool, so callers get a plain pointer they must not
    // release. It stays valid until the pool is drained, unless something else retains the node.
    static Ticker* create() {
        auto* t = new Ticker();
        t->init();
        t->autorelease();
        return t;
    }
    void tick(float) { ticks.push_back(step); }
    void once(float) { onces.push_back(step); }
    void update(float) override { updates.push_back(step); }

    int step = 0;
    std::vector<int> ticks, onces, updates;
};

void runSteps(Scheduler& scheduler, Ticker* ticker, int from, int to) {
    for (int i = from; i <= to; ++i) {
        ticker->step = i;
        scheduler.update(kFrame);
    }
}
}   // namespace

TEST(Scheduler, IntervalsDelaysAndRepeatsFireAtTheRightSteps) {
    Scheduler scheduler;
    Ticker* ticker = Ticker::create();
    // Every 0.25 s after a delay of 0.5 s, three times in all.
    scheduler.schedule(schedule_selector(Ticker::tick), ticker, 0.25f, 2, 0.5f, false);
    runSteps(scheduler, ticker, 1, 120);
    // The delay of 0.5 s is 30 steps and each 0.25 s interval is 15. The repeat count of 2 comes
    // on top of the first firing. Running on to step 120 shows that there is no fourth.
    EXPECT_EQ(ticker->ticks, (std::vector<int>{30, 45, 60}));
    EXPECT_FALSE(scheduler.isScheduled(schedule_selector(Ticker::tick), ticker));
}

TEST(Scheduler, OneShotsAndPerFrameUpdatesRespectPause) {
    Scheduler scheduler;
    Ticker* ticker = Ticker::create();
    // No interval and no repeats: a single call after 0.7 s.
    scheduler.schedule(schedule_selector(Ticker::once), ticker, 0, 0, 0.7f, false);
    scheduler.scheduleUpdate([ticker](float dt) { ticker->update(dt); }, ticker, 0, false);
    runSteps(scheduler, ticker, 1, 10);
    scheduler.pauseTarget(ticker);
    runSteps(scheduler, ticker, 11, 20);   // paused: neither counts time nor fires
    scheduler.resumeTarget(ticker);
    runSteps(scheduler, ticker, 21, 100);
    // Ten steps count before the pause, so 32 more are needed from step 21 on, and the last of
    // them is step 52.
    EXPECT_EQ(ticker->onces, (std::vector<int>{52}));   // 42 running steps = 0.7 s
    EXPECT_EQ(ticker->updates.size(), 90u);
    // Index 10 is the eleventh update, the first after the pause. It carries step 21, so the
    // missed steps were not made up for.
    EXPECT_EQ(ticker->updates[10], 21);
}

TEST(Scheduler, UpdatesRunByPriorityAndCallbacksMayUnscheduleThemselves) {
    Scheduler scheduler;
    std::vector<std::string> order;
    Ticker* a = Ticker::create();
    Ticker* b = Ticker::create();
    Ticker* c = Ticker::create();
    scheduler.scheduleUpdate([&](float) { order.push_back("a"); }, a, 5, false);
    scheduler.scheduleUpdate([&](float) { order.push_back("b"); }, b, -1, false);
    scheduler.scheduleUpdate(
        [&](float) {
            order.push_back("c");
            scheduler.unscheduleUpdate(c);
            scheduler.unscheduleAllForTarget(a);
        },
        c, 0, false);
    scheduler.update(kFrame);
    scheduler.update(kFrame);
    // "a" was removed before its turn in the first step, so it never runs.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "b"}));
}

TEST(Scheduler, NodesScheduleThroughTheDirectorAndStopOnCleanup) {
    Ticker* ticker = Ticker::create();
    ticker->onEnter();
    ticker->schedule(schedule_selector(Ticker::tick), 0);
    ticker->scheduleUpdate();
    Director::shared().getScheduler().update(kFrame);
    EXPECT_EQ(ticker->ticks.size(), 1u);
    EXPECT_EQ(ticker->updates.size(), 1u);
    ticker->onExit();   // off the stage: paused
    Director::shared().getScheduler().update(kFrame);
    EXPECT_EQ(ticker->ticks.size(), 1u);
    // Leaving the stage only pauses the timers; cleanup() is what removes them. Without it the
    // shared scheduler would still list this node in later tests.
    ticker->cleanup();
    EXPECT_FALSE(ticker->isScheduled(schedule_selector(Ticker::tick)));
}

TEST(Scheduler, ATimerKeepsTheRemainderOfEachStepAndALongStepFiresItOnce) {
    Scheduler scheduler;
    Ticker* ticker = Ticker::create();
    std::vector<float> firings;
    scheduler.schedule([&](float dt) { firings.push_back(dt); }, ticker, "beat", 0.1f, Scheduler::kRepeatForever, 0,
                       false);
    for (int i = 0; i < 99; ++i) scheduler.update(0.03f);
    EXPECT_EQ(firings.size(), 29u);   // 2.97 s of 0.1 s beats; resetting at each beat would give 24

    firings.clear();
    scheduler.update(0.35f);   // a hiccup: one beat, no burst to catch up
    ASSERT_EQ(firings.size(), 1u);
    EXPECT_NEAR(firings[0], 0.42f, 1e-5f);   // 0.07 s left over before it, and the hiccup
    scheduler.update(0.03f);
    scheduler.update(0.03f);
    EXPECT_EQ(firings.size(), 1u);
    scheduler.update(0.03f);   // the beat keeps its phase: 0.02 s carried, then 0.09 s
    EXPECT_EQ(firings.size(), 2u);
}

TEST(Scheduler, ATargetlessUpdateLeavesTheRunningActionsAlone) {
    Scheduler& scheduler = Director::shared().getScheduler();
    Node* ball = Node::create();
    ball->onEnter();
    ball->runAction(MoveBy::create(1.0f, {60, 0}));
    int calls = 0;
    // The lambda refers to a local variable but is registered with the shared scheduler, so it has
    // to be unscheduled before the test returns.
    scheduler.scheduleUpdate([&](float) { ++calls; }, nullptr, 0, false);
    for (int i = 0; i < 30; ++i) scheduler.update(kFrame);
    EXPECT_NEAR(ball->getPositionX(), 30, 1e-3f);
    EXPECT_EQ(calls, 30);

    scheduler.unscheduleUpdate(nullptr);   // that update alone goes
    scheduler.update(kFrame);
    // One more frame moves the ball by 60/60 = 1 point, so removing the update with no target has
    // not taken the actions with it.
    EXPECT_NEAR(ball->getPositionX(), 31, 1e-3f);
    EXPECT_EQ(calls, 30);
    ball->onExit();
    ball->cleanup();
}

TEST(Scheduler, APausedNodeHoldsBackActionsAndTimersAddedLater) {
    Scheduler& scheduler = Director::shared().getScheduler();
    const std::vector<std::pair<const char*, void (*)(Ticker*)>> setups = {
        {"paused with nothing running", [](Ticker* t) { t->pauseSchedulerAndActions(); }},
        {"paused, then its action stopped",
         [](Ticker* t) {
             t->runAction(MoveBy::create(5.0f, {500, 0}));
             t->pauseSchedulerAndActions();
             t->stopAllActions();
         }},
        {"paused, then its timers removed",
         [](Ticker* t) {
             t->schedule(schedule_selector(Ticker::once), 1.0f);
             t->pauseSchedulerAndActions();
             t->unscheduleAllSelectors();
         }},
    };
    for (const auto& [setup, prepare] : setups) {
        Ticker* ticker = Ticker::create();
        ticker->onEnter();
        prepare(ticker);
        ticker->runAction(MoveBy::create(1.0f, {60, 0}));
        ticker->schedule(schedule_selector(Ticker::tick));
        for (int i = 0; i < 30; ++i) scheduler.update(kFrame);
        EXPECT_EQ(ticker->getPositionX(), 0) << setup;
        EXPECT_TRUE(ticker->ticks.empty()) << setup;

        ticker->resumeSchedulerAndActions();
        for (int i = 0; i < 30; ++i) scheduler.update(kFrame);
        EXPECT_NEAR(ticker->getPositionX(), 30, 1e-3f) << setup;
        EXPECT_EQ(ticker->ticks.size(), 30u) << setup;
        ticker->onExit();
        ticker->cleanup();
    }
}
