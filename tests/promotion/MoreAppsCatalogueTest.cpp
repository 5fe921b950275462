// The more-apps catalogue without a host: condition lists and conditions on
// the device, the catalogue's records and main lists, refused image
// addresses, broken files that change nothing, the shipped fallback and the
// notice icon among files inside the resources.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "promotion/moreapps/MoreAppsMgr.h"
#include "support/GLTestEnvironment.h"

using namespace KansoMoreApps;

namespace {
// The market also names the shipped catalogue file, so "unittest" keeps these tests away from the
// pack's own catalogue unless one sets another market.
MoreAppsMgr::EnvVar device(const std::string& country, const std::string& lang, double os, const std::string& myId) {
    MoreAppsMgr::EnvVar env;
    env.country = country;
    env.lang = lang;
    env.osVersion = os;
    env.myId = myId;
    env.market = "unittest";
    return env;
}

// Two apps shown, and one each of the reasons to leave an id out.
const char* const kCatalogue = R"({
  // comments are allowed
  "imgs": [
    {"id": "farm", "img_banner": {"url": "https://cdn.test/farm_banner.png", "size": 12, "color": [10, 20, 30]},
     "img_icon": {"url": "shop/farm_icon.png"}, "img_topbanner": {"url": "https://cdn.test/farm_top.png"}},
    {"id": "zoo", "img_banner": {"url": "HTTP://cdn.test/zoo.png", "color": [1, 2]}},
    {"id": "nolink", "img_banner": {"url": "https://cdn.test/nolink.png"}},
    {"id": "korea", "img_banner": {"url": "https://cdn.test/korea.png"}},
    {"id": "Caps", "img_banner": {"url": "https://cdn.test/caps.png"}},
    {"id": "me", "img_banner": {"url": "https://cdn.test/me.png"}},
    {"id": "sneaky", "img_banner": {"url": "../../etc/passwd"}, "img_icon": {"url": "/etc/passwd"},
     "img_text": {"url": "file:///etc/passwd"}, "img_topbanner": {"url": "ui/../../x.png"}}
  ],
  "linkinfo": [
    {"id": "farm", "urlscheme": "kidsfarm://", "store_id": "kr.example.farm"},
    {"id": "zoo", "urlscheme": "kidszoo://", "store_id": "kr.example.zoo"},
    {"id": "korea", "urlscheme": "korea://", "cond": {"country": "kr"}},
    {"id": "caps", "urlscheme": "caps://"},
    {"id": "me", "urlscheme": "me://"},
    {"id": "sneaky", "urlscheme": "sneaky://"}
  ],
  "mainlist": {
    "top_banner_ids": ["farm", "zoo"],
    "thumb_icon_ids": [" FARM ", 7, "zoo", "sneaky"],
    "app_ids": ["farm", "nolink", "korea", "caps", "me", "zoo", "sneaky", "unknown"]
  },
  "noticeicons": [{"id": "farm", "skipif": true, "weight": 2}, {"id": "zoo", "weight": "heavy"}],
  "config": [
    {"k": "kidslock_type", "v": "everytime"},
    {"k": "kidslock_type", "v": "once_per_scene"},
    {"k": "kidslock_type", "v": "none", "cond": {"country": "kr"}},
    {"k": "number", "v": 5}
  ]
})";

class MoreAppsCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedPaths = engine::FileUtils::shared().getSearchPaths();
        engine::FileUtils::shared().setSearchPaths({m_folder.path()});
        // The content is no picture; the notice icon test only needs a file to exist at this path.
        m_folder.write("shop/farm_icon.png", "icon");
        // The search paths are set first because init() can load a shipped catalogue from them.
        // This folder holds none, so each test starts without data.
        m_pMgr->init(device("us", "en", 13, "me"));
    }
    void TearDown() override {
        // The manager is one shared instance, so whatever a test parsed would otherwise still be
        // there for the next.
        m_pMgr->clearData();
        engine::FileUtils::shared().setSearchPaths(m_savedPaths);
    }
    // The fixed name matters: the tests look for "catalogue.json" in the log. Each call overwrites
    // the text of the one before.
    bool parse(const std::string& text) { return m_pMgr->parseData(m_folder.write("catalogue.json", text)); }

    testsupport::TempDir m_folder;
    std::vector<std::string> m_savedPaths;
    MoreAppsMgr* m_pMgr = MoreAppsMgr::sharedInstance();
};
}   // namespace

