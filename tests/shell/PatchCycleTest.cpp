// The patch cycle through the desktop host in a real JVM: AppShell starts
// it, the host's patcher asks the core which files to fetch, fetches them
// from a server folder or a local HTTP server, and completes; then the
// configuration store answers the values and the downloaded files' paths.
// The foreground rule and the event request run against told host answers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "BridgeExports.h"
#include "JvmTestSupport.h"
#include "bridge/HostCall.h"
#include "configuration/DataManager.h"
#include "framework/VelaUtil.h"
#include "shell/AppShell.h"
#include "support/GLTestEnvironment.h"

using bridgetest::Lines;
using bridgetest::readFile;
using bridgetest::recordedCalls;

namespace {
std::string fileEntry(const std::string& key, const std::string& url, const std::string& bytes) {
    std::string object = R"({\"url\": \")" + url + R"(\", \"size\": )" + std::to_string(bytes.size()) +
                         R"(, \"checksum\": \")" + bridgetest::md5Hex(bytes) + R"(\"})";
    return R"({"k": ")" + key + R"(", "vt": "file", "v": ")" + object + R"("})";
}

class PatchCycle : public bridgetest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        VelaUtil::setCurrentLanguageCode("en");
        m_shell.setEnvJson(R"({"cmsid": "colouringbook_google_kr"})");
    }
    void TearDown() override {
        VelaUtil::setCurrentLanguageCode("");
        DataManager::shareInstance()->clearDatas();
    }

    // Runs the app's side of a cycle until the host reports completion.
    bool patch() {
        m_shell.startPatch();
        return bridgetest::drainUntil([&] { return m_shell.isPatchComplete(); });
    }

    // Background at `left`, foreground at `back` (seconds since 1970, as the host tells them).
    void awayBetween(const char* left, const char* back) {
        bridgetest::tell("ZoGameUtils.timeFrom1970", left);
        m_shell.applicationDidEnterBackground();
        bridgetest::tell("ZoGameUtils.timeFrom1970", back);
        m_shell.applicationWillEnterForeground();
    }

    AppShell m_shell;
};
}   // namespace

TEST_F(PatchCycle, AServerFolderCycleFetchesTheChosenFilesAndTheStoreFindsThem) {
    std::string server = m_folder.path() + "/server";
    std::filesystem::create_directories(server);
    std::ofstream(server + "/banner.png", std::ios::binary) << "plain banner";
    std::ofstream(server + "/banner-ko.png", std::ios::binary) << "korean banner";
    std::ofstream(server + "/listconfig.json")
        << R"({"config": [)" << fileEntry("Banner_Item_1_Img", "banner.png", "plain banner") << ","
        << fileEntry("banner_item_1_img-ko", "banner-ko.png", "korean banner")
        << R"(, {"k": "review_count", "v": "4"}]})";
    writeSettings(R"({"content": {"server": ")" + server + R"("}})");
    start();

    ASSERT_TRUE(patch());
    DataManager* data = DataManager::shareInstance();
    EXPECT_EQ(data->getConfigDataAsInt("review_count", -1), 4);
    EXPECT_EQ(readFile(data->getConfigDataAsFilePath("BANNER_ITEM_1_IMG ")), "plain banner");
    ZoGamePatcher* patcher = ZoGamePatcher::sharedInstance();
    EXPECT_EQ(patcher->getPatchFilePath("banner-ko.png"), "") << "the other language's file is not fetched";
    EXPECT_EQ(recordedCalls("ZoGamePatcher.initPatcher"),
              (Lines{R"(ZoGamePatcher.initPatcher("colouringbook_google_kr", ""))"}))
        << "without \"marketid\" the market is empty";
    EXPECT_EQ(patcher->getHandlerImpl(), &m_shell);
}

