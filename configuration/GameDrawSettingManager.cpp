#include "configuration/GameDrawSettingManager.h"

#include <json/reader.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "bridge/ZoGameProperty.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"

namespace {

constexpr const char* kTag = "GameDrawSettingManager";
constexpr const char* kSelectedPictureKey = "game_menu_selected_id";   // in the host's property store

// ---- typed reads that never throw ----------------------------------------------------------
// jsoncpp throws when a value of one kind is read as another; the file is
// asset input, so a value of the wrong kind reads as the kind's default and
// is reported by its key.

std::string keyPath(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }

void reportWrongKind(const std::string& fileName, const std::string& where, const char* key, const char* expected) {
    ENGINE_LOGW(kTag, "%s: %s is not %s; read as its default", fileName.c_str(), keyPath(where, key).c_str(), expected);
}

int readInt(const Json::Value& object, const char* key, const std::string& where, const std::string& fileName) {
    const Json::Value& value = object[key];
    if (value.isNull()) return 0;
    if (value.isConvertibleTo(Json::intValue) && !value.isString()) return value.asInt();
    reportWrongKind(fileName, where, key, "an integer");
    return 0;
}

bool readBool(const Json::Value& object, const char* key, const std::string& where, const std::string& fileName) {
    const Json::Value& value = object[key];
    if (value.isNull()) return false;
    if (value.isConvertibleTo(Json::booleanValue) && !value.isString()) return value.asBool();
    reportWrongKind(fileName, where, key, "a boolean");
    return false;
}

std::string readString(const Json::Value& object, const char* key, const std::string& where,
                       const std::string& fileName) {
    const Json::Value& value = object[key];
    if (value.isNull()) return {};
    if (value.isConvertibleTo(Json::stringValue)) return value.asString();
    reportWrongKind(fileName, where, key, "a text");
    return {};
}

// The member as a list: an array, or nothing (reported when it is present but not an array).
const Json::Value& readList(const Json::Value& object, const char* key, const std::string& where,
                            const std::string& fileName) {
    static const Json::Value empty(Json::arrayValue);
    const Json::Value& value = object[key];
    if (value.isArray()) return value;
    if (!value.isNull())
        ENGINE_LOGW(kTag, "%s: %s is not an array; it gives no entries", fileName.c_str(), keyPath(where, key).c_str());
    return empty;
}

// The element is an object; other elements are skipped with one line.
bool isEntry(const Json::Value& element, const std::string& where, const std::string& fileName) {
    if (element.isObject()) return true;
    ENGINE_LOGW(kTag, "%s: %s is not an object; skipped", fileName.c_str(), where.c_str());
    return false;
}

std::string elementPath(const std::string& where, const char* key, Json::ArrayIndex index) {
    return strutil::format("%s[%u]", keyPath(where, key).c_str(), index);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The hexadecimal value of the pair at `first`: digits up to the first non-digit or
// the end of the text; 0 when the pair starts with no digit.
int64_t readPair(const std::string& text, size_t first) {
    int64_t value = 0;
    for (size_t i = first; i < first + 2 && i < text.size(); ++i) {
        int digit = hexDigit(text[i]);
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

bool isWellFormedColor(const std::string& text) {
    if (text.size() != 7) return false;
    for (size_t i = 1; i < 7; ++i)
        if (hexDigit(text[i]) < 0) return false;
    return true;
}

GameDrawSettingManager::ColorComponents readColor(const Json::Value& object, const std::string& where,
                                                  const std::string& fileName) {
    std::string text = readString(object, "color", where, fileName);
    if (!isWellFormedColor(text))
        ENGINE_LOGW(kTag, "%s: %s \"%s\" is not a #RRGGBB colour; missing or non-hexadecimal digits read as 0",
                    fileName.c_str(), keyPath(where, "color").c_str(), text.c_str());
    return GameDrawSettingManager::parseColorText(text);
}

}   // namespace

engine::Color3B GameDrawSettingManager::ColorComponents::bytes() const {
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

GameDrawSettingManager* GameDrawSettingManager::shareInstance() {
    static GameDrawSettingManager* instance = new GameDrawSettingManager();
    return instance;
}

GameDrawSettingManager::GameDrawSettingManager() : m_fnReadConditions(readMenuConditions) {}

void GameDrawSettingManager::setMenuConditionReader(MenuConditionReader reader) {
    m_fnReadConditions = reader ? std::move(reader) : MenuConditionReader(readMenuConditions);
}

GameDrawSettingManager::ColorComponents GameDrawSettingManager::parseColorText(const std::string& text) {
    return {readPair(text, 1), readPair(text, 3), readPair(text, 5)};
}

// ---- loading -------------------------------------------------------------------------------

void GameDrawSettingManager::initSettings() { loadFromFile(kAllParts, ToolFileKey::StickerNormal, false); }

void GameDrawSettingManager::updateMainMenu() { loadFromFile(kMainMenu, ToolFileKey::File, false); }

void GameDrawSettingManager::updateSetting(bool leaveOutMagic) {
    loadFromFile(kSettings, ToolFileKey::File, leaveOutMagic);
}

bool GameDrawSettingManager::loadFromFile(unsigned parts, ToolFileKey toolFileKey, bool leaveOutMagic) {
    std::vector<uint8_t> bytes;
    if (!engine::FileUtils::shared().getFileData(kSettingFile, bytes) || bytes.empty()) {
        ENGINE_LOGW(kTag, "%s: setting file missing, unreadable or empty; the lists stay as they were", kSettingFile);
        return false;
    }
    return loadFromText(std::string(bytes.begin(), bytes.end()), parts, toolFileKey, leaveOutMagic);
}

bool GameDrawSettingManager::loadFromText(const std::string& text, unsigned parts, ToolFileKey toolFileKey,
                                          bool leaveOutMagic, const std::string& fileName) {
    Json::Value root;
    std::string errors;
    if (!engine::parseJsonText(text, root, errors)) {
        ENGINE_LOGW(kTag, "%s: not valid JSON (%s); the lists stay as they were", fileName.c_str(),
                    strutil::trim(errors).c_str());
        return false;
    }
    if (!root.isObject()) {
        ENGINE_LOGW(kTag, "%s: the top level is not an object; the lists stay as they were", fileName.c_str());
        return false;
    }
    if (parts & kMainMenu) buildMainMenu(readList(root, "menu_list", "", fileName), fileName);
    if (parts & kSettings)
        buildSettings(readList(root, "settings", "", fileName), toolFileKey, leaveOutMagic, fileName);
    if (parts & kParticleColors) buildParticleColors(readList(root, "particle_color", "", fileName), fileName);
    return true;
}

void GameDrawSettingManager::buildMainMenu(const Json::Value& list, const std::string& fileName) {
    m_vecMainMenu.clear();
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        MenuConditions conditions = m_fnReadConditions();
        std::string where = elementPath("", "menu_list", i);
        const Json::Value& element = list[i];
        if (!isEntry(element, where, fileName) || !readBool(element, "visible", where, fileName)) continue;
        MainMenu entry;
        entry.menuId = readInt(element, "menu_id", where, fileName);
        entry.visible = true;
        entry.menuType = readString(element, "menu_type", where, fileName);
        entry.menuFile1 = readString(element, "menu_file1", where, fileName);
        entry.menuFile2 = readString(element, "menu_file2", where, fileName);
        entry.menuBgFile = readString(element, "menu_bgfile", where, fileName);
        if (isMainMenuEntryShown(entry.menuType, conditions)) m_vecMainMenu.push_back(std::move(entry));
    }
}

void GameDrawSettingManager::buildSettings(const Json::Value& list, ToolFileKey toolFileKey, bool leaveOutMagic,
                                           const std::string& fileName) {
    m_vecDefaultToolIndex.clear();
    m_vecToolIndex.clear();
    m_vecSetting.clear();
    const char* imageKey = toolFileKey == ToolFileKey::File ? "file" : "sticker_normal";
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        std::string where = elementPath("", "settings", i);
        const Json::Value& element = list[i];
        if (!isEntry(element, where, fileName)) continue;
        int defaultTool = readInt(element, "default_tool_id", where, fileName);
        m_vecDefaultToolIndex.push_back(defaultTool);
        m_vecToolIndex.push_back(defaultTool);
        Setting setting;
        setting.brushSize = readInt(element, "brush_size", where, fileName);
        setting.menuNormal = readString(element, "menu_normal", where, fileName);
        setting.menuSelected = readString(element, "menu_selected", where, fileName);
        setting.effectSound = readString(element, "effect_sound", where, fileName);
        appendTools(setting, readList(element, "color_list", where, fileName), "brush_normal", leaveOutMagic,
                    keyPath(where, "color_list"), fileName);
        appendTools(setting, readList(element, "file_list", where, fileName), imageKey, leaveOutMagic,
                    keyPath(where, "file_list"), fileName);
        m_vecSetting.push_back(std::move(setting));
    }
}

void GameDrawSettingManager::appendTools(Setting& setting, const Json::Value& list, const char* imageKey,
                                         bool leaveOutMagic, const std::string& listPath, const std::string& fileName) {
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        std::string where = strutil::format("%s[%u]", listPath.c_str(), i);
        const Json::Value& element = list[i];
        if (!isEntry(element, where, fileName)) continue;
        std::string type = readString(element, "type", where, fileName);
        const ToolKind kind = toolKindFromText(type);
        if (leaveOutMagic && isLeftOutOfEmptyPages(kind)) continue;
        if (kind == ToolKind::Unknown)
            ENGINE_LOGW(kTag, "%s: %s \"%s\" is no tool kind; the tool draws as a crayon does", fileName.c_str(),
                        keyPath(where, "type").c_str(), type.c_str());
        ColorComponents color = readColor(element, where, fileName);
        setting.toolTypes.push_back(std::move(type));
        setting.toolKinds.push_back(kind);
        setting.toolFiles.push_back(readString(element, imageKey, where, fileName));
        setting.toolColors.push_back(color.bytes());
        setting.toolColorR.push_back(color.r);
        setting.toolColorG.push_back(color.g);
        setting.toolColorB.push_back(color.b);
    }
}

void GameDrawSettingManager::buildParticleColors(const Json::Value& list, const std::string& fileName) {
    m_vecParticleColor.clear();
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        std::string where = elementPath("", "particle_color", i);
        if (isEntry(list[i], where, fileName))
            m_vecParticleColor.push_back(readColor(list[i], where, fileName).bytes());
    }
}

