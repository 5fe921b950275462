// Entry point of the bridge's test programs: a real JVM first, with the
// program's class path (and, with the host, the core library loaded for it).
#include <gtest/gtest.h>

#include "JvmTestSupport.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new bridgetest::JvmEnvironment(BRIDGE_TEST_CLASS_PATH, BRIDGE_TEST_CORE_LIBRARY));
    return RUN_ALL_TESTS();
}
