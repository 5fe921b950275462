// VelaUtil: the scene framework's shared helpers, all static: the app's
// language, searches of the node tree, hit tests, time, random numbers and
// reading layout files.
//
// Language: the current language is the device's (the engine application's
// first preferred locale, mapped onto the supported codes, "en" otherwise)
// unless a caller overrides it with `setCurrentLanguageCode`; the override
// lives for the process. The supported codes, in the order of
// engine::LanguageType: en zh fr it de es nl ru ko ja hu pt ar. Without an
// application object the device counts as English with the one preferred
// locale "en-US".
//
// Tree searches walk depth-first in pre-order (a node before its children,
// children in their draw order) and append what they find to the caller's
// list; a null node finds nothing. The depth counts levels below the node:
// 0 looks at the node alone.
//
// Random numbers come from one WELL1024a generator for the process, seeded
// on first use from the C library generator seeded with the time in seconds.
//
// Ownership: searches hand out pointers the tree owns. `newResizedSprite`
// answers a sprite the caller owns one reference of; `loadLayout` answers an
// autoreleased root.
//
// Threading: engine thread only (the language override and the generator are plain statics).
//
//   std::string code = VelaUtil::getCurrentLanguageCode();             // "ko" on a Korean device
//   VelaUtil::isTranditionalChinese("zh", "TW");                        // true
//   std::string price = VelaUtil::getSafePriceString("\xEF\xBF\xA6" "1,200");   // "\xE2\x82\xA9" "1,200"
//   engine::Node* sketch = VelaUtil::findFirstChildByTag(scene, "sketch", true);
//   int slot = VelaUtil::random_int(4);                                 // 0, 1, 2 or 3
//   engine::Node* root = VelaUtil::loadLayout("main/menu.ccbi", this);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/nodes/Node.h"

namespace engine {
class Keypadable;
class Sprite;
class Touchable;
}   // namespace engine

class VelaUtil {
public:
    // A language code that, when not empty, replaces the device language; empty at start.
    // Set it through setCurrentLanguageCode.
    static std::string g_strSpecificLanguageCode;

    // Compared lower-cased: the language starts with "zh" and the region is "tw", "hk" or "mo".
    static bool isTranditionalChinese(const std::string& language, const std::string& region);

    // Overrides the device language; an empty code removes the override.
    static void setCurrentLanguageCode(const std::string& code);
    // The override, or else the device language's supported code ("en" for any other).
    static std::string getCurrentLanguageCode();

    // The device's preferred locales in order, each entry whose language is
    // not supported replaced by "en-US".
    static std::vector<std::string> getPreferredLanguageAndRegions();

    // A UTF-8 price with the full-width and small currency signs (dollar,
    // cent, pound, yen, won) replaced by their ordinary forms; every other
    // byte is kept.
    static std::string getSafePriceString(const std::string& price);

    // ---- searching the node tree ---------------------------------------------------
    // The first node carrying the string tag: the node itself (when includeSelf), then each
    // child's subtree in order. Null when there is none.
    static engine::Node* findFirstChildByTag(engine::Node* node, const std::string& tag, bool includeSelf);
    // The same with the engine's integer tag.
    static engine::Node* findFirstChildByTag(engine::Node* node, int tag, bool includeSelf);
    // Appends every node carrying the string tag, down to `depth` levels below the node.
    static void findAllChildsByTag(engine::Node* node, const std::string& tag, std::vector<engine::Node*>& found,
                                   int depth = 999999, bool includeSelf = true);
    static void findAllChildsByTag(engine::Node* node, int tag, std::vector<engine::Node*>& found, int depth = 999999,
                                   bool includeSelf = true);
    // Appends every node of class T (every node for T = engine::Node), down to `depth` levels below the node.
    template <typename T>
    static void findAllChildsByClass(engine::Node* node, std::vector<T*>& found, int depth = 999999,
                                     bool includeSelf = true);

