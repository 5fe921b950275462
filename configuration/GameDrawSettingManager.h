// GameDrawSettingManager: the colouring book's content configuration and the
// canvas's tool state.
//
// It reads the asset "config/menu_setting.txt" (a JSON object, described in
// docs/drawing-settings.md) into three lists: the picture-menu entries
// ("menu_list"), the draw menus ("settings", each a tool tab with its brush
// size and tools) and the particle colours ("particle_color"). It also keeps which draw menu is current, which tool is
// current in each draw menu, and the path of the last saved picture.
//
// Loads: `initSettings` rebuilds all three lists, `updateMainMenu` the
// picture-menu entries only, `updateSetting` the draw menus and both tool
// index lists only. `updateSetting(true)` leaves out the "magic_paint" and
// "magic_crayon" tools (an empty page has no colour image to reveal); the
// default tool index then counts in the shortened list. Banner entries
// ("banner_item_1", "banner_item_2") are kept only while the remote
// configuration shows them and the play count has reached their limit
// (MenuConditions.h).
//
// The file is asset input, so nothing in it can stop the app: a file that is
// missing or does not parse leaves every list as it was; a member of the
// wrong kind counts as absent; each such fault is one diagnostic line under
// "GameDrawSettingManager" naming the file and the key. Colour texts
// ("#RRGGBB") read the pairs at positions 1-2, 3-4 and 5-6; characters the
// text does not have count as no digit, so a short text never reads past its
// end.
//
// Current-tool reads that a configuration puts out of range (a "default_tool_id"
// beyond its tool list, a menu index beyond the draw menus) read nothing
// outside the lists: they answer an empty text, black, 0 or size 0, and say
// so in one log line (again only when the faulty indexes change).
// `getParticleColorRandom` with no particle colours answers white.
//
//   GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
//   settings->updateSetting(false);
//   settings->setMenuIndex(0);
//   settings->setToolIndex(settings->getDefaultToolIndex());
//   if (isFillTool(settings->getToolKind())) ...
//
// Lifetime: one instance per process, made on first use, never destroyed.
// Threading: engine thread only; no locking.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

#include "configuration/MenuConditions.h"
#include "configuration/ToolKind.h"
#include "engine/base/Color.h"

class GameDrawSettingManager {
public:
    struct MainMenu {
        int menuId = 0;           // "menu_id": the picture number of a "game_item"
        bool visible = false;     // "visible": true in every kept entry
        std::string menuType;     // "menu_type": "game_item", "game_item_empty", "banner_item_1" ...
        std::string menuFile1;    // "menu_file1": panel image (a picture's unselected panel)
        std::string menuFile2;    // "menu_file2": second panel image (a picture's selected panel)
        std::string menuBgFile;   // "menu_bgfile": panel background image
    };

    struct Setting {
        int brushSize = 0;          // "brush_size": in canvas points
        std::string menuNormal;     // "menu_normal": kept, not read
        std::string menuSelected;   // "menu_selected": kept, not read
        std::string effectSound;    // "effect_sound": kept, not read
        // One element per tool, color_list tools first, then file_list tools.
        std::vector<std::string> toolTypes;        // "type", as written
        std::vector<ToolKind> toolKinds;           // "type" as a kind (ToolKind.h)
        std::vector<std::string> toolFiles;        // "brush_normal", or "file" / "sticker_normal"
        std::vector<engine::Color3B> toolColors;   // "color" as three bytes
        std::vector<int64_t> toolColorR;           // "color": red as parsed, 0-255
        std::vector<int64_t> toolColorG;           // "color": green as parsed
        std::vector<int64_t> toolColorB;           // "color": blue as parsed
    };

    // The components of a colour text, each the pair's hexadecimal value (0 without a digit).
    struct ColorComponents {
        int64_t r = 0;
        int64_t g = 0;
        int64_t b = 0;
        engine::Color3B bytes() const;
    };

    static GameDrawSettingManager* shareInstance();
    virtual ~GameDrawSettingManager() = default;

    // ---- loading ------------------------------------------------------------------------
    void initSettings();
    void updateMainMenu();
    // `leaveOutMagic`: skip the "magic_paint" and "magic_crayon" tools.
    void updateSetting(bool leaveOutMagic);

    // The file every load reads.
    static constexpr const char* kSettingFile = "config/menu_setting.txt";
    // Where the banner rule's play count and remote values come from: the app's own
    // store by default (MenuConditions.h); a test gives fixed values.
    void setMenuConditionReader(MenuConditionReader reader);

