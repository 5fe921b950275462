// The host services through the bridge, against the desktop host in a real
// JVM: what the native side sends, in which order, and what reaches the
// handlers (once, on the test's thread, when the queue is drained).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BridgeExports.h"
#include "JvmTestSupport.h"
#include "bridge/ZoGameAppLaunch.h"
#include "bridge/ZoGameContentProxy.h"
#include "bridge/ZoGameLocalPush.h"
#include "bridge/ZoGameMsgBox.h"
#include "bridge/ZoGamePatcher.h"
#include "bridge/ZoGameProperty.h"
#include "bridge/ZoGameUtils.h"
#include "bridge/ZoGameWebLog.h"

using bridgetest::Lines;
using bridgetest::readFile;
using bridgetest::recordedCalls;

namespace {

// getline drops the line ends, and a newline at the end of the text adds no empty last line, so
// the number of lines equals the number of records in a .jsonl file.
Lines linesOf(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }
}   // namespace

// ---- web log ------------------------------------------------------------------

using BridgeWebLog = bridgetest::HostFixture;

TEST_F(BridgeWebLog, ThePairsEndAtTheFirstNullKeyOrValueAndGoWithTheirEvent) {
    ZoGameWebLog* webLog = ZoGameWebLog::sharedInstance();
    webLog->log("e", "a", "1", "b", nullptr);   // "b" has no value: dropped
    webLog->log("plain", nullptr);
    webLog->log("two", "k1", "v1", "k2", "v2", nullptr);
    EXPECT_EQ(recordedCalls("ZoGameWebLog."), (Lines{
                                                  "ZoGameWebLog.addLogArgs(\"a\", \"1\")",
                                                  "ZoGameWebLog.sendLog(\"e\")",
                                                  "ZoGameWebLog.sendLog(\"plain\")",
                                                  "ZoGameWebLog.addLogArgs(\"k1\", \"v1\")",
                                                  "ZoGameWebLog.addLogArgs(\"k2\", \"v2\")",
                                                  "ZoGameWebLog.sendLog(\"two\")",
                                              }));
    Lines events = linesOf(readHostFile("weblog.jsonl"));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(contains(events[0], R"("event":"e","params":{"a":"1"})")) << events[0];
    EXPECT_TRUE(contains(events[1], R"("event":"plain","params":{})")) << events[1];
    EXPECT_TRUE(contains(events[2], R"("event":"two","params":{"k1":"v1","k2":"v2"})")) << events[2];
}

// ---- properties ----------------------------------------------------------------

using BridgeProperty = bridgetest::HostFixture;

TEST_F(BridgeProperty, ValuesComeBackAndAMissingKeyAnswersTheGivenDefault) {
    ZoGameProperty* store = ZoGameProperty::sharedInstance();
    store->setInt("count", 3);
    store->setBool("reviewed", true);
    // The fraction .25 is exact in binary, so comparing for equality is sound. The value needs
    // more digits than a float has, so a narrowing on the way to the host or back would show.
    store->setDouble("installed_time", 1706745599.25);
    store->setString("deviceregion", "kr");
    // The default differs from the stored value; otherwise a lookup that failed would look like a
    // success.
    EXPECT_EQ(store->getInt("count", -5), 3);
    EXPECT_TRUE(store->getBool("reviewed", false));
    EXPECT_EQ(store->getDouble("installed_time", 0.0), 1706745599.25);
    EXPECT_EQ(store->getString("deviceregion", ""), "kr");
    EXPECT_EQ(store->getInt("missing", 5), 5);
    EXPECT_EQ(store->getString("missing", "fallback"), "fallback");
    // The default travels with each call, also for a key that is there: the host, not the native
    // side, decides which of the two comes back.
    EXPECT_EQ(recordedCalls("ZoGameProperty.getInt"),
              (Lines{"ZoGameProperty.getInt(\"count\", -5)", "ZoGameProperty.getInt(\"missing\", 5)"}));
}

TEST_F(BridgeProperty, KeysPassUnchangedAndThePrefixIsOnlyAppliedOnRequest) {
    ZoGameProperty* store = ZoGameProperty::sharedInstance();
    store->setPrivateKey("p_");
    store->setInt("k", 1);
    // Setting the prefix made no call to the host, and the key went out as "k", not "p_k"; callers
    // that want the prefix must apply it themselves.
    EXPECT_EQ(recordedCalls("ZoGameProperty."), (Lines{"ZoGameProperty.setInt(\"k\", 1)"}));
    EXPECT_EQ(store->applyPrivateKey("k"), "p_k");
    // The prefix lives in the shared instance, so it is put back before other tests use it.
    store->setPrivateKey("");
}

TEST_F(BridgeProperty, ToldAnswersReachTheCallerAndANullTextArrivesEmpty) {
    bridgetest::tell("ZoGameProperty.getInt", "7");
    bridgetest::tell("ZoGameProperty.getString", nullptr);
    EXPECT_EQ(ZoGameProperty::sharedInstance()->getInt("x", 5), 7);
    // A null from the host becomes an empty text, not the default given here. The default is for
    // the host to return, and the native side does not put it in afterwards.
    EXPECT_EQ(ZoGameProperty::sharedInstance()->getString("x", "given"), "");
}

// ---- utilities -----------------------------------------------------------------

class BridgeUtils : public bridgetest::HostFixture {
protected:
    // The settings are written before start(), so the host that comes up already knows the zone
    // and the version the tests expect.
    void SetUp() override {
        HostFixture::SetUp();
        writeSettings(R"({"device": {"timeZone": "Asia/Seoul", "osVersion": "8.1.0", "countryCode": "KR",
                                     "appVersion": "2.3.4"}})");
        start();
    }
};

