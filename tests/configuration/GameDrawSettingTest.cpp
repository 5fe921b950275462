// The drawing settings: the three loads, the banner rule, the skip rule of
// updateSetting(true), colour texts, and what bad files and bad indexes do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configuration/DataManager.h"
#include "configuration/GameDrawSettingManager.h"
#include "engine/platform/FileUtils.h"
#include "support/GLTestEnvironment.h"

namespace {

using Manager = GameDrawSettingManager;
using engine::Color3B;

// Two pictures (one hidden), an empty page, two banners; two draw menus; two particle colours.
const char* kFixture = R"({
  "menu_list": [
    {"visible": true,  "menu_id": 1, "menu_type": "game_item", "menu_file1": "p1.png", "menu_file2": "p1s.png", "menu_bgfile": "bg.png"},
    {"visible": false, "menu_id": 2, "menu_type": "game_item", "menu_file1": "p2.png"},
    {"visible": true,  "menu_id": 3, "menu_type": "game_item_empty", "menu_file1": "empty.png"},
    {"visible": true,  "menu_id": 8, "menu_type": "BANNER_item_1", "menu_file1": "b1.png"},
    {"visible": true,  "menu_id": 9, "menu_type": "banner_item_2", "menu_file1": "b2.png"},
    {"menu_id": 10, "menu_type": "game_item", "menu_file1": "no-visible-key.png"}
  ],
  "settings": [
    {"default_tool_id": 1, "brush_size": 40, "menu_normal": "tab0.png", "menu_selected": "tab0s.png",
     "color_list": [
       {"type": "crayon", "brush_normal": "c0.png", "color": "#ff8000"},
       {"type": "MAGIC_Crayon", "brush_normal": "c1.png", "color": "#000000"},
       {"type": "paint", "brush_normal": "c2.png", "color": "#0000ff"}],
     "file_list": [
       {"type": "sticker", "file": "star.png", "sticker_normal": "star_n.png", "color": "#ffffff"}]},
    {"default_tool_id": 0, "brush_size": 20,
     "color_list": [{"type": "magic_paint", "brush_normal": "m.png", "color": "#102030"}]}
  ],
  "particle_color": [{"color": "#ff0000"}, {"color": "#00ff00"}]
})";

MenuConditions conditionsWithCount(int playCount) {
    MenuConditions conditions;
    conditions.playCount = playCount;
    return conditions;
}

class GameDrawSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager().setMenuConditionReader([] { return conditionsWithCount(0); });
        manager().setMenuIndex(0);
        ASSERT_TRUE(load(kFixture, Manager::kAllParts, Manager::ToolFileKey::StickerNormal));
    }
    void TearDown() override { manager().setMenuConditionReader(nullptr); }

    static Manager& manager() { return *Manager::shareInstance(); }
    static bool load(const std::string& text, unsigned parts, Manager::ToolFileKey key = Manager::ToolFileKey::File,
                     bool leaveOutMagic = false) {
        return manager().loadFromText(text, parts, key, leaveOutMagic);
    }
    static std::vector<int> menuIds() {
        std::vector<int> ids;
        for (int i = 0; i < manager().getMainMenuTotal(); ++i) ids.push_back(manager().getMainMenu(i).menuId);
        return ids;
    }
};

