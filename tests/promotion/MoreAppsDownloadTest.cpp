// The more-apps catalogue through the desktop host in a real JVM: the three
// files of the download chain from a local HTTP server on 127.0.0.1, the
// byte counts that decide whether a file is still on the device, the notice
// icon of installed apps, and running or installing with its log events.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "JvmTestSupport.h"
#include "bridge/ZoGameContentProxy.h"
#include "bridge/ZoGameProperty.h"
#include "engine/platform/FileUtils.h"
#include "promotion/moreapps/MoreAppsMgr.h"
#include "promotion/moreapps/UrlImageView.h"

using bridgetest::Lines;
using bridgetest::recordedCalls;
using namespace KansoMoreApps;

namespace {
struct Reports : RequestDownloadCompleteCallback {
    void onRequestDownloadComplete(const std::string& url, bool success, int value) override {
        heard.push_back(url + (success ? " ok " : " failed ") + std::to_string(value));
    }
    Lines heard;
};

std::string catalogueOf(const std::string& appId) {
    return R"({"imgs": [{"id": ")" + appId + R"(", "img_banner": {"url": "https://cdn.test/b.png"}}],
               "linkinfo": [{"id": ")" +
           appId + R"(", "urlscheme": "x://"}],
               "mainlist": {"app_ids": [")" +
           appId + R"("]}})";
}

class MoreAppsHost : public bridgetest::HostFixture {
protected:
    // Leaves one installed app, a running content server, and a search path that holds nothing but
    // the temporary folder, so relative names such as "icons/farm.png" resolve to files the test
    // wrote itself. The search paths belong to a shared object and are saved first.
    void SetUp() override {
        HostFixture::SetUp();
        writeSettings(R"({"apps": [{"urlScheme": "kidsfarm://", "packageName": "kr.example.farm.global"}]})");
        start();
        m_base = bridgetest::startContentServer();
        m_savedPaths = engine::FileUtils::shared().getSearchPaths();
        engine::FileUtils::shared().setSearchPaths({m_folder.path()});
    }
    // The manager is a singleton that outlives the fixture, while m_reports dies with it. Each
    // registration is therefore taken back here, and the catalogue is cleared so the next test
    // does not start with this one's apps.
    void TearDown() override {
        bridgetest::stopContentServer();
        for (const std::string& url : m_registered) m_pMgr->unregisterDownloadCompleteCallback(url, &m_reports);
        m_pMgr->clearData();
        engine::FileUtils::shared().setSearchPaths(m_savedPaths);
    }
    // Only the data URL varies between tests. The id picks this app's entry in the list file, and
    // the market turns up in the presaved catalogue's name and in the install call.
    MoreAppsMgr::EnvVar env(const std::string& dataUrl) const {
        MoreAppsMgr::EnvVar env;
        env.dataUrl = dataUrl;
        env.myId = "colouringbook";
        env.market = "googlemarket";
        return env;
    }
    // Registers and notes the URL in one step. Registering directly on the manager would leave
    // TearDown unaware of the callback.
    void listen(const std::string& url, int value) {
        m_pMgr->registerDownloadCompleteCallback(url, &m_reports, value);
        m_registered.push_back(url);
    }
    // Waits for a report of either outcome and returns false if none comes in time. The space
    // after the URL keeps one URL from matching another that merely begins with it.
    bool heardFrom(const std::string& url) {
        return bridgetest::drainUntil([&] {
            for (const std::string& line : m_reports.heard)
                if (line.rfind(url + " ", 0) == 0) return true;
            return false;
        });
    }

    MoreAppsMgr* m_pMgr = MoreAppsMgr::sharedInstance();
    std::string m_base;
    std::vector<std::string> m_savedPaths;
    std::vector<std::string> m_registered;
    // Handed to the manager by address, so it has to stay in place until TearDown has unregistered
    // it.
    Reports m_reports;
};
}   // namespace