TEST_F(PatchCycle, AnHttpServerCycleFetchesTheFileFromItsAddress) {
    std::string base = bridgetest::startContentServer();
    std::string list = R"({"config": [)" + fileEntry("popup_img", base + "/pictures/popup.png", "popup picture") + "]}";
    bridgetest::serveContent("/listconfig.json", list, bridgetest::Checksum::None);
    bridgetest::serveContent("/pictures/popup.png", "popup picture", bridgetest::Checksum::Right);
    writeSettings(R"({"content": {"server": ")" + base + R"("}})");
    start();

    bool completed = patch();
    bridgetest::stopContentServer();
    ASSERT_TRUE(completed);
    EXPECT_EQ(readFile(DataManager::shareInstance()->getConfigDataAsFilePath("popup_img")), "popup picture");
}

TEST_F(PatchCycle, ANullListIsAnsweredEmptyAndAnUnusableOneFetchesNothing) {
    EXPECT_STREQ(m_shell.onZoPatcherCheckToBeUpdatedFile(nullptr), "[]");
    ZoGamePatcher::sharedInstance()->setHandlerImpl(&m_shell);
    JNIEnv* env = bridgetest::env();
    for (const char* list : {static_cast<const char*>(nullptr), "", "{not json", R"({"config": 3})"}) {
        jstring host = list ? env->NewStringUTF(list) : nullptr;
        auto answer = static_cast<jstring>(Java_kr_co_nuvolk_ZoGamePatcher_onCheckToBeUpdatedFile(env, nullptr, host));
        EXPECT_STREQ(HostChars(env, answer).c_str(), "[]") << (list ? list : "null");
        env->DeleteLocalRef(answer);
        if (host) env->DeleteLocalRef(host);
    }
}

TEST_F(PatchCycle, ComingBackAfterMoreThanSixtySecondsStartsANewCycle) {
    bridgetest::tell("ZoGamePatcher.initPatcher", "");   // recorded only: no cycle runs
    awayBetween("1000.0", "1060.0");
    EXPECT_TRUE(recordedCalls("ZoGamePatcher.initPatcher").empty()) << "exactly 60 s is not more than 60 s";
    awayBetween("2000.0", "2060.5");
    EXPECT_EQ(recordedCalls("ZoGamePatcher.initPatcher").size(), 1u);
    awayBetween("2070.0", "2071.0");
    EXPECT_EQ(recordedCalls("ZoGamePatcher.initPatcher").size(), 1u) << "the time away counts from the last background";
}

TEST_F(PatchCycle, EventsAreAskedForOnceACycleAndOnlyAfterACompletion) {
    bridgetest::tell("ZoGamePatcher.initPatcher", "");
    EXPECT_FALSE(m_shell.showPatcherEvent()) << "before any completion";
    EXPECT_TRUE(recordedCalls("ZoGamePatcher.showEvents").empty());

    m_shell.onZoPatcherPatchComplete();
    EXPECT_TRUE(m_shell.isPatchComplete());
    EXPECT_TRUE(m_shell.showPatcherEvent());
    EXPECT_FALSE(m_shell.showPatcherEvent()) << "a second request in the same cycle";
    EXPECT_EQ(recordedCalls("ZoGamePatcher.showEvents").size(), 1u);

    m_shell.startPatch();
    EXPECT_TRUE(m_shell.isPatchComplete()) << "a new cycle keeps the earlier completion";
    EXPECT_TRUE(m_shell.showPatcherEvent()) << "a new cycle may ask again, before it completes";
    EXPECT_EQ(recordedCalls("ZoGamePatcher.showEvents").size(), 2u);
}