TEST_F(GameDrawSettingTest, FullLoadKeepsVisibleEntriesDrawMenusAndParticleColours) {
    EXPECT_EQ(menuIds(), (std::vector<int>{1, 3, 8, 9}));   // hidden and keyless entries take no position
    Manager::MainMenu first = manager().getMainMenu(0);
    EXPECT_EQ(first.menuType, "game_item");
    EXPECT_EQ(first.menuFile2, "p1s.png");
    EXPECT_EQ(first.menuBgFile, "bg.png");
    EXPECT_EQ(manager().getMainMenuByItemId(3).menuFile1, "empty.png");
    Manager::MainMenu missing = manager().getMainMenuByItemId(2);
    EXPECT_EQ(missing.menuType + missing.menuFile1 + missing.menuFile2 + missing.menuBgFile, "");

    ASSERT_EQ(manager().getSettingTotal(), 2);
    Manager::Setting tab = manager().getSetting(0);
    EXPECT_EQ(tab.toolTypes, (std::vector<std::string>{"crayon", "MAGIC_Crayon", "paint", "sticker"}));
    EXPECT_EQ(tab.toolFiles, (std::vector<std::string>{"c0.png", "c1.png", "c2.png", "star_n.png"}));
    EXPECT_EQ(tab.menuSelected, "tab0s.png");

    // The current tool: draw menu 0 starts on its default tool 1.
    EXPECT_EQ(manager().getToolIndex(), 1);
    manager().setToolIndex(0);
    EXPECT_EQ(manager().getToolType(), "crayon");
    EXPECT_EQ(manager().getToolColor(), (Color3B{255, 128, 0}));
    EXPECT_EQ(manager().getToolColorR(), 255);
    EXPECT_EQ(manager().getToolColorG(), 128);
    EXPECT_EQ(manager().getToolColorB(), 0);
    EXPECT_EQ(manager().getToolSize(), 40.0f);
    manager().setMenuIndex(1);
    EXPECT_EQ(manager().getToolNormal(), "m.png");
    EXPECT_EQ(manager().getToolSize(), 20.0f);

    for (int i = 0; i < 20; ++i) {
        Color3B particle = manager().getParticleColorRandom();
        EXPECT_TRUE(particle == (Color3B{255, 0, 0}) || particle == (Color3B{0, 255, 0}));
    }
}

TEST_F(GameDrawSettingTest, TheNextPictureFollowsTheMenuOrderAndWrapsAround) {
    // The kept pictures are 1 and the empty page 3; 2 is hidden, 8 and 9 are banners.
    const std::pair<int, int> cases[] = {{1, 3}, {3, 1}, {2, 1}, {8, 1}, {0, 1}};
    for (const auto& [id, next] : cases) EXPECT_EQ(manager().getNextPictureId(id), next) << "after " << id;
}

TEST_F(GameDrawSettingTest, EachLoadRebuildsOnlyItsOwnLists) {
    manager().setSavePath("/pictures/1.png");
    manager().setMenuIndex(1);
    ASSERT_TRUE(load(R"({"menu_list": [], "settings": [{"color_list": [{"type": "crayon", "file": "x"}]}],
                         "particle_color": []})",
                     Manager::kSettings));
    EXPECT_EQ(manager().getMainMenuTotal(), 4);   // untouched by updateSetting
    EXPECT_EQ(manager().getSettingTotal(), 1);
    ASSERT_TRUE(load(R"({"settings": []})", Manager::kMainMenu));
    EXPECT_EQ(manager().getMainMenuTotal(), 0);   // no "menu_list": an empty list
    EXPECT_EQ(manager().getSettingTotal(), 1);
    EXPECT_NE(manager().getParticleColorRandom(), Color3B::white());   // only initSettings rebuilds them
    EXPECT_EQ(manager().getMenuIndex(), 1);                            // never touched by a load
    EXPECT_EQ(manager().getSavePath(), "/pictures/1.png");
}

TEST_F(GameDrawSettingTest, UpdateSettingReadsFileAndLeavesOutMagicToolsWhenAsked) {
    ASSERT_TRUE(load(kFixture, Manager::kSettings, Manager::ToolFileKey::File, true));
    Manager::Setting tab = manager().getSetting(0);
    EXPECT_EQ(tab.toolTypes, (std::vector<std::string>{"crayon", "paint", "sticker"}));
    EXPECT_EQ(tab.toolFiles, (std::vector<std::string>{"c0.png", "c2.png", "star.png"}));
    EXPECT_EQ(tab.toolColorB, (std::vector<int64_t>{0, 255, 255}));
    // default_tool_id 1 indexes the shortened list: paint.
    EXPECT_EQ(manager().getToolType(), "paint");
    EXPECT_TRUE(manager().getSetting(1).toolTypes.empty());

    ASSERT_TRUE(load(kFixture, Manager::kSettings, Manager::ToolFileKey::File, false));
    EXPECT_EQ(manager().getToolType(), "MAGIC_Crayon");
}

