// Feeds arbitrary bytes to the drawing settings' loader ("config/menu_setting.txt"):
// it must load or report, never crash, and every accessor must stay inside the lists.
#include <cstddef>
#include <cstdint>
#include <string>

#include "configuration/GameDrawSettingManager.h"
#include "engine/base/Log.h"

namespace {
// Reads everything the canvas and the picture menu read, in every draw menu.
size_t touchEveryAccessor(GameDrawSettingManager& settings) {
    size_t total = 0;
    for (int i = 0; i < settings.getMainMenuTotal(); ++i) total += settings.getMainMenu(i).menuType.size();
    for (int menu = -1; menu <= settings.getSettingTotal(); ++menu) {
        settings.setMenuIndex(menu);
        total += settings.getToolType().size() + settings.getToolNormal().size();
        total += static_cast<size_t>(settings.getToolColorR() + settings.getToolColorG() + settings.getToolColorB());
        total += settings.getToolColor().r + static_cast<size_t>(settings.getToolSize());
        settings.setToolIndex(settings.getDefaultToolIndex());
        total += settings.getToolType().size();
    }
    total += settings.getParticleColorRandom().g;
    return total;
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        GameDrawSettingManager::shareInstance()->setMenuConditionReader([] { return MenuConditions{}; });
        return true;
    }();
    (void)quiet;
    GameDrawSettingManager& settings = *GameDrawSettingManager::shareInstance();
    std::string text(reinterpret_cast<const char*>(data), size);
    settings.loadFromText(text, GameDrawSettingManager::kAllParts, GameDrawSettingManager::ToolFileKey::StickerNormal,
                          false);
    settings.loadFromText(text, GameDrawSettingManager::kSettings, GameDrawSettingManager::ToolFileKey::File, true);
    volatile size_t sink = touchEveryAccessor(settings);
    (void)sink;
    return 0;
}
