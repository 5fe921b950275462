// Heap allocations on the engine thread in a steady frame: none.
//
// This program replaces the global operator new with a counting one, so it
// runs on its own, apart from the other test programs.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "support/FrameAllocations.h"
#include "support/GLTestEnvironment.h"

TEST(FrameAllocations, ASteadyFrameAllocatesNothing) {
    REQUIRE_GL();
    testsupport::SteadyScene::start();
    testsupport::SteadyScene::frames(10);   // the scene enters; lists grow to their working sizes
    size_t allocations = testsupport::allocationsDuring([] { testsupport::SteadyScene::frames(60); });
    EXPECT_EQ(allocations, 0u) << "heap allocations in 60 steady frames";
    testsupport::SteadyScene::stop();
}

TEST(FrameAllocations, AFingerDraggedOverAButtonAllocatesNothingPerFrame) {
    REQUIRE_GL();
    testsupport::SteadyScene::start();
    testsupport::SteadyScene::frames(10);
    engine::TouchDispatcher& touches = engine::Director::shared().getTouchDispatcher();
    // View pixels, y down, on the 64-pixel surface: over the button at (30, 30).
    const std::vector<std::pair<int, engine::Point>> left{{0, {28, 34}}}, right{{0, {32, 34}}};
    touches.handleTouchesBegin(left);
    touches.handleTouchesMove(right);
    testsupport::SteadyScene::frames(1);
    size_t allocations = testsupport::allocationsDuring([&] {
        for (int i = 0; i < 30; ++i) {
            touches.handleTouchesMove(i % 2 ? left : right);
            testsupport::SteadyScene::frames(1);
        }
    });
    EXPECT_EQ(allocations, 0u) << "heap allocations in 30 frames with a finger moving";
    touches.handleTouchesEnd(left);
    testsupport::SteadyScene::stop();
}

namespace {
// An engine object without fields: making one is exactly one allocation.
struct Token : engine::Ref {};
constexpr int kTokensPerFrame = 8;
}   // namespace

TEST(FrameAllocations, ObjectsMadeInAFrameCostOnlyTheirOwnAllocations) {
    REQUIRE_GL();
    testsupport::SteadyScene::start();
    engine::Scheduler& scheduler = engine::Director::shared().getScheduler();
    // A brush stroke makes its dabs every frame; the pool hands them back at the frame's end.
    scheduler.scheduleUpdate(
        [](float) {
            for (int i = 0; i < kTokensPerFrame; ++i) (new Token())->autorelease();
        },
        nullptr, "test.tokens", 0, false);
    testsupport::SteadyScene::frames(10);
    size_t allocations = testsupport::allocationsDuring([] { testsupport::SteadyScene::frames(10); });
    EXPECT_EQ(allocations, 10u * kTokensPerFrame) << "the pool's own list grows again every frame";
    scheduler.unscheduleUpdate(nullptr, "test.tokens");
    testsupport::SteadyScene::stop();
}
