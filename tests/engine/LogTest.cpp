#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "support/GLTestEnvironment.h"

// Worker threads log beside the engine thread: every line must reach the sink
// whole, none lost or torn (the thread sanitizer preset sees a sink called unguarded).
TEST(Log, LinesFromSeveralThreadsReachTheSinkWhole) {
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 200;
    testsupport::LogCapture log;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLinesEach; ++i) ENGINE_LOGW("LogTest", "thread %d line %d", t, i);
        });
    for (std::thread& thread : threads) thread.join();

    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLinesEach; ++i)
            EXPECT_TRUE(log.contains("LogTest: thread " + std::to_string(t) + " line " + std::to_string(i) + "\n"))
                << "thread " << t << " line " << i;
}