// A hostile content server: a list that trickles (fast, or a byte a little less often than the
// cycle's bound, so that a read begins just before the deadline), never ends, announces ten
// gigabytes, never answers or is cut off. Each cycle completes within the cycle's bound (2 s here,
// with 1 s for the machine) with the list applied before, which stays the applied one for the
// next launch too.
TEST_F(PatchCycle, AHostileServerLeavesTheGoodListAppliedAndTheCycleEndsInTime) {
    std::string base = bridgetest::startContentServer();
    bridgetest::serveContent("/listconfig.json", R"({"config": [{"k": "good", "v": "kept"}]})",
                             bridgetest::Checksum::None);
    writeSettings(R"({"content": {"server": ")" + base + R"(", "patchCycleSeconds": 2, "timeoutSeconds": 5}})");
    start();
    ASSERT_TRUE(patch());
    ASSERT_EQ(DataManager::shareInstance()->getConfigDataAsString("good", ""), "kept");

    struct Case {
        const char* name;
        std::function<void()> serve;
        const char* said;   // in the host's warning
    } cases[] = {
        {"trickling", [] { bridgetest::serveHostile("/listconfig.json", bridgetest::Hostile::Trickle); },
         "was not whole within"},
        {"trickling a byte every 1.9 s",
         [] { bridgetest::serveHostile("/listconfig.json", bridgetest::Hostile::Trickle, 1900); },
         "was not whole within"},
        {"endless", [] { bridgetest::serveHostile("/listconfig.json", bridgetest::Hostile::Endless); },
         "more than the 1048576 bytes a list configuration may have"},
        {"ten gigabytes", [] { bridgetest::serveHostile("/listconfig.json", bridgetest::Hostile::Huge); },
         "announces 10000000000 bytes"},
        {"silent", [] { bridgetest::serveHostile("/listconfig.json", bridgetest::Hostile::Silent); },
         "no answer within"},
        {"cut off",
         [] {
             bridgetest::serveContent("/listconfig.json", R"({"config": [{"k": "good", "v": "half"}]})",
                                      bridgetest::Checksum::None, 20);
         },
         "the list configuration cannot be read"},   // cut off, or stopped short: either way refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.serve();
        start();   // a relaunch: the host's recording from here
        const auto started = std::chrono::steady_clock::now();
        AppShell relaunched;   // a launch of its own: this cycle's completion, not the last one's
        relaunched.setEnvJson(R"({"cmsid": "colouringbook_google_kr"})");
        relaunched.startPatch();
        ASSERT_TRUE(bridgetest::drainUntil([&] { return relaunched.isPatchComplete(); }));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_LT(seconds, 3.0) << "the cycle's bound is 2 s";
        EXPECT_EQ(DataManager::shareInstance()->getConfigDataAsString("good", ""), "kept");
        const bridgetest::Lines warnings = recordedCalls("W/ZoGamePatcher");
        EXPECT_TRUE(warnings.size() == 1 && warnings[0].find(c.said) != std::string::npos)
            << (warnings.empty() ? "no warning" : warnings[0]);
        EXPECT_NE(readHostFile("patch/listconfig.json").find("kept"), std::string::npos)
            << "the applied list on the device is still the good one";
    }
    bridgetest::stopContentServer();
}

// A patch file without a size in the list, whose body stops short of its announced length, is
// not applied (it was recorded as applied for good, and failed to decode at every launch).
TEST_F(PatchCycle, ACutOffPatchFileIsNotApplied) {
    std::string base = bridgetest::startContentServer();
    std::string object = R"({\"url\": \")" + base + R"(/pictures/half.png\"})";
    bridgetest::serveContent("/listconfig.json",
                             R"({"config": [{"k": "popup_img", "vt": "file", "v": ")" + object + R"("}]})",
                             bridgetest::Checksum::None);
    bridgetest::serveContent("/pictures/half.png", "a picture of forty bytes, sent in half..",
                             bridgetest::Checksum::None, 20);
    writeSettings(R"({"content": {"server": ")" + base + R"(", "patchCycleSeconds": 2}})");
    start();
    ASSERT_TRUE(patch());
    bridgetest::stopContentServer();
    EXPECT_EQ(DataManager::shareInstance()->getConfigDataAsFilePath("popup_img"), "");
    const bridgetest::Lines warnings = recordedCalls("W/ZoGamePatcher");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("half.png"), std::string::npos) << warnings[0];
}