TEST_F(BridgeUtils, LocalTimesAreFourteenDigitsInTheDevicesZone) {
    ZoGameUtils* utils = ZoGameUtils::sharedInstance();
    EXPECT_EQ(utils->convertTimeFrom1970Time(0.0), "19700101090000");   // 09:00 in Seoul
    // One second carries through minute, hour and day into the next month.
    EXPECT_EQ(utils->getTimeWithDelta("20240131235959", 1), "20240201000000");
    // One day and one minute: 86400 + 60 = 86460.
    EXPECT_EQ(utils->getElapsedTimeInSec("20240101000000", "20240102000100"), 86460);
    std::string now = utils->getLocalTimeWithDelta(0);
    ASSERT_EQ(now.size(), 14u);
    // With a fixed width and the year first, the order as text is the order in time, which is why
    // the length is asserted beforehand. The step is 2 * 86400 = 172800 seconds.
    EXPECT_LT(now, utils->getLocalTimeWithDelta(172800));   // two days later compares later as text
    EXPECT_EQ(utils->getTimeZoneOffsetInSec(), 9 * 3600);
}

TEST_F(BridgeUtils, TextsThatAreNoLocalTimeAnswerEmptyOrZero) {
    ZoGameUtils* utils = ZoGameUtils::sharedInstance();
    // Only the fourteen-digit form is read; a date with dashes is not converted.
    EXPECT_EQ(utils->getTimeWithDelta("2024-01-31", 1), "");
    EXPECT_EQ(utils->getTimeWithDelta("20240231000000", 1), "");   // there is no 31 February
    // Zero is also what two equal times give, so a caller cannot tell an unreadable time from no
    // time passed.
    EXPECT_EQ(utils->getElapsedTimeInSec("", "20240101000000"), 0);
}

TEST_F(BridgeUtils, DeviceValuesComeFromTheSettings) {
    ZoGameUtils* utils = ZoGameUtils::sharedInstance();
    EXPECT_EQ(utils->getOSVersion(), "8.1.0");
    EXPECT_EQ(utils->getCountryCode(), "KR");
    EXPECT_EQ(utils->getAppVersion(), "2.3.4");
    // Neither the device name nor the TV mode is in the settings written above, so these are the
    // desktop host's own answers.
    EXPECT_EQ(utils->getDevice(), "desktop");
    EXPECT_FALSE(utils->getIsTVMode());
    double now = utils->timeFrom1970();
    // The range runs from November 2023 to December 2099 in seconds. A value in milliseconds would
    // be about a thousand times too large and fail the upper bound.
    EXPECT_GT(now, 1.7e9);
    EXPECT_LT(now, 4.1e9);
}

// ---- message boxes -----------------------------------------------------------

namespace {
struct BoxHandler : ZoGameMsgBoxHandler {
    void onZoGameMsgBoxResult(int msgBoxId, int buttonIndex) override { results.push_back({msgBoxId, buttonIndex}); }
    void onZoGameMsgInputBoxResult(int msgBoxId, int buttonIndex, const std::string& text) override {
        inputs.push_back(std::to_string(msgBoxId) + ":" + std::to_string(buttonIndex) + ":" + text);
    }
    std::vector<std::pair<int, int>> results;
    std::vector<std::string> inputs;
};
using Results = std::vector<std::pair<int, int>>;
}   // namespace

using BridgeMsgBox = bridgetest::HostFixture;

TEST_F(BridgeMsgBox, TheBoxIsBuiltInOrderAndItsResultArrivesOnceWithTheCallersId) {
    BoxHandler handler;
    ZoGameMsgBox::sharedInstance()->show(&handler, 4357, "Review", "Do you like it?", "Yes", "Later", "No", nullptr);
    int seqId = ZoGameMsgBox::g_iCurrentSeqId;
    EXPECT_EQ(recordedCalls("ZoGameMsgBox."),
              (Lines{
                  "ZoGameMsgBox.reset()",
                  "ZoGameMsgBox.addBtn(\"Yes\")",
                  "ZoGameMsgBox.addBtn(\"Later\")",
                  "ZoGameMsgBox.addBtn(\"No\")",
                  "ZoGameMsgBox.showMsgBox(\"Review\", \"Do you like it?\", " + std::to_string(seqId) + ", 4357)",
              }));
    EXPECT_TRUE(handler.results.empty()) << "answered before the next frame";
    bridgetest::drainCallbacks();
    EXPECT_EQ(handler.results, (Results{{4357, 0}}));   // headless: the first button
    // The same answer again finds no entry.
    Java_kr_co_nuvolk_ZoGameMsgBox_onZoGameMsgBoxResult(bridgetest::env(), nullptr, seqId, 0);
    EXPECT_EQ(handler.results, (Results{{4357, 0}}));
}

TEST_F(BridgeMsgBox, ScriptedAnswersGoOnePerBoxSettingsFirstThenTheFirstButton) {
    writeSettings(R"({"messageBoxes": {"answers": [2]}})");
    start();
    bridgetest::queueMessageBoxAnswer(1, nullptr);
    BoxHandler handler;
    // All three boxes are open before the first answer is delivered, so the answers must be
    // matched to the boxes and not just to the latest one.
    for (int id : {11, 12, 13}) ZoGameMsgBox::sharedInstance()->show(&handler, id, "t", "m", "a", "b", "c", nullptr);
    bridgetest::drainCallbacks();
    // Box 11 takes the 2 from the settings, box 12 the queued 1, and box 13 finds nothing left and
    // gets button 0.
    EXPECT_EQ(handler.results, (Results{{11, 2}, {12, 1}, {13, 0}}));
}