    // Appends every node whose touch (keypad) input is switched on, at any depth, visible or
    // not; the node itself only when includeSelf.
    static void findAllTouchEnable(engine::Node* node, bool includeSelf, std::vector<engine::Touchable*>& found);
    static std::vector<engine::Touchable*> findAllTouchEnable(engine::Node* node, bool includeSelf);
    static void findAllKeyPadEnable(engine::Node* node, bool includeSelf, std::vector<engine::Keypadable*>& found);
    static std::vector<engine::Keypadable*> findAllKeyPadEnable(engine::Node* node, bool includeSelf);

    // ---- hit tests ----------------------------------------------------------------------
    // Whether the point (in the node's space) lies in (0, 0)-(content size), edges included.
    static bool isPositionInsideNode(const engine::Node* node, const engine::Point& nodePoint);
    // The middle of the node's content rectangle, in its space.
    static engine::Point getCenterOfContentSize(const engine::Node* node);

    // ---- time ---------------------------------------------------------------------------
    // Wall-clock milliseconds since the epoch, unless a clock was set in its place.
    static int64_t getMillisecondNow();
    // Puts a clock in the wall clock's place (null: the wall clock again). The desktop
    // host's play scripts set one that follows the script's frames, so the speed of a
    // scripted finger does not depend on how fast the machine draws.
    static void setMillisecondClock(int64_t (*clock)());

    // ---- random numbers -------------------------------------------------------------------
    // x times a uniform number in [0, 1): one step of the generator, seeding it on first use.
    static float random_raw(float x);
    static float random(float x) { return random_raw(x); }
    // a + random_raw(b - a).
    static float random(float a, float b) { return a + random_raw(b - a); }
    // 0 ... n - 1 for n > 0 (one step, truncated toward zero).
    static int random_int(int n);
    // The wall clock in microseconds modulo n (its raw value, cut to an int, for n = 0).
    static int random_int_from_time(int n);
    // The first-use seeding with a given C library seed: srand(seed), then each state word is
    // (rand() << 16) ^ rand() and the index 0. First use calls it with the time in seconds.
    static void seedRandomWithCLibrary(unsigned seed);
    // Puts the generator in a known state (tests); the index is taken modulo 32.
    static void setRandomState(const uint32_t (&state)[32], unsigned index);
    // Makes the next random number seed the generator again, as at start (tests).
    static void forgetRandomSeed();

    // ---- layouts and animation -------------------------------------------------------------
    // Reads a layout file with a fresh reader over the shared loader library (with the
    // framework's loaders registered, see VelaNodeLoaders.h); the owner is the
    // member-variable assigner and selector resolver (through the interfaces it implements).
    // The root, autoreleased, or null with the reader's diagnostic.
    static engine::Node* loadLayout(const std::string& file, engine::Ref* owner, const engine::Size& canvasSize);
    // The same with the window as canvas.
    static engine::Node* loadLayout(const std::string& file, engine::Ref* owner);
    // Plays the timeline of that name of the node's layout (its user object's animation
    // manager) from its start; false when the node has no such timeline. `unused` is ignored.
    static bool runAnimationForSequenceName(engine::Node* node, const std::string& timelineName, bool unused = false);
    // The sprite's texture rectangle drawn at exactly width x height into a texture of its own:
    // an upright sprite the caller owns one reference of, or null (null sprite, no texture of that size).
    static engine::Sprite* newResizedSprite(engine::Sprite* sprite, float width, float height);
};

template <typename T>
void VelaUtil::findAllChildsByClass(engine::Node* node, std::vector<T*>& found, int depth, bool includeSelf) {
    if (!node) return;
    if (includeSelf)
        if (T* match = dynamic_cast<T*>(node)) found.push_back(match);
    if (depth <= 0) return;
    for (engine::Node* child : node->getChildren()) findAllChildsByClass(child, found, depth - 1, true);
}
