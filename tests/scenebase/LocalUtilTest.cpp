// LocalUtil's JSON file reading.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "scenebase/LocalUtil.h"
#include "support/GLTestEnvironment.h"

TEST(LocalUtil, AJsonFileIsReadWholeAndAnythingElseIsFalseWithItsName) {
    testsupport::TempDir folder;
    Json::Value value;
    ASSERT_TRUE(
        LocalUtil::parseJson(folder.write("good.json", "// a comment\n{\"list\": [1, 2], \"name\": \"x\"}"), value));
    EXPECT_EQ(value["list"].size(), 2u);
    EXPECT_EQ(value["name"].asString(), "x");

    struct Case {
        std::string name;
        std::string bytes;
    } cases[] = {{"empty.json", ""}, {"broken.json", "{\"list\": [1,"}, {"deep.json", std::string(100000, '[')}};
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        std::string path = folder.write(c.name, c.bytes);
        EXPECT_FALSE(LocalUtil::parseJson(path, value)) << c.name;
        EXPECT_TRUE(log.contains(path)) << log.text();
    }
    testsupport::LogCapture log;
    EXPECT_FALSE(LocalUtil::parseJson(folder.file("missing.json"), value));
    EXPECT_TRUE(log.contains("missing.json")) << log.text();
}