// ---- picture-menu entries ----------------------------------------------------------------------

GameDrawSettingManager::MainMenu GameDrawSettingManager::getMainMenu(int position) const {
    if (position >= 0 && position < getMainMenuTotal()) return m_vecMainMenu[position];
    ENGINE_LOGW(kTag, "%s: picture-menu position %d is outside the %d entries; an empty entry", kSettingFile, position,
                getMainMenuTotal());
    return {};
}

GameDrawSettingManager::MainMenu GameDrawSettingManager::getMainMenuByItemId(int id) const {
    for (const MainMenu& entry : m_vecMainMenu)
        if (entry.menuId == id) return entry;
    return {};
}

int GameDrawSettingManager::getSelectedPictureId() {
    return ZoGameProperty::sharedInstance()->getInt(kSelectedPictureKey, 1);
}

void GameDrawSettingManager::setSelectedPictureId(int id) {
    ZoGameProperty::sharedInstance()->setInt(kSelectedPictureKey, id);
}

int GameDrawSettingManager::getNextPictureId(int id) const {
    auto isPicture = [](const MainMenu& entry) {
        return strutil::equalsIgnoreCase(entry.menuType, "game_item") ||
               strutil::equalsIgnoreCase(entry.menuType, "game_item_empty");
    };
    std::vector<int> pictures;
    for (const MainMenu& entry : m_vecMainMenu)
        if (isPicture(entry)) pictures.push_back(entry.menuId);
    if (pictures.empty()) return 0;
    auto current = std::find(pictures.begin(), pictures.end(), id);
    if (current == pictures.end() || current + 1 == pictures.end()) return pictures.front();
    return *(current + 1);
}

