// Runtime benchmarks: the cost of a steady frame of a small running scene, and
// the heap allocations it makes on the engine thread (which should be none).
//
// This program counts every operator new (tests/support/FrameAllocations.cpp),
// so its figures stay apart from the other benchmark programs.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/runtime/Director.h"
#include "support/FrameAllocations.h"

namespace {
void reportAllocations(benchmark::State& state, size_t allocations) {
    state.counters["allocations per steady frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
}   // namespace

// One frame of the steady scene: sprites drawn, actions and timers stepped, the pool drained.
static void BM_SteadyFrame(benchmark::State& state) {
    testsupport::SteadyScene::start();
    testsupport::SteadyScene::frames(10);
    size_t allocations = 0;
    for (auto _ : state) allocations += testsupport::allocationsDuring([] { testsupport::SteadyScene::frames(1); });
    reportAllocations(state, allocations);
    testsupport::SteadyScene::stop();
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

// The same with a finger moving over the scene's button every frame, as while colouring.
static void BM_SteadyFrameWithAFingerMoving(benchmark::State& state) {
    testsupport::SteadyScene::start();
    testsupport::SteadyScene::frames(10);
    engine::TouchDispatcher& touches = engine::Director::shared().getTouchDispatcher();
    const std::vector<std::pair<int, engine::Point>> left{{0, {28, 34}}}, right{{0, {32, 34}}};
    touches.handleTouchesBegin(left);
    size_t allocations = 0;
    bool toLeft = false;
    for (auto _ : state) {
        allocations += testsupport::allocationsDuring([&] {
            touches.handleTouchesMove(toLeft ? left : right);
            testsupport::SteadyScene::frames(1);
        });
        toLeft = !toLeft;
    }
    reportAllocations(state, allocations);
    touches.handleTouchesEnd(left);
    testsupport::SteadyScene::stop();
}
BENCHMARK(BM_SteadyFrameWithAFingerMoving)->Unit(benchmark::kMicrosecond);
