// Test entry point: registers the headless GL context and drains the
// autorelease pool after every test, as a frame end would.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "support/GLTestEnvironment.h"

namespace {
class DrainPoolAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { engine::AutoreleasePool::shared().drain(); }
};
}   // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new testsupport::GLTestEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainPoolAfterEachTest);
    return RUN_ALL_TESTS();
}