// ---- draw menus and the current tool ----------------------------------------------------------------

GameDrawSettingManager::Setting GameDrawSettingManager::getSetting(int index) const {
    if (index >= 0 && index < getSettingTotal()) return m_vecSetting[index];
    ENGINE_LOGW(kTag, "%s: draw menu %d is outside the %d draw menus; an empty draw menu", kSettingFile, index,
                getSettingTotal());
    return {};
}

void GameDrawSettingManager::reportBadIndex(const char* what, int menuIndex, int toolIndex) const {
    if (m_bBadIndexReported && m_iReportedMenuIndex == menuIndex && m_iReportedToolIndex == toolIndex) return;
    m_bBadIndexReported = true;
    m_iReportedMenuIndex = menuIndex;
    m_iReportedToolIndex = toolIndex;
    ENGINE_LOGW(kTag, "%s: draw menu %d, tool %d is outside the lists (%d draw menus); %s reads nothing", kSettingFile,
                menuIndex, toolIndex, getSettingTotal(), what);
}

const GameDrawSettingManager::Setting* GameDrawSettingManager::currentSetting() const {
    if (m_iMenuIndex >= 0 && m_iMenuIndex < getSettingTotal()) return &m_vecSetting[m_iMenuIndex];
    return nullptr;
}

bool GameDrawSettingManager::currentTool(const Setting*& setting, size_t& tool) const {
    setting = currentSetting();
    int index = setting ? m_vecToolIndex[m_iMenuIndex] : -1;
    if (setting && index >= 0 && static_cast<size_t>(index) < setting->toolTypes.size()) {
        tool = static_cast<size_t>(index);
        return true;
    }
    reportBadIndex("the current tool", m_iMenuIndex, index);
    return false;
}