TEST_F(MoreAppsHost, TheChainFetchesTheVersionListAndThisAppsCatalogueAndRemembersIt) {
    const std::string catalogue = m_base + "/colouringbook.json";
    bridgetest::serveContent("/version.json", R"({"listdata": {"url": ")" + m_base + R"(/list.json"}})",
                             bridgetest::Checksum::None);
    bridgetest::serveContent("/list.json",
                             R"({"kansomoreapps": {"default": {"url": ")" + m_base + R"(/default.json"},
                                                   "colouringbook": {"url": ")" +
                                 catalogue + R"("}}})",
                             bridgetest::Checksum::None);
    bridgetest::serveContent("/default.json", catalogueOf("wrong"), bridgetest::Checksum::None);
    bridgetest::serveContent("/colouringbook.json", catalogueOf("farm"), bridgetest::Checksum::None);

    m_pMgr->init(env(m_base + "/version.json"));
    ASSERT_TRUE(bridgetest::drainUntil([&] { return !m_pMgr->getAppIds().empty(); }));
    EXPECT_EQ(m_pMgr->getAppIds(), (Lines{"farm"})) << "this app's own list entry wins over the default";
    EXPECT_EQ(ZoGameProperty::sharedInstance()->getString(MoreAppsMgr::kLastCatalogueKey, ""), catalogue);
    EXPECT_EQ(recordedCalls("ZoGameContentProxy.download"),
              (Lines{"ZoGameContentProxy.download(\"" + m_base + "/version.json\", \"\", false)",
                     "ZoGameContentProxy.download(\"" + m_base + "/list.json\", \"\", false)",
                     "ZoGameContentProxy.download(\"" + catalogue + "\", \"\", false)"}));

    m_pMgr->clearData();
    m_pMgr->init(env(m_base + "/version.json"));
    EXPECT_EQ(m_pMgr->getAppIds(), (Lines{"farm"})) << "the next start shows the last catalogue at once";
}

TEST_F(MoreAppsHost, AStageThatFailsOrIsNoJsonEndsTheRefreshAndKeepsWhatIsShown) {
    m_folder.write("reskansomoreapps/presaved_moreapps_data_googlemarket.json", catalogueOf("shipped"));
    struct Case {
        const char* version;   // null: not served
        const char* list;
    } cases[] = {
        {nullptr, nullptr}, {"{\"listdata\": ", nullptr}, {"LIST", "{\"kansomoreapps\": 5}"}, {"LOCAL", nullptr}};
    int round = 0;
    for (const Case& c : cases) {
        const std::string prefix = "/r" + std::to_string(round++);
        std::string listUrl = m_base + prefix + "/list.json";
        if (c.version) {
            std::string version = c.version;
            if (version == "LIST") version = R"({"listdata": {"url": ")" + listUrl + R"("}})";
            if (version == "LOCAL")
                version = R"({"listdata": {"url": "reskansomoreapps/presaved_moreapps_data_googlemarket.json"}})";
            bridgetest::serveContent(prefix + "/version.json", version, bridgetest::Checksum::None);
        }
        if (c.list) bridgetest::serveContent(prefix + "/list.json", c.list, bridgetest::Checksum::None);
        const std::string versionUrl = m_base + prefix + "/version.json";
        listen(versionUrl, 0);
        m_pMgr->init(env(versionUrl));
        ASSERT_TRUE(heardFrom(versionUrl)) << prefix;
        bridgetest::drainUntil([] { return false; }, 0.3);
        EXPECT_EQ(m_pMgr->getAppIds(), (Lines{"shipped"})) << prefix;
    }
    EXPECT_EQ(recordedCalls("ZoGameContentProxy.download").size(), 5u) << "only the list file of round 2 follows";
}

