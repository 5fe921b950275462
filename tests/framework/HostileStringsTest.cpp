// A string file whose title has millions of line breaks: the table reads it, a label shows
// the lines that fit with one diagnostic, and the run stays within a bounded amount of memory.
// ctest runs every case in its own process, so the peak resident size is this case's own.
#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "framework/VelaLocalizedString.h"
#include "support/GLTestEnvironment.h"

namespace {
constexpr long kPeakBudgetMegabytes = 300;
constexpr size_t kLineBreaks = 3'000'000;
}   // namespace

TEST(HostileStrings, ATitleWithMillionsOfLineBreaksShowsTheLinesThatFit) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    std::string title;
    for (size_t i = 0; i < kLineBreaks; ++i) title += (i % 2) ? "\\n" : "\n";   // escaped and raw
    dir.write("strings/strings.xml", "<resources><string name=\"app_title\">Title" + title +
                                         "end</string><string name=\"ok\">OK</string></resources>");
    engine::FileUtils::shared().setSearchPaths({dir.path()});
    std::unique_ptr<VelaLocalizedString> strings = VelaLocalizedString::createFromXml("strings/strings.xml", "");
    engine::FileUtils::shared().setSearchPaths({""});
    ASSERT_NE(strings->getString("app_title"), nullptr);
    // The file's text is cut to 16 KB as it is read (half of its line breaks escaped, two bytes each).
    const size_t kept = std::string(strings->getString("app_title")).size();
    EXPECT_GT(kept, 10000u);
    EXPECT_LE(kept, 16384u);
    EXPECT_STREQ(strings->getString("ok"), "OK");   // nothing after the title was lost

    testsupport::LogCapture log;
    engine::Label* label = engine::Label::create(strings->getString("app_title"), "system", 32);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getContentSize().height, 0);
    EXPECT_LE(label->getContentSize().height * engine::Label::screenPixelDensity(), 4096);
    EXPECT_TRUE(log.contains("Title")) << log.text();   // the one diagnostic names the text's start
    EXPECT_LT(testsupport::peakResidentMegabytes(), kPeakBudgetMegabytes);
}