TEST_F(GameDrawSettingTest, ToolKindsAreReadOnceWithoutRegardToCaseAndAnUnknownOneIsNamed) {
    testsupport::LogCapture log;
    ASSERT_TRUE(load(R"({"settings": [{"color_list": [
        {"type": "Crayon"}, {"type": "MAGIC_paint"}, {"type": "eraser_Paint"}, {"type": "Sticker"},
        {"type": "magic_brush"}, {"type": "pencil"}, {}]}]})",
                     Manager::kSettings));
    EXPECT_EQ(manager().getSetting(0).toolKinds,
              (std::vector<ToolKind>{ToolKind::Crayon, ToolKind::MagicPaint, ToolKind::EraserPaint, ToolKind::Sticker,
                                     ToolKind::MagicBrush, ToolKind::Unknown, ToolKind::Unknown}));
    EXPECT_TRUE(log.contains("settings[0].color_list[5].type \"pencil\" is no tool kind")) << log.text();
    manager().setMenuIndex(0);
    manager().setToolIndex(1);
    EXPECT_EQ(manager().getToolKind(), ToolKind::MagicPaint);
    EXPECT_EQ(manager().getToolType(), "MAGIC_paint") << "the text stays as written, for the log events";
    manager().setMenuIndex(5);
    EXPECT_EQ(manager().getToolKind(), ToolKind::Unknown) << "no current tool";
}

TEST(MenuConditionsTest, BannersFollowTheirSwitchAndThePlayCount) {
    struct Case {
        const char* type;
        int playCount;
        const char* visible;
        int limit;
        bool shown;
    } cases[] = {
        {"banner_item_2", 0, "true", 3, false},   {"banner_item_2", 2, "true", 3, false},
        {"banner_item_2", 3, "TRUE", 3, true},    {"banner_item_2", 7, "True", 3, true},
        {"banner_item_1", 99, "false", 0, false}, {"Banner_Item_1", 0, "true", 0, true},
        {"banner_item_1", 5, "yes", 0, false},    {"game_item", -1, "false", 9, true},
    };
    for (const Case& c : cases) {
        MenuConditions conditions = conditionsWithCount(c.playCount);
        conditions.banner1Visible = conditions.banner2Visible = c.visible;
        conditions.banner1Limit = conditions.banner2Limit = c.limit;
        EXPECT_EQ(isMainMenuEntryShown(c.type, conditions), c.shown)
            << c.type << " count " << c.playCount << " visible " << c.visible << " limit " << c.limit;
    }
}

TEST(MenuConditionsTest, RemoteValuesComeFromTheConfigurationStore) {
    DataManager::shareInstance()->parseData(R"({"config": [{"k": "banner_item_1_visible", "v": "False"},
        {"k": "banner_item_2_visible_condition", "v": "3 visits"}]})");
    MenuConditions now = readMenuConditions();
    DataManager::shareInstance()->clearDatas();
    EXPECT_EQ(now.banner1Visible, "False");
    EXPECT_EQ(now.banner2Visible, "true");   // not configured: the default
    EXPECT_EQ(now.banner1Limit, 0);
    EXPECT_EQ(now.banner2Limit, 3);
}

TEST_F(GameDrawSettingTest, BannerAppearsFromTheVisitThatReachesItsLimit) {
    for (int count = 0; count <= 3; ++count) {
        manager().setMenuConditionReader([count] {
            MenuConditions conditions = conditionsWithCount(count);
            conditions.banner2Limit = 3;
            conditions.banner1Visible = "False";
            return conditions;
        });
        ASSERT_TRUE(load(kFixture, Manager::kMainMenu));
        EXPECT_EQ(menuIds(), count < 3 ? (std::vector<int>{1, 3}) : (std::vector<int>{1, 3, 9})) << count;
    }
}

TEST(ColourTextTest, PairsReadOnlyTheCharactersThereAre) {
    struct Case {
        const char* text;
        int64_t r, g, b;
    } cases[] = {
        {"#ff8000", 255, 128, 0},
        {"xff8000", 255, 128, 0},
        {"#FFffFF", 255, 255, 255},
        {"#ff80a", 255, 128, 10},   // the last pair has one character
        {"#ff80", 255, 128, 0},
        {"#f", 15, 0, 0},
        {"#", 0, 0, 0},
        {"", 0, 0, 0},
        {"#zz8000", 0, 128, 0},   // no digit
        {"#1g2h3i", 1, 2, 3},     // digits up to the first non-digit
    };
    for (const Case& c : cases) {
        Manager::ColorComponents parsed = Manager::parseColorText(c.text);
        EXPECT_EQ(parsed.r, c.r) << c.text;
        EXPECT_EQ(parsed.g, c.g) << c.text;
        EXPECT_EQ(parsed.b, c.b) << c.text;
    }
}

