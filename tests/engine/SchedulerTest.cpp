#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/Node.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;

// Records the step numbers at which its call-backs fire.
class Ticker : public Node {
public:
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
}  // namespace

TEST(Scheduler, IntervalsDelaysAndRepeatsFireAtTheRightSteps) {
    Scheduler scheduler;
    Ticker* ticker = Ticker::create();
    // Every 0.25 s after a delay of 0.5 s, three times in all.
    scheduler.schedule(schedule_selector(Ticker::tick), ticker, 0.25f, 2, 0.5f, false);
    runSteps(scheduler, ticker, 1, 120);
    EXPECT_EQ(ticker->ticks, (std::vector<int>{30, 45, 60}));
    EXPECT_FALSE(scheduler.isScheduled(schedule_selector(Ticker::tick), ticker));
}

TEST(Scheduler, OneShotsAndPerFrameUpdatesRespectPause) {
    Scheduler scheduler;
    Ticker* ticker = Ticker::create();
    scheduler.schedule(schedule_selector(Ticker::once), ticker, 0, 0, 0.7f, false);
    scheduler.scheduleUpdate([ticker](float dt) { ticker->update(dt); }, ticker, 0, false);
    runSteps(scheduler, ticker, 1, 10);
    scheduler.pauseTarget(ticker);
    runSteps(scheduler, ticker, 11, 20);   // paused: neither counts time nor fires
    scheduler.resumeTarget(ticker);
    runSteps(scheduler, ticker, 21, 100);
    EXPECT_EQ(ticker->onces, (std::vector<int>{52}));   // 42 running steps = 0.7 s
    EXPECT_EQ(ticker->updates.size(), 90u);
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
    scheduler.scheduleUpdate([&](float) {
        order.push_back("c");
        scheduler.unscheduleUpdate(c);
        scheduler.unscheduleAllForTarget(a);
    }, c, 0, false);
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
    ticker->cleanup();
    EXPECT_FALSE(ticker->isScheduled(schedule_selector(Ticker::tick)));
}