TEST_F(BridgeMsgBox, AHandlerThatGoesAwayGetsNothingAndTheOtherBoxesStillAnswer) {
    BoxHandler going, staying;
    ZoGameMsgBox* boxes = ZoGameMsgBox::sharedInstance();
    boxes->show(&going, 4357, "t", "m", "OK", nullptr);
    boxes->show(&staying, 4358, "t", "m", "OK", nullptr);
    boxes->show(&going, 4357, "t", "m", "OK", nullptr);
    // Takes away both boxes of this handler, though the other handler's box was opened between
    // them. Handlers are passed as plain pointers, so one that is about to die must unregister
    // while answers are outstanding.
    boxes->unregisterHandler(&going);
    bridgetest::drainCallbacks();
    EXPECT_TRUE(going.results.empty());
    EXPECT_EQ(staying.results, (Results{{4358, 0}}));
}

TEST_F(BridgeMsgBox, ABoxWithoutHandlerHasOneButtonAndItsResultIsDiscarded) {
    ZoGameMsgBox::sharedInstance()->show(nullptr, 0, "Saved", "The picture is in the album", "OK", nullptr);
    int seqId = ZoGameMsgBox::g_iCurrentSeqId;
    EXPECT_EQ(recordedCalls("ZoGameMsgBox.addBtn"), (Lines{"ZoGameMsgBox.addBtn(\"OK\")"}));
    // The host's answer still arrives and is counted as one callback; there is just nobody to pass
    // it to.
    EXPECT_EQ(bridgetest::drainCallbacks(), 1);
    // An id of -1 stands for no entry. The box was shown with id 0, so the two cannot be confused.
    EXPECT_EQ(ZoGameMsgBox::sharedInstance()->getSeqId2Info(seqId, false).msgBoxId, -1) << "the entry is gone";
}

TEST_F(BridgeMsgBox, AnInputBoxAnswersTheButtonAndTheText) {
    bridgetest::queueMessageBoxAnswer(1, "Mina");
    BoxHandler handler;
    ZoGameMsgBox::sharedInstance()->showInputBox(&handler, 77, "Name", "Who drew it?", "OK", "Cancel", nullptr);
    EXPECT_EQ(recordedCalls("ZoGameMsgBox.show").back(), "ZoGameMsgBox.showMsgInputBox(\"Name\", \"Who drew it?\", " +
                                                             std::to_string(ZoGameMsgBox::g_iCurrentSeqId) + ", 77)");
    bridgetest::drainCallbacks();
    EXPECT_EQ(handler.inputs, (std::vector<std::string>{"77:1:Mina"}));
    EXPECT_TRUE(handler.results.empty());
}

// ---- app launching -----------------------------------------------------------

class BridgeAppLaunch : public bridgetest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The installed package name deliberately differs from the appId the test uses, so an app
        // can be found only through its URL scheme.
        writeSettings(R"({"apps": [{"urlScheme": "kidsfarm://", "packageName": "kr.example.farm.global"}]})");
        start();
    }
};

TEST_F(BridgeAppLaunch, AnAppIsFoundByItsUrlSchemeAndRunUnderItsPackageName) {
    ZoGameAppLaunch* launch = ZoGameAppLaunch::sharedInstance();
    ZoGameAppLaunch::AppLaunchInfo farm;
    farm.market = "googlemarket";
    farm.urlScheme = "kidsfarm://";
    farm.appId = "kr.example.farm";
    ASSERT_TRUE(launch->isInstalled(farm));
    farm.packageName = launch->getProperPkgName(farm);
    EXPECT_EQ(farm.packageName, "kr.example.farm.global");
    EXPECT_TRUE(launch->runApp(farm));
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch."),
              (Lines{
                  R"(ZoGameAppLaunch.isInstalled("", "kidsfarm://"))",
                  R"(ZoGameAppLaunch.getProperPkgName("", "kidsfarm://"))",
                  R"(ZoGameAppLaunch.runApp("kr.example.farm.global", "kidsfarm://"))",
              }));
    EXPECT_TRUE(contains(readHostFile("app-launch.jsonl"),
                         R"("action":"run","packageName":"kr.example.farm.global","urlScheme":"kidsfarm://"})"));
}

TEST_F(BridgeAppLaunch, AnUnknownAppIsNotInstalledAndItsStorePageRequestIsRecorded) {
    ZoGameAppLaunch* launch = ZoGameAppLaunch::sharedInstance();
    ZoGameAppLaunch::AppLaunchInfo zoo;
    zoo.market = "googlemarket";
    zoo.urlScheme = "kidszoo://";
    zoo.appId = "kr.example.zoo";
    zoo.installFrom = "moreapps";
    zoo.installDetail = "banner.lock";
    EXPECT_FALSE(launch->isInstalled(zoo));
    // An unknown scheme gives an empty name, runApp then answers false, and the store page is what
    // remains to the caller.
    EXPECT_EQ(launch->getProperPkgName(zoo), "");
    EXPECT_FALSE(launch->runApp(zoo));
    EXPECT_TRUE(launch->installApp(zoo));
    // Market, appId, installFrom and installDetail go out in that order; the URL scheme is not
    // part of this request.
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.installApp"),
              (Lines{R"(ZoGameAppLaunch.installApp("googlemarket", "kr.example.zoo", "moreapps", "banner.lock"))"}));
    EXPECT_TRUE(contains(readHostFile("app-launch.jsonl"), R"("action":"install","market":"googlemarket")"));
}