TEST_F(GameDrawSettingTest, ShortColourTextsLoadAsMissingDigitsWithALineNamingTheKey) {
    testsupport::LogCapture log;
    ASSERT_TRUE(load(R"({"settings": [{"color_list": [{"type": "crayon", "color": "#ff"}, {"type": "paint"}]}]})",
                     Manager::kSettings));
    Manager::Setting tab = manager().getSetting(0);
    ASSERT_EQ(tab.toolColors.size(), 2u);
    EXPECT_EQ(tab.toolColors[0], (Color3B{255, 0, 0}));
    EXPECT_EQ(tab.toolColors[1], Color3B::black());
    EXPECT_TRUE(log.contains("config/menu_setting.txt: settings[0].color_list[0].color \"#ff\"")) << log.text();
    EXPECT_TRUE(log.contains("settings[0].color_list[1].color \"\"")) << log.text();
}

TEST_F(GameDrawSettingTest, OutOfRangeIndexesReadNothingAndSayItOnce) {
    ASSERT_TRUE(load(R"({"settings": [{"default_tool_id": 7, "brush_size": 30,
                                       "color_list": [{"type": "crayon", "brush_normal": "c.png", "color": "#ffffff"}]}]})",
                     Manager::kSettings));
    {
        testsupport::LogCapture log;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(manager().getToolType(), "");
            EXPECT_EQ(manager().getToolNormal(), "");
            EXPECT_EQ(manager().getToolColor(), Color3B::black());
            EXPECT_EQ(manager().getToolColorR() + manager().getToolColorG() + manager().getToolColorB(), 0);
        }
        EXPECT_EQ(manager().getToolSize(), 30.0f);   // the draw menu itself is there
        EXPECT_EQ(log.text(),
                  "GameDrawSettingManager: config/menu_setting.txt: draw menu 0, tool 7 is outside the lists "
                  "(1 draw menus); the current tool reads nothing\n");
    }
    testsupport::LogCapture log;
    manager().setMenuIndex(4);
    EXPECT_EQ(manager().getToolSize(), 0.0f);
    EXPECT_EQ(manager().getToolIndex(), 0);
    EXPECT_EQ(manager().getDefaultToolIndex(), 0);
    EXPECT_EQ(manager().getToolType(), "");
    manager().setToolIndex(0);
    EXPECT_TRUE(log.contains("draw menu 4")) << log.text();
    EXPECT_TRUE(manager().getSetting(4).toolTypes.empty());
    EXPECT_EQ(manager().getMainMenu(-1).menuType, "");
}

TEST_F(GameDrawSettingTest, NoParticleColoursAnswerWhite) {
    ASSERT_TRUE(load(R"({"particle_color": []})", Manager::kParticleColors));
    EXPECT_EQ(manager().getParticleColorRandom(), Color3B::white());
}

