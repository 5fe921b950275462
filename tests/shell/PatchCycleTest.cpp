// The patch cycle through the desktop host in a real JVM: AppShell starts
// it, the host's patcher asks the core which files to fetch, fetches them
// from a server folder or a local HTTP server, and completes; then the
// configuration store answers the values and the downloaded files' paths.
// The foreground rule and the event request run against told host answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BridgeExports.h"
#include "JvmTestSupport.h"
#include "bridge/HostCall.h"
#include "configuration/DataManager.h"
#include "framework/VelaUtil.h"
#include "shell/AppShell.h"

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