// Catalogues and configurations come from a server: an id or scheme that is not one a store or
// an app has (a file, a script, a web page, a system intent) never reaches the host.
TEST_F(BridgeAppLaunch, IdsAndSchemesThatNoStoreOrAppHasAreRefusedBeforeTheHost) {
    struct Case {
        const char* market;
        const char* appId;
        const char* scheme;
        const char* named;   // null: it passes
    } cases[] = {
        {"googlemarket", "kr.example.zoo", "kidszoo://", nullptr},
        {"apple", "id1234567", "Kids.Zoo+1://open", nullptr},
        {"googlemarket", "file:///etc/passwd", "kidszoo://", "the store id \"file:///etc/passwd\""},
        {"googlemarket", "kr.example.zoo", "javascript:alert(1)", "the URL scheme \"javascript:alert(1)\""},
        {"googlemarket", "kr.example.zoo", "intent://scan/#Intent;scheme=zxing;end", "the URL scheme \"intent://"},
        {"googlemarket", "kr.example.zoo", "HTTPS://example.com", "the URL scheme \"HTTPS://example.com\""},
        {"googlemarket", "kr.example.zoo", "kids zoo://", "the URL scheme \"kids zoo://\""},
        {"googlemarket", "kr.example.zoo", "kidszoo://a b", "the URL scheme \"kidszoo://a b\""},
        {"google market", "kr.example.zoo", "kidszoo://", "the market \"google market\""},
        {"googlemarket", "-rf", "kidszoo://", "the store id \"-rf\""},
    };
    ZoGameAppLaunch* launch = ZoGameAppLaunch::sharedInstance();
    for (const Case& c : cases) {
        start();
        testsupport::LogCapture log;
        ZoGameAppLaunch::AppLaunchInfo app;
        app.market = c.market;
        app.appId = c.appId;
        app.urlScheme = c.scheme;
        launch->isInstalled(app);
        launch->runApp(app);
        launch->installApp(app);
        if (!c.named) {
            EXPECT_EQ(recordedCalls("ZoGameAppLaunch.").size(), 3u) << c.appId << " " << c.scheme;
            continue;
        }
        EXPECT_EQ(recordedCalls("ZoGameAppLaunch."), Lines{}) << c.named;
        EXPECT_TRUE(log.contains(std::string("installApp: ") + c.named)) << log.text();
    }
}

// ---- local notifications -----------------------------------------------------

using BridgeLocalPush = bridgetest::HostFixture;

TEST_F(BridgeLocalPush, TheItemGoesInFieldOrderAndAKeyAddedAgainReplacesItsNotification) {
    ZoGameLocalPushItem item;
    item.key = "reminder_1";
    item.fireTime = "20240201100000";
    item.message = "Your picture waits";
    item.number = 1;
    ZoGameLocalPush::sharedInstance()->addLocalPush(item);
    item.fireTime = "20240202100000";
    ZoGameLocalPush::sharedInstance()->addLocalPush(item);
    EXPECT_EQ(recordedCalls("ZoGameLocalPush.").front(),
              R"(ZoGameLocalPush.addLocalPush("reminder_1", "20240201100000", "Your picture waits", 1, ""))");
    EXPECT_EQ(
        readHostFile("local-push.json"),
        R"({"format":1,"pushes":[{"key":"reminder_1","fireTime":"20240202100000","message":"Your picture waits","number":1,"extra":""}]})");
    ZoGameLocalPush::sharedInstance()->removeAllLocalPushes();
    EXPECT_EQ(readHostFile("local-push.json"), R"({"format":1,"pushes":[]})");
}

// ---- patcher -------------------------------------------------------------------

namespace {
struct PatchHandler : ZoGamePatcherHandler {
    const char* onZoPatcherCheckToBeUpdatedFile(const char* list) override {
        lists.push_back(list);
        // The pointer leads into the member, so it stays valid after the return as long as the
        // handler lives and its answer is not changed. A text local to this method would be gone
        // by the time the caller read it.
        return answer.c_str();
    }
    void onZoPatcherEventPopupClosed(bool flag) override { popupsClosed.push_back(flag); }
    void onZoPatcherPatchComplete() override { ++completions; }
    void onZoPatcherDownloadStatus(float percent) override { percents.push_back(percent); }
    void onZoPatcherFirstTimeAppInstall() override { ++firstInstalls; }

    // An empty JSON list asks for no file, so a cycle with an unchanged handler downloads nothing.
    std::string answer = "[]";
    std::vector<std::string> lists;
    std::vector<bool> popupsClosed;
    std::vector<float> percents;
    int completions = 0;
    int firstInstalls = 0;
};

// A content server folder with a list configuration and its files.
struct ContentServer {
    explicit ContentServer(const testsupport::TempDir& dir) : folder(dir.path() + "/server") {
        std::filesystem::create_directories(folder);
    }
    void put(const std::string& name, const std::string& bytes) const {
        // Binary, so no line end is changed and sizes and checksums match the bytes given. The
        // temporary stream closes at the end of the statement, so the file is complete before a
        // cycle reads it.
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }
    std::string folder;
};
}   // namespace

class BridgePatcher : public bridgetest::HostFixture {
protected:
    // The server's folder goes into the settings before the host starts, and the handler is
    // registered last, when the host is up.
    void SetUp() override {
        HostFixture::SetUp();
        writeSettings(R"({"content": {"server": ")" + m_server.folder + R"("}})");
        start();
        ZoGamePatcher::sharedInstance()->setHandlerImpl(&m_handler);
    }
    // The patcher is shared and the handler is a member of this fixture, so the pointer is taken
    // back before the handler is destroyed.
    void TearDown() override { ZoGamePatcher::sharedInstance()->setHandlerImpl(nullptr); }

    bool runCycle() {
        // Waits for one completion more than before, not for any completion; a second cycle in the
        // same test would otherwise end at once on the count of the first.
        int before = m_handler.completions;
        ZoGamePatcher::sharedInstance()->initPatcher("colouringbook_google_kr", "google");
        return bridgetest::drainUntil([&] { return m_handler.completions > before; });
    }

