#include "configuration/MenuConditions.h"

#include <climits>
#include <cstdlib>

#include "bridge/ZoGameProperty.h"
#include "configuration/DataManager.h"
#include "framework/strutil.h"

namespace {

// A remote configuration value, or the default when it is not configured.
std::string configValue(const char* key, const char* defaultValue) {
    return DataManager::shareInstance()->getConfigDataAsString(key, defaultValue);
}

// The decimal number at the start of the text, as C atoi reads it, held to
// the range of an int (a remote value is outside input).
int leadingInt(const std::string& text) {
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool bannerShown(const std::string& visibleText, int limit, int playCount) {
    return strutil::equalsIgnoreCase(visibleText, "true") && playCount >= limit;
}

}   // namespace

MenuConditions readMenuConditions() {
    MenuConditions now;
    now.playCount = ZoGameProperty::sharedInstance()->getInt("play_coloring_count", 0);
    now.banner1Limit = leadingInt(configValue("banner_item_1_visible_condition", "0"));
    now.banner2Limit = leadingInt(configValue("banner_item_2_visible_condition", "0"));
    now.banner1Visible = configValue("banner_item_1_visible", "true");
    now.banner2Visible = configValue("banner_item_2_visible", "true");
    return now;
}

bool isMainMenuEntryShown(const std::string& menuType, const MenuConditions& conditions) {
    if (strutil::equalsIgnoreCase(menuType, "banner_item_1"))
        return bannerShown(conditions.banner1Visible, conditions.banner1Limit, conditions.playCount);
    if (strutil::equalsIgnoreCase(menuType, "banner_item_2"))
        return bannerShown(conditions.banner2Visible, conditions.banner2Limit, conditions.playCount);
    return true;
}