TEST(MoreAppsConditions, AListAdmitsInOrderAllRemovalsAndAdditions) {
    struct Case {
        const char* value;
        const char* list;
        bool admitted;
    } cases[] = {
        {"kr", "kr,jp", true},       {"jp", "kr,jp", true},   {"us", "kr,jp", false}, {"kr", "all,-kr", false},
        {"us", "all,-kr", true},     {"kr", "-kr,all", true}, {"us", "+us", true},    {"us", "-us", false},
        {" KR ", " Kr , jp ", true}, {"us", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoreAppsMgr::_checkConditionContaining(c.value, c.list), c.admitted) << c.value << " in " << c.list;
}

TEST(MoreAppsConditions, TheDeviceMustPassEveryListGivenAndAnEmptyDeviceValueIgnoresIt) {
    struct Case {
        MoreAppsMgr::EnvVar env;
        const char* condition;
        bool holds;
    } cases[] = {
        {device("kr", "ko", 13, "a"), R"({"country": "all,-kr"})", false},
        {device("us", "ko", 13, "a"), R"({"country": "all,-kr"})", true},
        {device("", "ko", 13, "a"), R"({"country": "kr"})", true},
        {device("us", "ko", 13, "a"), R"({"lang": "en,ja"})", false},
        {device("us", "", 13, "a"), R"({"lang": "en,ja"})", true},
        {device("us", "en", MoreAppsMgr::EnvVar::parseOsVersion("4.4"), "a"), R"({"min_os_ver": 4.4})", true},
        {device("us", "en", MoreAppsMgr::EnvVar::parseOsVersion("4.3.1"), "a"), R"({"min_os_ver": 4.4})", false},
        {device("us", "en", 0, "a"), R"({"min_os_ver": 99})", true},
        {device("us", "en", 13, "a"), R"({"from_id": "a,b"})", true},
        {device("us", "en", 13, "c"), R"({"from_id": "a,b"})", false},
        {device("us", "en", 13, ""), R"({"from_id": "a,b", "country": "kr"})", false},
        {device("us", "en", 13, ""), R"({"from_id": "a,b"})", true},
        {device("us", "en", 13, "a"), R"("not an object")", true},
    };
    for (const Case& c : cases) {
        MoreAppsMgr::sharedInstance()->init(c.env);
        Json::Value value;
        ASSERT_TRUE(Json::Reader().parse(c.condition, value));
        EXPECT_EQ(MoreAppsMgr::sharedInstance()->checkCondition(ConditionData::fromJson(value)), c.holds)
            << c.condition << " on " << c.env.country << "/" << c.env.lang << "/" << c.env.osVersion << "/"
            << c.env.myId;
    }
}

TEST(MoreAppsEnvironment, OsVersionsKeepTheLeadingNumberAndLanguagesTheCatalogueForm) {
    const std::pair<const char*, double> versions[] = {{"8.1.0", 8.1}, {"10", 10},  {" 4,4 ", 4.4}, {"4.3.1", 4.3},
                                                       {"", 0},        {"beta", 0}, {"7b", 7}};
    for (auto [text, number] : versions) EXPECT_DOUBLE_EQ(MoreAppsMgr::EnvVar::parseOsVersion(text), number) << text;
    const std::pair<const char*, const char*> languages[] = {
        {"zh-CN", "zh-hans"}, {"zh-TW", "zh-hant"}, {"zh", "zh-hant"}, {"en-US", "en"}, {"ko", "ko"}, {"", ""}};
    for (auto [locale, language] : languages)
        EXPECT_EQ(MoreAppsMgr::EnvVar::catalogueLanguage(locale), language) << locale;
}

TEST_F(MoreAppsCatalogue, TheMainListsHoldOnlyIdsWithTheirImageAndALinkWhoseConditionsHeld) {
    testsupport::LogCapture log;
    ASSERT_TRUE(parse(kCatalogue));
    EXPECT_EQ(m_pMgr->getTopBannerIds(), (std::vector<std::string>{"farm"})) << "zoo has no top banner";
    EXPECT_EQ(m_pMgr->getThumbIconIds(), (std::vector<std::string>{"farm"}))
        << "trimmed and lower-cased; numbers skipped";
    EXPECT_EQ(m_pMgr->getAppIds(), (std::vector<std::string>{"farm", "zoo"}))
        << "no link, a failed link condition, an id with capitals, the app's own id and refused images are left out";
    EXPECT_EQ(m_pMgr->getConfigData("kidslock_type", "none"), "once_per_scene") << "the later entry wins";
    EXPECT_EQ(m_pMgr->getConfigData("number", "x"), "") << "only string values are taken";
    EXPECT_EQ(m_pMgr->getConfigData("missing", "fallback"), "fallback");
    EXPECT_EQ(m_pMgr->getLinkInfoData("korea"), nullptr);
    EXPECT_EQ(m_pMgr->getLinkInfoDataMapCopy().size(), 5u);
    EXPECT_EQ(m_pMgr->getLinkInfoData("zoo")->storeId, "kr.example.zoo");

    const URLImageData* farmBanner = m_pMgr->getImageData_Banner("farm");
    ASSERT_NE(farmBanner, nullptr);
    EXPECT_EQ(farmBanner->size, 12);
    EXPECT_EQ(farmBanner->getColor(engine::Color4B{255, 255, 255, 0}), (engine::Color4B{10, 20, 30, 255}));
    EXPECT_EQ(m_pMgr->getImageData_Banner("zoo")->getColor(engine::Color4B{1, 1, 1, 0}), (engine::Color4B{1, 1, 1, 0}))
        << "a colour of two numbers is no colour";
    EXPECT_EQ(m_pMgr->getImageData_Text("farm"), nullptr);

    const ImagesData* sneaky = m_pMgr->getImagesData("sneaky");
    ASSERT_NE(sneaky, nullptr);
    EXPECT_FALSE(sneaky->banner || sneaky->icon || sneaky->text || sneaky->topBanner);
    for (const char* refused : {"../../etc/passwd", "\"/etc/passwd", "file:///etc/passwd", "ui/../../x.png"})
        EXPECT_TRUE(log.contains(refused)) << refused;
    EXPECT_TRUE(log.contains("catalogue.json: entry \"sneaky\"")) << log.text();
}

TEST_F(MoreAppsCatalogue, ABrokenCatalogueLeavesTheDataAsItWasAndNamesTheFile) {
    ASSERT_TRUE(parse(kCatalogue));
    // One text is cut short, two are complete JSON whose root is not an object, and the last is a
    // deep nest of arrays that never closes.
    for (const char* broken : {"{\"imgs\": [", "[1, 2]", "\"text\"", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["}) {
        testsupport::LogCapture log;
        EXPECT_FALSE(parse(broken)) << broken;
        EXPECT_TRUE(log.contains("catalogue.json")) << broken << ": " << log.text();
        // The good lists survive each failure, so new data may replace the old only once it has
        // been accepted as a whole.
        EXPECT_EQ(m_pMgr->getAppIds(), (std::vector<std::string>{"farm", "zoo"})) << broken;
    }
    EXPECT_FALSE(m_pMgr->parseData(m_folder.file("missing.json")));
    EXPECT_EQ(m_pMgr->getAppIds().size(), 2u);
}

TEST_F(MoreAppsCatalogue, WithNothingParsedBeforeTheShippedCatalogueOfTheMarketIsShown) {
    m_folder.write("reskansomoreapps/presaved_moreapps_data_unittest.json", kCatalogue);
    // SetUp() has already run init() without this file, so the data is cleared and init() run
    // again to make it look once more.
    m_pMgr->clearData();
    m_pMgr->init(device("us", "en", 13, "me"));
    EXPECT_EQ(m_pMgr->getAppIds(), (std::vector<std::string>{"farm", "zoo"}));
}

TEST_F(MoreAppsCatalogue, TheNoticeIconIsADownloadedIconOfAnotherAppOrTheFallback) {
    EXPECT_EQ(m_pMgr->getDisplableNoticeIconPath(), MoreAppsMgr::kFallbackNoticeIcon) << "no notice icons";
    ASSERT_TRUE(parse(kCatalogue));
    EXPECT_EQ(m_pMgr->getDisplableNoticeIconPath(), "shop/farm_icon.png")
        << "zoo has no icon; farm's is inside the resources and its app is not installed";
    // Nothing is parsed again after the file is deleted, so the path has to be checked against the
    // disk at each call.
    std::remove(m_folder.file("shop/farm_icon.png").c_str());
    EXPECT_EQ(m_pMgr->getDisplableNoticeIconPath(), MoreAppsMgr::kFallbackNoticeIcon) << "not on the device";
}

TEST_F(MoreAppsCatalogue, ThePacksShippedCatalogueListsAppsWhoseImagesAreInThePack) {
    engine::FileUtils::shared().setSearchPaths({CONTENT_PACK_DIR});
    m_pMgr->clearData();
    MoreAppsMgr::EnvVar env = device("us", "en", 13, "colouringbook");
    // The market picks the pack's file, as "unittest" does for the test above, so it has to be set
    // before init().
    env.market = "googlemarket";
    m_pMgr->init(env);
    // An empty list would let the loop below pass without checking anything, so the test stops
    // here in that case.
    ASSERT_FALSE(m_pMgr->getAppIds().empty());
    EXPECT_FALSE(m_pMgr->getThumbIconIds().empty());
    for (const std::string& id : m_pMgr->getAppIds())
        for (const URLImageData* image : {m_pMgr->getImageData_Banner(id), m_pMgr->getImageData_Icon(id)})
            EXPECT_TRUE(image && m_pMgr->isDownloaded(image->url)) << id;
    EXPECT_TRUE(engine::FileUtils::shared().isFileExist(m_pMgr->getDisplableNoticeIconPath()));
}

TEST_F(MoreAppsCatalogue, ADownloadTheHostDoesNotTakeFailsAtOnceAndCanBeAskedAgain) {
    struct Reports : RequestDownloadCompleteCallback {
        void onRequestDownloadComplete(const std::string& url, bool success, int value) override {
            heard.push_back(url + (success ? " ok " : " failed ") + std::to_string(value));
        }
        std::vector<std::string> heard;
    } reports;
    const std::string url = "https://cdn.test/no-host.png";
    m_pMgr->registerDownloadCompleteCallback(url, &reports, 4);
    m_pMgr->requestDownload(url, false);   // there is no host here to take it
    m_pMgr->requestDownload(url, false);
    EXPECT_EQ(reports.heard, (std::vector<std::string>{url + " failed 4"})) << "a report ends the wait";
    m_pMgr->registerDownloadCompleteCallback(url, &reports, 5);
    m_pMgr->requestDownload(url, false);
    m_pMgr->unregisterDownloadCompleteCallback(url, &reports);
    EXPECT_EQ(reports.heard, (std::vector<std::string>{url + " failed 4", url + " failed 5"}));
}

// A server's catalogue of 20,000 apps froze the page: the lists keep their first entries.
TEST_F(MoreAppsCatalogue, AHugeCatalogueKeepsItsFirstEntriesAndSaysWhichListItCut) {
    std::string images, links, ids;
    for (int i = 0; i < 20000; ++i) {
        const std::string id = "app" + std::to_string(i);
        images += std::string(i ? "," : "") + R"({"id": ")" + id + R"(", "img_banner": {"url": "https://cdn.test/)" +
                  id + R"(.png"}})";
        links += std::string(i ? "," : "") + R"({"id": ")" + id + R"(", "urlscheme": ")" + id + R"(://"})";
        ids += std::string(i ? "," : "") + "\"" + id + "\"";
    }
    testsupport::LogCapture log;
    ASSERT_TRUE(parse(R"({"imgs": [)" + images + R"(], "linkinfo": [)" + links + R"(], "mainlist": {"app_ids": [)" +
                      ids + "]}}"));
    EXPECT_EQ(m_pMgr->getAppIds().size(), 60u) << "the page's panels";
    EXPECT_EQ(m_pMgr->getAppIds().front(), "app0");
    EXPECT_EQ(m_pMgr->getLinkInfoDataMapCopy().size(), 500u);
    for (const char* member : {"\"imgs\" lists 20000 entries; the first 500", "\"linkinfo\" lists 20000 entries",
                               "\"app_ids\" lists 20000 entries; the first 60"})
        EXPECT_TRUE(log.contains(std::string("catalogue.json: ") + member)) << log.text();
}