int GameDrawSettingManager::getDefaultToolIndex() const {
    if (currentSetting()) return m_vecDefaultToolIndex[m_iMenuIndex];
    reportBadIndex("the default tool", m_iMenuIndex, -1);
    return 0;
}

void GameDrawSettingManager::setToolIndex(int index) {
    if (currentSetting()) {
        m_vecToolIndex[m_iMenuIndex] = index;
        return;
    }
    reportBadIndex("setting the tool", m_iMenuIndex, index);
}

int GameDrawSettingManager::getToolIndex() const {
    if (currentSetting()) return m_vecToolIndex[m_iMenuIndex];
    reportBadIndex("the tool index", m_iMenuIndex, -1);
    return 0;
}

std::string GameDrawSettingManager::getToolType() const {
    const Setting* setting;
    size_t tool;
    return currentTool(setting, tool) ? setting->toolTypes[tool] : std::string();
}

ToolKind GameDrawSettingManager::getToolKind() const {
    const Setting* setting;
    size_t tool;
    return currentTool(setting, tool) ? setting->toolKinds[tool] : ToolKind::Unknown;
}

std::string GameDrawSettingManager::getToolNormal() const {
    const Setting* setting;
    size_t tool;
    return currentTool(setting, tool) ? setting->toolFiles[tool] : std::string();
}

engine::Color3B GameDrawSettingManager::getToolColor() const {
    const Setting* setting;
    size_t tool;
    return currentTool(setting, tool) ? setting->toolColors[tool] : engine::Color3B::black();
}

int64_t GameDrawSettingManager::getToolColorR() const {
    const Setting* setting;
    size_t tool;
    return currentTool(setting, tool) ? setting->toolColorR[tool] : 0;
}

int64_t GameDrawSettingManager::getToolColorG() const {
    const Setting* setting;
    size_t tool;
    return currentTool(setting, tool) ? setting->toolColorG[tool] : 0;
}

int64_t GameDrawSettingManager::getToolColorB() const {
    const Setting* setting;
    size_t tool;
    return currentTool(setting, tool) ? setting->toolColorB[tool] : 0;
}

float GameDrawSettingManager::getToolSize() const {
    if (const Setting* setting = currentSetting()) return static_cast<float>(setting->brushSize);
    reportBadIndex("the brush size", m_iMenuIndex, -1);
    return 0.0f;
}

// ---- particles -------------------------------------------------------------------------------------

engine::Color3B GameDrawSettingManager::getParticleColorRandom() const {
    if (m_vecParticleColor.empty()) return engine::Color3B::white();
    return m_vecParticleColor[VelaUtil::random_int(static_cast<int>(m_vecParticleColor.size()))];
}