// Files the loader refuses whole: every list stays as it was.
TEST_F(GameDrawSettingTest, UnreadableFilesKeepEveryList) {
    struct Case {
        std::string text;
        const char* diagnostic;
    } cases[] = {
        {R"({"menu_list": [)", "config/menu_setting.txt: not valid JSON"},
        {std::string(5000, '[') + std::string(5000, ']'), "config/menu_setting.txt: not valid JSON"},
        {"", "config/menu_setting.txt: not valid JSON"},
        {R"([{"menu_list": []}])", "config/menu_setting.txt: the top level is not an object"},
        {"null", "config/menu_setting.txt: the top level is not an object"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        EXPECT_FALSE(load(c.text, Manager::kAllParts));
        EXPECT_TRUE(log.contains(c.diagnostic)) << c.text.substr(0, 40) << "\n" << log.text();
        EXPECT_EQ(menuIds(), (std::vector<int>{1, 3, 8, 9})) << c.text;
        EXPECT_EQ(manager().getSetting(0).toolTypes.size(), 4u) << c.text;
        EXPECT_NE(manager().getParticleColorRandom(), Color3B::white()) << c.text;
    }
}

TEST_F(GameDrawSettingTest, MissingFileKeepsEveryListAndNamesTheFile) {
    testsupport::TempDir dir;   // an asset root without the file
    engine::FileUtils& files = engine::FileUtils::shared();
    std::vector<std::string> saved = files.getSearchPaths();
    files.setSearchPaths({dir.path()});
    testsupport::LogCapture log;
    manager().initSettings();
    EXPECT_TRUE(log.contains("config/menu_setting.txt: setting file missing")) << log.text();
    EXPECT_EQ(menuIds(), (std::vector<int>{1, 3, 8, 9}));

    dir.write("config/menu_setting.txt", R"({"menu_list": [{"visible": true, "menu_id": 5}]})");
    manager().updateMainMenu();
    EXPECT_EQ(menuIds(), (std::vector<int>{5}));
    EXPECT_EQ(manager().getSettingTotal(), 2);
    files.setSearchPaths(saved);
}

// Parts of the wrong kind count as absent; the rest of the file still loads.
TEST_F(GameDrawSettingTest, WrongKindsAreSkippedByKeyAndTheRestLoads) {
    struct Case {
        const char* text;
        const char* diagnostic;
        std::vector<int> menuIds;
        size_t firstTabTools;
    } cases[] = {
        {R"({"menu_list": {"visible": true}, "settings": [{"color_list": [{"type": "crayon"}]}]})",
         "config/menu_setting.txt: menu_list is not an array",
         {},
         1},
        {R"({"menu_list": [7, {"visible": true, "menu_id": 4}], "settings": [{"color_list": "crayon"}]})",
         "config/menu_setting.txt: menu_list[0] is not an object",
         {4},
         0},
        {R"({"menu_list": [{"visible": true, "menu_id": "seven"}], "settings": [{"file_list": [[1]]}]})",
         "config/menu_setting.txt: menu_list[0].menu_id is not an integer",
         {0},
         0},
        {R"({"menu_list": [{"visible": "yes", "menu_id": 3}], "settings": [{"color_list": [{"type": {}}]}]})",
         "config/menu_setting.txt: menu_list[0].visible is not a boolean",
         {},
         1},
        {R"({"settings": [{"color_list": [{"type": ["crayon"], "color": 5}]}]})",
         "config/menu_setting.txt: settings[0].color_list[0].type is not a text",
         {},
         1},
        {R"({"settings": [{"file_list": [{"type": "sticker", "color": "#ffffff"}, 3]}]})",
         "config/menu_setting.txt: settings[0].file_list[1] is not an object",
         {},
         1},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        EXPECT_TRUE(load(c.text, Manager::kAllParts));
        EXPECT_TRUE(log.contains(c.diagnostic)) << c.text << "\n" << log.text();
        EXPECT_EQ(menuIds(), c.menuIds) << c.text;
        ASSERT_EQ(manager().getSettingTotal(), 1) << c.text;
        EXPECT_EQ(manager().getSetting(0).toolTypes.size(), c.firstTabTools) << c.text;
    }
}

}   // namespace

namespace {

// The pack's own file: it loads without a diagnostic, and in both kinds of canvas
// visit every draw menu opens on a tool it has.
TEST(ShippedSettingsTest, LoadCleanlyAndEveryDrawMenuOpensOnATool) {
    engine::FileUtils& files = engine::FileUtils::shared();
    std::vector<std::string> saved = files.getSearchPaths();
    files.setSearchPaths({CONTENT_PACK_DIR});
    Manager& settings = *Manager::shareInstance();
    settings.setMenuConditionReader([] { return MenuConditions{}; });
    testsupport::LogCapture log;
    settings.initSettings();
    EXPECT_GT(settings.getMainMenuTotal(), 0);
    for (bool leaveOutMagic : {false, true}) {
        settings.updateSetting(leaveOutMagic);
        ASSERT_GT(settings.getSettingTotal(), 0);
        for (int menu = 0; menu < settings.getSettingTotal(); ++menu) {
            settings.setMenuIndex(menu);
            EXPECT_NE(settings.getToolType(), "") << "draw menu " << menu << (leaveOutMagic ? " without magic" : "");
            EXPECT_GT(settings.getToolSize(), 0.0f) << "draw menu " << menu;
        }
    }
    EXPECT_EQ(log.text(), "");
    settings.setMenuIndex(0);
    settings.setMenuConditionReader(nullptr);
    files.setSearchPaths(saved);
}

}   // namespace