    // Built from the base fixture's folder, which exists by then because base classes are
    // constructed before members.
    ContentServer m_server{m_folder};
    PatchHandler m_handler;
};

TEST_F(BridgePatcher, ACycleAsksWhatToFetchFetchesItVerifiedAndReportsQuarters) {
    const std::string list = R"({"config": [{"k": "banner_item_1_img", "vt": "file", "v": "..."}]})";
    m_server.put("listconfig.json", list);
    m_server.put("a.png", "first picture");
    m_server.put("b.png", "second picture");
    m_server.put("c.png", "third picture");
    m_server.put("d.png", "fourth picture");
    m_handler.answer = std::string("[") + R"({"url": "a.png", "size": 13, "checksum": ")" +
                       bridgetest::md5Hex("first picture") + R"("}, {"url": "b.png", "size": 14, "checksum": ")" +
                       bridgetest::md5Hex("second picture") +
                       R"("}, {"url": "c.png", "size": 13, "checksum": "00000000000000000000000000000000"},)" +
                       R"( {"url": "../outside.png", "size": 1}])";

    ASSERT_TRUE(runCycle());
    EXPECT_EQ(m_handler.firstInstalls, 1);
    EXPECT_EQ(m_handler.lists, (std::vector<std::string>{list}));
    EXPECT_EQ(m_handler.percents, (std::vector<float>{25.0f, 50.0f, 75.0f, 100.0f}));
    ZoGamePatcher* patcher = ZoGamePatcher::sharedInstance();
    EXPECT_EQ(patcher->getListConfig(), list);
    EXPECT_EQ(readFile(patcher->getPatchFilePath("a.png")), "first picture");
    EXPECT_EQ(readFile(patcher->getPatchFilePath("b.png")), "second picture");
    EXPECT_EQ(patcher->getPatchFilePath("c.png"), "") << "a wrong checksum is not applied";
    EXPECT_EQ(patcher->getPatchFilePath("../outside.png"), "") << "a name leaving the server is refused";
    EXPECT_TRUE(patcher->isPatchFileExist("a.png"));
    EXPECT_FALSE(patcher->isPatchFileExist("d.png")) << "not asked for";
}

TEST_F(BridgePatcher, AppliedFilesSurviveARestartAndTheFirstInstallIsReportedOnce) {
    m_server.put("listconfig.json", R"({"config": []})");
    m_server.put("a.png", "first picture");
    // No checksum this time: an entry with a size alone is accepted.
    m_handler.answer = R"([{"url": "a.png", "size": 13}])";
    ASSERT_TRUE(runCycle());
    start();   // the host restarts
    ASSERT_TRUE(runCycle());
    // Two cycles with a host restart between them report one first install, so the host keeps that
    // fact beyond its own run.
    EXPECT_EQ(m_handler.firstInstalls, 1);
    EXPECT_EQ(readFile(ZoGamePatcher::sharedInstance()->getPatchFilePath("a.png")), "first picture");
}

TEST_F(BridgePatcher, AnUnreadableListConfigurationStillCompletesTheCycle) {
    ASSERT_TRUE(runCycle());   // the server has no listconfig.json
    // Without a list there is nothing to ask about: the handler hears of the completion but not
    // the question.
    EXPECT_TRUE(m_handler.lists.empty());
    EXPECT_EQ(ZoGamePatcher::sharedInstance()->getListConfig(), "");
}

TEST_F(BridgePatcher, ShowingEventsReportsThePopupsClosedAtTheNextFrame) {
    ZoGamePatcher::sharedInstance()->showEvents();
    EXPECT_TRUE(m_handler.popupsClosed.empty());
    bridgetest::drainCallbacks();
    EXPECT_EQ(m_handler.popupsClosed, (std::vector<bool>{false}));
}

TEST_F(BridgePatcher, DownloadStatusIsAPercentageAndAZeroTotalIsComplete) {
    struct Case {
        int done, total;
        float percent;
    } cases[] = {{30, 120, 25.0f}, {0, 0, 100.0f}, {5, 0, 100.0f}, {120, 120, 100.0f}, {0, 7, 0.0f}};
    for (const Case& c : cases)
        Java_kr_co_nuvolk_ZoGamePatcher_onNotiDownloadStatus(bridgetest::env(), nullptr, c.done, c.total);
    std::vector<float> expected;
    for (const Case& c : cases) expected.push_back(c.percent);
    EXPECT_EQ(m_handler.percents, expected);
}

TEST_F(BridgePatcher, WithoutAHandlerTheListQuestionIsAnsweredEmpty) {
    ZoGamePatcher::sharedInstance()->setHandlerImpl(nullptr);
    JNIEnv* env = bridgetest::env();
    jstring list = env->NewStringUTF(R"({"config": []})");
    auto answer = static_cast<jstring>(Java_kr_co_nuvolk_ZoGamePatcher_onCheckToBeUpdatedFile(env, nullptr, list));
    // The answer is an empty Java string, not null, so the Java side gets a text to read in either
    // case.
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(env->GetStringUTFLength(answer), 0);
    env->DeleteLocalRef(answer);
    env->DeleteLocalRef(list);
}

