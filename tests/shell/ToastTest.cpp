// Toasts go to the host, which shows and times them.
#include <gtest/gtest.h>

#include "JvmTestSupport.h"
#include "shell/LocalUtil.h"

using bridgetest::Lines;

using ShellToast = bridgetest::HostFixture;

// The 3.5 s must appear nowhere in the recorded call, and an empty text is still sent. The whole
// list is compared, so an extra call to the proxy fails the test too.
TEST_F(ShellToast, TheTextGoesToTheHostAsAToastMessageWithoutItsDuration) {
    LocalUtil::showToast("Saved to the album", 3.5f);
    LocalUtil::showToast("", 1);
    EXPECT_EQ(bridgetest::recordedCalls("HostClientProxy."),
              (Lines{R"(HostClientProxy.onMessageFromClient("toast", "Saved to the album"))",
                     R"(HostClientProxy.onMessageFromClient("toast", ""))"}));
}
