// Entry point of the bridge's test programs: a real JVM first, with the
// program's class path (and, with the host, the core and desktop libraries
// loaded for it).
// Programs built with BRIDGE_TEST_WITH_GL also get the headless GL context,
// for tests that show nodes and call the host.
#include <gtest/gtest.h>

#include "JvmTestSupport.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(
        new bridgetest::JvmEnvironment(BRIDGE_TEST_CLASS_PATH, BRIDGE_TEST_CORE_LIBRARY, BRIDGE_TEST_DESKTOP_LIBRARY));
#ifdef BRIDGE_TEST_WITH_GL
    ::testing::AddGlobalTestEnvironment(new testsupport::GLTestEnvironment);
#endif
    return RUN_ALL_TESTS();
}