// No C++ exception reaches the JVM: the entry logs its name and the error and answers its failure result.
TEST_F(BridgePatcher, AHandlerThatThrowsIsStoppedAtTheJniBorder) {
    struct ThrowingHandler : PatchHandler {
        const char* onZoPatcherCheckToBeUpdatedFile(const char*) override {
            throw std::length_error("basic_string::_M_create");
        }
        void onZoPatcherDownloadStatus(float) override { throw std::bad_alloc(); }
    } throwing;
    ZoGamePatcher::sharedInstance()->setHandlerImpl(&throwing);
    JNIEnv* env = bridgetest::env();
    testsupport::LogCapture log;
    jstring list = env->NewStringUTF("[]");
    auto answer = static_cast<jstring>(Java_kr_co_nuvolk_ZoGamePatcher_onCheckToBeUpdatedFile(env, nullptr, list));
    Java_kr_co_nuvolk_ZoGamePatcher_onNotiDownloadStatus(env, nullptr, 1, 2);
    EXPECT_FALSE(env->ExceptionCheck());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(env->GetStringUTFLength(answer), 0);
    EXPECT_TRUE(
        log.contains("ZoGamePatcher.onCheckToBeUpdatedFile: a C++ exception was stopped at the JNI border "
                     "(basic_string::_M_create)"))
        << log.text();
    EXPECT_TRUE(log.contains(
        "ZoGamePatcher.onNotiDownloadStatus: a C++ exception was stopped at the JNI border (std::bad_alloc)"))
        << log.text();
    env->DeleteLocalRef(answer);
    env->DeleteLocalRef(list);
    ZoGamePatcher::sharedInstance()->setHandlerImpl(&m_handler);
}

// ---- downloads: tags -----------------------------------------------------------

namespace {
// Notes every call as "address:state" in order, and the numbers of the latest call apart. The
// address is copied into a string, so nothing depends on the pointer after the call.
struct StateHandler : ZoGameContentProxyHandler {
    void onZoGameContentProxyDownloadState(const char* url, uint64_t bytesDone, uint64_t secondCount,
                                           DownloadState state) override {
        seen.push_back(std::string(url) + ":" + std::to_string(state));
        last = {bytesDone, secondCount, state};
    }
    std::vector<std::string> seen;
    struct {
        uint64_t bytesDone = 0, secondCount = 0;
        // Below every reported state, so a handler that has heard nothing does not count as ended.
        int state = -1;
    } last;
};

// Plays the host's part: 10 and 20 stand for the bytes done and the second count. The handlers run
// inside this call, so the tests need no drain after it.
void reportState(const char* url, jint state) {
    JNIEnv* env = bridgetest::env();
    jstring text = env->NewStringUTF(url);
    Java_kr_co_nuvolk_ZoGameContentProxy_onZoGameContentProxyDownloadState(env, nullptr, text, 10, 20, state);
    env->DeleteLocalRef(text);
}

bool hasEnded(const StateHandler& handler) { return handler.last.state >= 2; }
}   // namespace

class BridgeDownloadTags : public bridgetest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // With this answer told, no transfer starts: download() only ties the address to its tag,
        // and the tests send the states themselves.
        bridgetest::tell("ZoGameContentProxy.download", "true");   // the host only records
        bridgetest::tell("ZoGameContentProxy.cancelDownload", "true");
    }
    void TearDown() override {
        // Walks a copy, because removeHandler changes the list that is being read. The proxy is
        // shared, so a handler left in it would still be called by later tests.
        for (auto [tag, handler] : std::vector(m_proxy->getHandlerList())) m_proxy->removeHandler(handler, tag);
    }
    ZoGameContentProxy* m_proxy = ZoGameContentProxy::sharedInstance();
};