TEST_F(MoreAppsHost, AFileIsRequestedOnceAtATimeAndFetchedAgainWhenItsSizeDiffers) {
    m_pMgr->init(env(""));   // the manager hears the host's downloads from init on
    const std::string url = m_base + "/icon.png";
    bridgetest::serveContent("/icon.png", "twelve bytes", bridgetest::Checksum::None);
    listen(url, 7);
    m_pMgr->requestDownload(url, false);
    m_pMgr->requestDownload(url, false);
    ASSERT_TRUE(heardFrom(url));
    EXPECT_EQ(m_reports.heard, (Lines{url + " ok 7"}));
    EXPECT_EQ(recordedCalls("ZoGameContentProxy.download").size(), 1u) << "the second request was on its way";
    EXPECT_EQ(ZoGameProperty::sharedInstance()->getInt((MoreAppsMgr::kDownloadCompletePrefix + url).c_str(), 0), 12);
    EXPECT_TRUE(m_pMgr->isDownloaded(url));

    m_pMgr->requestDownload(url, false);
    EXPECT_EQ(m_reports.heard.size(), 1u) << "each wait hears one report";
    listen(url, 7);
    m_pMgr->requestDownload(url, false);
    EXPECT_EQ(m_reports.heard.size(), 2u) << "on the device: reported at once";
    EXPECT_EQ(recordedCalls("ZoGameContentProxy.download").size(), 1u);

    std::ofstream(ZoGameContentProxy::sharedInstance()->getFilePathFromUrl(url.c_str()), std::ios::app) << "!";
    EXPECT_FALSE(m_pMgr->isDownloaded(url));
    listen(url, 7);
    m_pMgr->requestDownload(url, false);
    ASSERT_TRUE(bridgetest::drainUntil([&] { return m_reports.heard.size() == 3; }));
    EXPECT_EQ(recordedCalls("ZoGameContentProxy.download").size(), 2u) << "a file of another size is fetched again";
    EXPECT_TRUE(m_pMgr->isDownloaded(url));

    const std::string missing = m_base + "/missing.png";
    listen(missing, 1);
    m_pMgr->requestDownload(missing, false);
    ASSERT_TRUE(heardFrom(missing));
    EXPECT_EQ(m_reports.heard.back(), missing + " failed 1");
}

TEST_F(MoreAppsHost, NoticeIconsOfInstalledAppsFlaggedSkipifGiveTheFallback) {
    m_folder.write("icons/farm.png", "farm");
    m_folder.write("icons/zoo.png", "zoo");
    const std::string catalogue = R"({
      "imgs": [{"id": "farm", "img_icon": {"url": "icons/farm.png"}}, {"id": "zoo", "img_icon": {"url": "icons/zoo.png"}}],
      "linkinfo": [{"id": "farm", "urlscheme": "kidsfarm://"}, {"id": "zoo", "urlscheme": "kidszoo://"}],
      "noticeicons": [{"id": "farm", "skipif": true, "weight": 1}, {"id": "zoo", "skipif": ZOO, "weight": 1}]})";
    m_pMgr->init(env(""));
    ASSERT_TRUE(
        m_pMgr->parseData(m_folder.write("a.json", std::string(catalogue).replace(catalogue.find("ZOO"), 3, "false"))));
    EXPECT_EQ(m_pMgr->getDisplableNoticeIconPath(), "icons/zoo.png") << "farm is installed; zoo is not flagged";
    ASSERT_TRUE(
        m_pMgr->parseData(m_folder.write("b.json", std::string(catalogue).replace(catalogue.find("ZOO"), 3, "true"))));
    EXPECT_EQ(m_pMgr->getDisplableNoticeIconPath(), "icons/zoo.png") << "zoo is not installed";
    writeSettings(
        R"({"apps": [{"urlScheme": "kidsfarm://", "packageName": "f"}, {"urlScheme": "kidszoo://", "packageName": "z"}]})");
    start();
    EXPECT_EQ(m_pMgr->getDisplableNoticeIconPath(), MoreAppsMgr::kFallbackNoticeIcon);
}