    // ---- picture-menu entries ---------------------------------------------------------------
    int getMainMenuTotal() const { return static_cast<int>(m_vecMainMenu.size()); }
    // An empty record (and one log line) for a position outside the list.
    MainMenu getMainMenu(int position) const;
    // The first entry with that id; a record with empty texts when none has it.
    MainMenu getMainMenuByItemId(int id) const;
    // The picture after picture `id` in the menu's order ("game_item" and "game_item_empty" entries,
    // from the first again after the last); the first picture when `id` is none; 0 with no pictures.
    int getNextPictureId(int id) const;

    // ---- draw menus and the current tool ---------------------------------------------------------
    // An empty record (and one log line) for an index outside the list.
    Setting getSetting(int index) const;
    int getSettingTotal() const { return static_cast<int>(m_vecSetting.size()); }
    void setMenuIndex(int index) { m_iMenuIndex = index; }
    int getMenuIndex() const { return m_iMenuIndex; }
    int getDefaultToolIndex() const;
    void setToolIndex(int index);
    int getToolIndex() const;
    std::string getToolType() const;
    // The current tool's kind; `Unknown` when there is no current tool.
    ToolKind getToolKind() const;
    std::string getToolNormal() const;
    engine::Color3B getToolColor() const;
    int64_t getToolColorR() const;
    int64_t getToolColorG() const;
    int64_t getToolColorB() const;
    float getToolSize() const;

    // ---- saved picture and particles -------------------------------------------------------------
    const std::string& getSavePath() const { return m_strSavePath; }
    // The picture the child chose last, kept in the host's property store ("game_menu_selected_id",
    // 1 when none was chosen): the canvas and the ending show it.
    static int getSelectedPictureId();
    static void setSelectedPictureId(int id);
    void setSavePath(const std::string& path) { m_strSavePath = path; }
    // A uniformly chosen particle colour; white when there is none.
    engine::Color3B getParticleColorRandom() const;

    // ---- the file's parts, for the loads above and the fuzz target --------------------------------
    // Which lists a load rebuilds.
    enum LoadParts : unsigned {
        kMainMenu = 1,
        kSettings = 2,
        kParticleColors = 4,
        kAllParts = kMainMenu | kSettings | kParticleColors,
    };
    enum class ToolFileKey { File, StickerNormal };   // "file" (updateSetting) or "sticker_normal" (initSettings)
    // Parses the text as the setting file; on success clears and rebuilds the parts
    // named, on failure logs under `fileName` and changes nothing. False on failure.
    bool loadFromText(const std::string& text, unsigned parts, ToolFileKey toolFileKey, bool leaveOutMagic,
                      const std::string& fileName = kSettingFile);
    // The pairs at positions 1-2, 3-4, 5-6 of a "#RRGGBB" text.
    static ColorComponents parseColorText(const std::string& text);

protected:
    GameDrawSettingManager();

private:
    bool loadFromFile(unsigned parts, ToolFileKey toolFileKey, bool leaveOutMagic);
    void buildMainMenu(const Json::Value& list, const std::string& fileName);
    void buildSettings(const Json::Value& list, ToolFileKey toolFileKey, bool leaveOutMagic,
                       const std::string& fileName);
    void appendTools(Setting& setting, const Json::Value& list, const char* imageKey, bool leaveOutMagic,
                     const std::string& where, const std::string& fileName);
    void buildParticleColors(const Json::Value& list, const std::string& fileName);

    // The current draw menu's current tool, when both indexes are inside the lists;
    // otherwise null, with one log line while the faulty pair stays the same.
    const Setting* currentSetting() const;
    bool currentTool(const Setting*& setting, size_t& tool) const;
    void reportBadIndex(const char* what, int menuIndex, int toolIndex) const;

    int m_iMenuIndex = 0;                              // current draw menu; 0 at creation, never checked on set
    std::vector<MainMenu> m_vecMainMenu;               // kept picture-menu entries, file order
    std::vector<int> m_vecDefaultToolIndex;            // per draw menu: "default_tool_id"
    std::vector<int> m_vecToolIndex;                   // per draw menu: the tool selected now
    std::vector<Setting> m_vecSetting;                 // draw menus, file order
    std::string m_strSavePath;                         // last saved picture; empty at creation
    std::vector<engine::Color3B> m_vecParticleColor;   // particle colours, file order
    MenuConditionReader m_fnReadConditions;            // banner rule inputs; the app's store by default
    mutable bool m_bBadIndexReported = false;          // an out-of-range pair was logged; false at first
    mutable int m_iReportedMenuIndex = 0;              // the pair last logged (meaningful once reported)
    mutable int m_iReportedToolIndex = 0;
};