TEST_F(BridgeDownloadTags, AStateReachesTheHandlersOfItsUrlsTagAndUntaggedUrlsReachTagZero) {
    StateHandler tagged, untagged;
    m_proxy->addHandler(&tagged, 123123);
    m_proxy->addHandler(&tagged, 123123);   // once only
    m_proxy->addHandler(&untagged, 0);
    // The same handler under the same tag is kept once, so three calls make two entries.
    EXPECT_EQ(m_proxy->getHandlerList().size(), 2u);
    ASSERT_TRUE(m_proxy->download("http://cdn/a.png", "", false, 123123));
    EXPECT_EQ(recordedCalls("ZoGameContentProxy.download"),
              (Lines{R"(ZoGameContentProxy.download("http://cdn/a.png", "", false))"}));
    reportState("http://cdn/a.png", 1);
    // No download was asked for this address, so it has no tag and goes to tag 0 alone.
    reportState("http://cdn/other.png", 1);
    EXPECT_EQ(tagged.seen, (std::vector<std::string>{"http://cdn/a.png:1"}));
    EXPECT_EQ(untagged.seen, (std::vector<std::string>{"http://cdn/other.png:1"}));
    EXPECT_EQ(tagged.last.bytesDone, 10u);
    EXPECT_EQ(tagged.last.secondCount, 20u);
}

TEST_F(BridgeDownloadTags, OnlyStatesTwoFourAndFiveForgetTheTag) {
    struct Case {
        int state;
        bool forgets;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, true}, {5, true}, {6, false}};
    for (const Case& c : cases) {
        StateHandler tagged;
        m_proxy->addHandler(&tagged, 9);
        m_proxy->download("http://cdn/b.png", "", false, 9);
        reportState("http://cdn/b.png", c.state);
        EXPECT_EQ(m_proxy->getTagFromUrl("http://cdn/b.png"), c.forgets ? 0 : 9) << "state " << c.state;
        // After state 2 the address falls back to tag 0, where nobody listens, so the handler
        // stays at one call. After state 1 it still belongs to tag 9, and the handler gets a
        // second.
        reportState("http://cdn/b.png", 1);   // a later state reaches the tag's handler only while it is known
        EXPECT_EQ(tagged.seen.size(), c.forgets ? 1u : 2u) << "state " << c.state;
        m_proxy->removeHandler(&tagged, 9);
        // For the states that keep the tag this removes it by hand, so each case starts with an
        // unknown address.
        m_proxy->removeTagFromUrl("http://cdn/b.png");
    }
}

TEST_F(BridgeDownloadTags, OneHandlerUnderTwoTagsHearsBothAndANewDownloadTakesTheNewestTag) {
    StateHandler both;
    m_proxy->addHandler(&both, 1);
    m_proxy->addHandler(&both, 2);
    m_proxy->download("http://cdn/one.png", "", false, 1);
    m_proxy->download("http://cdn/two.png", "", false, 1);
    // The later download moves the address from tag 1 to tag 2. If both tags were kept, the
    // handler, registered under each, would hear the end of two.png twice.
    m_proxy->download("http://cdn/two.png", "", false, 2);
    reportState("http://cdn/one.png", 2);
    reportState("http://cdn/two.png", 2);
    EXPECT_EQ(both.seen, (std::vector<std::string>{"http://cdn/one.png:2", "http://cdn/two.png:2"}));
    EXPECT_EQ(m_proxy->getTagFromUrl("http://cdn/two.png"), 0);
}

TEST_F(BridgeDownloadTags, AHandlerRemovingItselfDuringItsCallIsNotCalledAgain) {
    struct Leaving : StateHandler {
        void onZoGameContentProxyDownloadState(const char* url, uint64_t done, uint64_t second,
                                               DownloadState state) override {
            StateHandler::onZoGameContentProxyDownloadState(url, done, second, state);
            ZoGameContentProxy::sharedInstance()->removeHandler(this, 0);
        }
    } leaving;
    StateHandler staying;
    m_proxy->addHandler(&leaving, 0);
    m_proxy->addHandler(&staying, 5);
    reportState("http://cdn/c.png", 1);
    reportState("http://cdn/c.png", 1);
    EXPECT_EQ(leaving.seen.size(), 1u);
    EXPECT_EQ(m_proxy->getHandlerList().size(), 1u);
}

TEST_F(BridgeDownloadTags, CancellingATagCancelsItsUrlsInOrderAndKeepsTheirTagsUntilTheyEnd) {
    m_proxy->download("http://cdn/z.png", "", false, 4);
    m_proxy->download("http://cdn/a.png", "", false, 4);
    m_proxy->download("http://cdn/m.png", "", false, 8);
    EXPECT_TRUE(m_proxy->cancelAllDownloads(4));
    EXPECT_EQ(recordedCalls("ZoGameContentProxy.cancel"),
              (Lines{
                  R"(ZoGameContentProxy.cancelDownload("http://cdn/a.png"))",
                  R"(ZoGameContentProxy.cancelDownload("http://cdn/z.png"))",
              }));
    EXPECT_EQ(m_proxy->getTagFromUrl("http://cdn/a.png"), 4);
    reportState("http://cdn/a.png", 5);
    EXPECT_EQ(m_proxy->getTagFromUrl("http://cdn/a.png"), 0);
    for (const char* url : {"http://cdn/z.png", "http://cdn/m.png"}) m_proxy->removeTagFromUrl(url);
}

TEST_F(BridgeDownloadTags, TheDownloadedSizeAsksTheHostsOwnSpelling) {
    m_proxy->getDownloadedSize("http://cdn/a.png");
    // The method is found by its name on the Java side, so the odd spelling is part of the
    // interface. Changing it on the native side alone would leave the call without a target.
    EXPECT_EQ(recordedCalls("ZoGameContentProxy.get"),
              (Lines{R"(ZoGameContentProxy.getDonwloadedSize("http://cdn/a.png"))"}));
}

// ---- downloads: the real thing -----------------------------------------------

class BridgeDownload : public bridgetest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        m_base = bridgetest::startContentServer();
        m_proxy->addHandler(&m_handler, 123123);
    }
    void TearDown() override {
        // Removed before the fixture, which owns the handler, goes away.
        m_proxy->removeHandler(&m_handler, 123123);
        bridgetest::stopContentServer();
    }

    // Downloads and drains until the download ended; false when it did not within the time.
    bool downloadToTheEnd(const std::string& url) {
        // Clears what an earlier download reported. Its ending state would otherwise satisfy the
        // wait below before the new download has begun.
        m_handler = StateHandler();
        if (!m_proxy->download(url.c_str(), "", false, 123123)) return false;
        return bridgetest::drainUntil([&] { return hasEnded(m_handler); });
    }

    static std::string pictureBytes(size_t size) {
        std::string bytes(size, '\0');
        // Gives the same bytes on every run: the first is 13, the second (7919 + 13) % 251 = 151.
        // The pattern repeats every 251 bytes, which does not fit blocks of a power of two, so a
        // block lost or written twice changes the result.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919u + 13u) % 251u);
        return bytes;
    }

    ZoGameContentProxy* m_proxy = ZoGameContentProxy::sharedInstance();
    StateHandler m_handler;
    std::string m_base;
};

TEST_F(BridgeDownload, AFileFromALocalServerArrivesWholeWithItsSizeAndChecksum) {
    const std::string bytes = pictureBytes(300 * 1024);
    bridgetest::serveContent("/banner.png", bytes, bridgetest::Checksum::Right);
    const std::string url = m_base + "/banner.png";
    ASSERT_TRUE(downloadToTheEnd(url));
    // State 0 comes first, and it already reaches the handler of the tag, so the address is tied
    // to its tag before the first report.
    EXPECT_EQ(m_handler.seen.front(), url + ":0");
    EXPECT_EQ(m_handler.last.state, ZoGameContentProxyHandler::kDownloadStateComplete);
    EXPECT_EQ(m_handler.last.bytesDone, bytes.size());
    // At the end both counts equal the size of the file.
    EXPECT_EQ(m_handler.last.secondCount, bytes.size());
    std::string path = m_proxy->getFilePathFromUrl(url.c_str());
    EXPECT_EQ(readFile(path), bytes);
    // Compares the bridge's own checksum of the stored file with one taken from the bytes in
    // memory, so file and calculation are checked together.
    EXPECT_EQ(ZoGamePatcher::sharedInstance()->calcMD5(path.c_str()), bridgetest::md5Hex(bytes));
    EXPECT_EQ(m_proxy->getDownloadedSize(url.c_str()), static_cast<int>(bytes.size()));
    EXPECT_EQ(m_proxy->getTagFromUrl(url), 0) << "the ending state forgot the tag";
}

TEST_F(BridgeDownload, AWrongChecksumOrAMissingFileIsAFailureAndLeavesNoFile) {
    struct Case {
        const char* path;
        bridgetest::Checksum checksum;
        bool served;
        int state;
    } cases[] = {
        {"/wrong.png", bridgetest::Checksum::Wrong, true, ZoGameContentProxyHandler::kDownloadStateCorrupt},
        {"/missing.png", bridgetest::Checksum::None, false, ZoGameContentProxyHandler::kDownloadStateFailed},
    };
    for (const Case& c : cases) {
        // The second file is not offered by the server at all, so the two cases reach different
        // states: a body that does not match its checksum is corrupt, an answer without the file
        // is failed.
        if (c.served) bridgetest::serveContent(c.path, pictureBytes(4096), c.checksum);
        const std::string url = m_base + c.path;
        ASSERT_TRUE(downloadToTheEnd(url)) << c.path;
        EXPECT_EQ(m_handler.last.state, c.state) << c.path;
        // The path is worked out from the address whether or not a file exists there, so it can be
        // asked for after a failure.
        EXPECT_FALSE(std::filesystem::exists(m_proxy->getFilePathFromUrl(url.c_str()))) << c.path;
    }
}

TEST_F(BridgeDownload, ABodyThatStallsIsAFailureAfterTheTimeout) {
    writeSettings(R"({"content": {"timeoutSeconds": 1}})");
    // Starts the host again so that it takes the one-second timeout. The handler added in SetUp is
    // held on the native side and is still told afterwards.
    start();
    bridgetest::serveContent("/cut.png", pictureBytes(64 * 1024), bridgetest::Checksum::None, 1000);
    const std::string url = m_base + "/cut.png";
    ASSERT_TRUE(downloadToTheEnd(url));
    EXPECT_EQ(m_handler.last.state, ZoGameContentProxyHandler::kDownloadStateFailed);
    EXPECT_FALSE(std::filesystem::exists(m_proxy->getFilePathFromUrl(url.c_str())));
}

TEST_F(BridgeDownload, ACachedFileIsReportedAtOnceWhenTheFlagAsksForIt) {
    bridgetest::serveContent("/again.png", "cached bytes", bridgetest::Checksum::None);
    const std::string url = m_base + "/again.png";
    ASSERT_TRUE(downloadToTheEnd(url));
    // Forgets the reports of the first download, so that what is seen below comes from the second
    // alone.
    m_handler = StateHandler();
    ASSERT_TRUE(m_proxy->download(url.c_str(), "", true, 123123));
    bridgetest::drainCallbacks();
    // One report with state 3, with no start or progress before it. The 12 bytes are the length of
    // "cached bytes".
    EXPECT_EQ(m_handler.seen, (std::vector<std::string>{url + ":3"}));
    EXPECT_EQ(m_handler.last.bytesDone, 12u);
    // State 3 does not make the proxy forget the tag, so it is removed here.
    m_proxy->removeTagFromUrl(url);
}

TEST_F(BridgeDownload, FileAddressesAreTakenOnlyUnderTheConfiguredRoots) {
    std::filesystem::create_directories(m_folder.path() + "/root");
    m_folder.write("root/inside.json", R"({"listdata": {"url": "x"}})");
    m_folder.write("outside.json", "secret");
    writeSettings(R"({"content": {"fileRoots": [")" + m_folder.path() + R"(/root"]}})");
    start();
    ASSERT_TRUE(downloadToTheEnd("file://" + m_folder.path() + "/root/inside.json"));
    EXPECT_EQ(m_handler.last.state, ZoGameContentProxyHandler::kDownloadStateComplete);
    for (const std::string& refused :
         {"file://" + m_folder.path() + "/outside.json", "file://" + m_folder.path() + "/root/../outside.json",
          std::string("ftp://host/x")}) {
        EXPECT_FALSE(m_proxy->download(refused.c_str(), "", false, 123123)) << refused;
        m_proxy->removeTagFromUrl(refused);
    }
    EXPECT_EQ(bridgetest::drainCallbacks(), 0) << "a refused download reports nothing";
}

TEST_F(BridgeDownload, CacheNamesComeFromAHashOfTheAddressNeverFromItsText) {
    std::string path = m_proxy->getFilePathFromUrl("http://cdn/../../../../etc/passwd");
    std::filesystem::path cached(path);
    EXPECT_EQ(cached.parent_path(), std::filesystem::path(hostFile("downloads")));
    // The name is 64 characters long and nothing else, although the address ends in a path full of
    // "..". Its parent is the downloads folder itself.
    EXPECT_EQ(cached.filename().string().size(), 64u);
    // Only the extension is taken over from the address: "b.PNG?x=1" loses its query and gives
    // ".png" in lower case.
    EXPECT_EQ(std::filesystem::path(m_proxy->getFilePathFromUrl("https://cdn/a/b.PNG?x=1")).extension(), ".png");
}
