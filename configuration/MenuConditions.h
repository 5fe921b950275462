// MenuConditions: when the picture menu shows its banner entries.
//
// A "banner_item_1" entry is kept while the remote value
// "banner_item_1_visible" (default "true") is "true" in any letter case and
// the play count ("play_coloring_count", the canvas visits so far) has reached
// "banner_item_1_visible_condition" (a decimal number, default "0");
// "banner_item_2" likewise with its own two values. Every other kind of entry
// is kept.
//
// `readMenuConditions` is the one place that asks the host's property store
// and the configuration store for these values; the settings manager calls it
// afresh for every entry it reads.
//
//   MenuConditions now = readMenuConditions();
//   if (isMainMenuEntryShown(entry.menuType, now)) keep(entry);
#pragma once

#include <functional>
#include <string>

struct MenuConditions {
    int playCount = 0;                     // "play_coloring_count"
    std::string banner1Visible = "true";   // "banner_item_1_visible"
    std::string banner2Visible = "true";   // "banner_item_2_visible"
    int banner1Limit = 0;                  // "banner_item_1_visible_condition", as C atoi reads it
    int banner2Limit = 0;                  // "banner_item_2_visible_condition"
};

using MenuConditionReader = std::function<MenuConditions()>;

// The values as the property store and the configuration store hold them now.
MenuConditions readMenuConditions();

// Whether a picture-menu entry of this kind (compared without letter case) is kept.
bool isMainMenuEntryShown(const std::string& menuType, const MenuConditions& conditions);