TEST_F(MoreAppsHost, AnInstalledAppRunsAndAnotherOpensItsStorePageEachWithItsLogEvent) {
    m_pMgr->init(env(""));
    LinkInfoData farm;
    farm.id = "farm";
    farm.urlScheme = "kidsfarm://";
    farm.storeId = "kr.example.farm";
    LinkInfoData zoo = farm;
    zoo.id = "zoo";
    zoo.urlScheme = "kidszoo://";
    zoo.storeId = "kr.example.zoo";
    EXPECT_TRUE(farm.isRunnableNow());
    EXPECT_FALSE(zoo.isRunnableNow());
    farm.runOrInstall("apppanel", "none");
    zoo.runOrInstall("iconscroll", "from_lock");
    EXPECT_EQ(recordedCalls("ZoGameWebLog.sendLog"),
              (Lines{R"(ZoGameWebLog.sendLog("ccma_run_app"))", R"(ZoGameWebLog.sendLog("ccma_go_install_app"))"}));
    Lines events = bridgetest::recordedCalls("ZoGameWebLog.addLogArgs");
    ASSERT_EQ(events.size(), 14u);
    EXPECT_EQ(events[4], R"(ZoGameWebLog.addLogArgs("properpkg", "kr.example.farm.global"))");
    EXPECT_EQ(events[11], R"(ZoGameWebLog.addLogArgs("properpkg", ""))");
    EXPECT_EQ(events[13], R"(ZoGameWebLog.addLogArgs("lock", "from_lock"))");
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.runApp"),
              (Lines{R"(ZoGameAppLaunch.runApp("kr.example.farm.global", "kidsfarm://"))"}));
    EXPECT_EQ(
        recordedCalls("ZoGameAppLaunch.installApp"),
        (Lines{R"(ZoGameAppLaunch.installApp("googlemarket", "kr.example.zoo", "moreapps", "iconscroll.from_lock"))"}));
}

namespace {
// An image view that counts the reports it hears.
struct CountingView : UrlImageView {
    static CountingView* create(const URLImageData& data) {
        auto* view = new CountingView();
        view->init(engine::Size(8, 8), &data);
        view->autorelease();
        return view;
    }
    void onRequestDownloadComplete(const std::string& url, bool success, int value) override {
        ++reports;
        UrlImageView::onRequestDownloadComplete(url, success, value);
    }
    int reports = 0;
};
}   // namespace

// Views sharing an address: the download is fetched once and each view hears it once; a view
// made after it is ready at once, for the same host calls each; one taken off the stage first
// hears nothing.
TEST_F(MoreAppsHost, ViewsOfOneAddressHearItsDownloadOnceEachAtHostCallsLinearInTheViews) {
    m_pMgr->init(env(""));
    bridgetest::serveContent("/shared.png", "shared bytes", bridgetest::Checksum::None);
    URLImageData data;
    data.url = m_base + "/shared.png";
    engine::Node* stage = engine::Node::create();
    stage->retain();
    stage->onEnter();   // the views below go on stage as they are added
    std::vector<CountingView*> waiting;
    for (int i = 0; i < 200; ++i) {
        waiting.push_back(CountingView::create(data));
        stage->addChild(waiting.back());
    }
    CountingView* gone = waiting.back();
    gone->retain();
    gone->removeFromParent();   // off the stage before the download ends
    waiting.pop_back();
    ASSERT_TRUE(bridgetest::drainUntil([&] { return waiting.front()->isReady(); }));
    EXPECT_EQ(recordedCalls("ZoGameContentProxy.download").size(), 1u);
    for (CountingView* view : waiting) EXPECT_EQ(view->reports, 1);
    EXPECT_EQ(gone->reports, 0);
    gone->release();

    auto hostCallsFor = [&](int views) {
        const size_t before = bridgetest::recordedLines().size();
        for (int i = 0; i < views; ++i) {
            CountingView* view = CountingView::create(data);
            stage->addChild(view);
            EXPECT_TRUE(view->isReady()) << "downloaded already: ready at once";
            EXPECT_EQ(view->reports, 1);
        }
        return bridgetest::recordedLines().size() - before;
    };
    const size_t one = hostCallsFor(1);
    EXPECT_GT(one, 0u) << "its size is asked of the host";
    EXPECT_EQ(hostCallsFor(300), 300 * one) << "each later view costs what the first did";
    EXPECT_EQ(recordedCalls("ZoGameContentProxy.download").size(), 1u);
    for (CountingView* view : waiting) EXPECT_EQ(view->reports, 1) << "the earlier views hear nothing more";
    stage->onExit();
    stage->release();
}
