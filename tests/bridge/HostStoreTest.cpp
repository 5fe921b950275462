// What the desktop host keeps across restarts, and how it treats damaged
// files and settings: the property store, the device id, the settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "JvmTestSupport.h"
#include "bridge/ZoGameProperty.h"
#include "bridge/ZoGameUtils.h"

using bridgetest::Lines;

namespace {
// The recorded host diagnostics (lines "W/tag: ...") that contain the piece.
Lines warningsWith(const std::string& piece) {
    Lines found;
    // The prefix picks out the warnings and the piece may stand anywhere in the line. Tests check
    // the size of the result, so a warning given twice fails as surely as one that is missing.
    for (const std::string& line : bridgetest::recordedCalls("W/"))
        if (line.find(piece) != std::string::npos) found.push_back(line);
    return found;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
}   // namespace

using HostStore = bridgetest::HostFixture;

TEST_F(HostStore, PropertiesSurviveARestartExactly) {
    ZoGameProperty* store = ZoGameProperty::sharedInstance();
    store->setBool("reviewed", true);
    store->setInt("play_coloring_count", -2147483647 - 1);
    store->setDouble("installed_time", 0.1);
    store->setString("deviceregion", "k\"r\\\n\xED\x95\x9C");   // quotes, a backslash, a newline, Hangul
    start();                                                    // a new host reads the folder afresh
    EXPECT_TRUE(store->getBool("reviewed", false));
    EXPECT_EQ(store->getInt("play_coloring_count", 0), -2147483647 - 1);
    EXPECT_EQ(store->getDouble("installed_time", 0.0), 0.1);
    EXPECT_EQ(store->getString("deviceregion", ""), "k\"r\\\n\xED\x95\x9C");
    EXPECT_EQ(namesIn(hostFile("")), (std::vector<std::string>{"properties.json"})) << "no temporary file is left";
}

TEST_F(HostStore, ADamagedStoreIsSetAsideAndTheAppStartsEmptySayingSo) {
    const std::string damaged = R"({"format": 1, "values": {"count": {"type": "int", "value": )";
    // Stores 4 first, so the read of 5 after the restart shows that the default came back and not
    // a value left over from before the damage.
    ZoGameProperty::sharedInstance()->setInt("count", 4);
    m_folder.write("files/host/properties.json", damaged);
    start();
    EXPECT_EQ(ZoGameProperty::sharedInstance()->getInt("count", 5), 5);
    std::vector<std::string> names = namesIn(hostFile(""));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("properties.json.corrupt-", 0), 0u) << names[0];
    // The file set aside still holds the damaged bytes unchanged, so nothing the user had is
    // thrown away.
    EXPECT_EQ(readHostFile(names[0]), damaged);
    EXPECT_EQ(warningsWith("is damaged").size(), 1u);
    EXPECT_EQ(warningsWith("the app starts with an empty store").size(), 1u);

    ZoGameProperty::sharedInstance()->setInt("count", 6);   // the new store works and persists
    start();
    EXPECT_EQ(ZoGameProperty::sharedInstance()->getInt("count", 5), 6);
}

TEST_F(HostStore, StoresThatAreJsonButNotAStoreAreSetAsideToo) {
    // The four shapes are a list at the top level, another format number, an int whose value is
    // text, and an unknown type name.
    for (const char* damaged : {R"([1, 2])", R"({"format": 2, "values": {}})",
                                R"({"format": 1, "values": {"k": {"type": "int", "value": "five"}}})",
                                R"({"format": 1, "values": {"k": {"type": "colour", "value": 1}}})"}) {
        // Clears what the previous round set aside. A folder that doesn't exist is no error for
        // remove_all.
        std::filesystem::remove_all(hostFile(""));
        m_folder.write("files/host/properties.json", damaged);
        start();
        EXPECT_EQ(ZoGameProperty::sharedInstance()->getInt("k", 5), 5) << damaged;
        EXPECT_FALSE(std::filesystem::exists(hostFile("properties.json"))) << damaged;
        // Exactly one warning in each round also relies on start() beginning a new record. If
        // lines piled up, the second round would count two.
        EXPECT_EQ(warningsWith("is damaged").size(), 1u) << damaged;
    }
}

TEST_F(HostStore, AKeyOfAnotherTypeAnswersTheDefaultAndSaysWhy) {
    ZoGameProperty::sharedInstance()->setString("k", "text");
    // A type mismatch answers the caller's default, 3, and not the -1 that getInt gives when the
    // host can't be reached.
    EXPECT_EQ(ZoGameProperty::sharedInstance()->getInt("k", 3), 3);
    EXPECT_EQ(warningsWith(R"("k" holds a value of type string, not int; answering the default)").size(), 1u);
}

TEST_F(HostStore, TheDeviceIdIsMadeOnceAndKept) {
    std::string id = ZoGameUtils::sharedInstance()->getUniqueDeviceId();
    // Without the length check two empty ids would pass as equal below.
    EXPECT_EQ(id.size(), 36u);
    start();
    EXPECT_EQ(ZoGameUtils::sharedInstance()->getUniqueDeviceId(), id);
}

TEST_F(HostStore, BadSettingsAreReportedByFileAndMemberAndTheDefaultsStandIn) {
    struct Case {
        const char* settings;
        const char* warning;
    } cases[] = {
        {R"({"device": {"region": "kr",)",
         "settings.json: line 1, column 28: a member name in quotes was expected; using the defaults"},
        {R"({"device": {"regoin": "kr"}})", R"(unknown setting "device.regoin" is ignored)"},
        {R"({"device": {"region": 82}})", R"("device.region" should be a text; the default is used)"},
        {R"({"messageBoxes": {"answers": [-1]}})", R"("messageBoxes.answers"[0] is not a button index)"},
    };
    for (const Case& c : cases) {
        writeSettings(c.settings);
        start();
        EXPECT_EQ(warningsWith(c.warning).size(), 1u) << c.settings << "\n"
                                                      << testing::PrintToString(bridgetest::recordedLines());
        EXPECT_EQ(ZoGameUtils::sharedInstance()->getCountryCode(), "US") << c.settings;
    }
}
