#include "framework/VelaUtil.h"

#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Touchable.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "framework/VelaNodeLoaders.h"
#include "framework/strutil.h"

std::string VelaUtil::g_strSpecificLanguageCode;

namespace {

// The languages the app has texts for, as one list.
constexpr const char* kSupportedLanguageList = "en,zh,fr,it,de,es,ru,ko,ja,hu,pt,ar,nl";

// Each sign as UTF-8, with its ordinary form. A UTF-8 sequence of a code
// point cannot begin inside another one's, so replacing the byte sequences
// gives the same text as replacing the decoded characters.
struct SignReplacement {
    const char* from;
    const char* to;
};
constexpr SignReplacement kCurrencySigns[] = {
    {"\xEF\xB9\xA9", "$"},              // U+FE69 small dollar sign
    {"\xEF\xBC\x84", "$"},              // U+FF04 full-width dollar sign
    {"\xEF\xBF\xA0", "\xC2\xA2"},       // U+FFE0 full-width cent sign -> U+00A2
    {"\xEF\xBF\xA1", "\xC2\xA3"},       // U+FFE1 full-width pound sign -> U+00A3
    {"\xEF\xBF\xA5", "\xC2\xA5"},       // U+FFE5 full-width yen sign -> U+00A5
    {"\xEF\xBF\xA6", "\xE2\x82\xA9"},   // U+FFE6 full-width won sign -> U+20A9
};

// ---- the WELL1024a generator ----
constexpr unsigned kStateWords = 32;
constexpr unsigned kIndexMask = kStateWords - 1;
constexpr unsigned kM1 = 3, kM2 = 24, kM3 = 10;
constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;

uint32_t g_aRandomState[kStateWords] = {};   // the generator's words; filled on first use
unsigned g_uRandomIndex = 0;                 // 0-31: the word the next step starts from
bool g_bRandomSeeded = false;                // false until the first random number

uint32_t word(unsigned offset) { return g_aRandomState[(g_uRandomIndex + offset) & kIndexMask]; }
uint32_t mixRight(int shift, uint32_t v) { return v ^ (v >> shift); }
uint32_t mixLeft(int shift, uint32_t v) { return v ^ (v << shift); }

// One WELL1024a step: rewrites two words, moves the index back by one and
// answers the word now under it, as a fraction of 2^32 in [0, 1).
double nextUniform() {
    if (!g_bRandomSeeded) VelaUtil::seedRandomWithCLibrary(static_cast<unsigned>(std::time(nullptr)));
    uint32_t z0 = word(kStateWords - 1);
    uint32_t z1 = word(0) ^ mixRight(8, word(kM1));
    uint32_t z2 = mixLeft(19, word(kM2)) ^ mixLeft(14, word(kM3));
    g_aRandomState[g_uRandomIndex] = z1 ^ z2;
    g_uRandomIndex = (g_uRandomIndex + kStateWords - 1) & kIndexMask;
    g_aRandomState[g_uRandomIndex] = mixLeft(11, z0) ^ mixLeft(7, z1) ^ mixLeft(13, z2);
    return g_aRandomState[g_uRandomIndex] * kTwoToMinus32;
}

int64_t microsecondsNow() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}

// Pre-order walk shared by the tag searches: `matches` says whether a node is wanted.
template <typename Match>
engine::Node* findFirst(engine::Node* node, bool includeSelf, const Match& matches) {
    if (!node) return nullptr;
    if (includeSelf && matches(node)) return node;
    for (engine::Node* child : node->getChildren())
        if (engine::Node* found = findFirst(child, true, matches)) return found;
    return nullptr;
}

template <typename Match>
void findAll(engine::Node* node, std::vector<engine::Node*>& found, int depth, bool includeSelf, const Match& matches) {
    if (!node) return;
    if (includeSelf && matches(node)) found.push_back(node);
    if (depth <= 0) return;
    for (engine::Node* child : node->getChildren()) findAll(child, found, depth - 1, true, matches);
}

// Appends every node of interface T that `isOn` accepts, at any depth.
template <typename T, typename IsOn>
void findAllSwitchedOn(engine::Node* node, bool includeSelf, std::vector<T*>& found, const IsOn& isOn) {
    if (!node) return;
    if (includeSelf)
        if (T* candidate = dynamic_cast<T*>(node); candidate && isOn(candidate)) found.push_back(candidate);
    for (engine::Node* child : node->getChildren()) findAllSwitchedOn(child, true, found, isOn);
}

}   // namespace

bool VelaUtil::isTranditionalChinese(const std::string& language, const std::string& region) {
    std::string lowerRegion = strutil::toLower(region);
    return strutil::startsWith(strutil::toLower(language), "zh") &&
           (lowerRegion == "tw" || lowerRegion == "hk" || lowerRegion == "mo");
}

void VelaUtil::setCurrentLanguageCode(const std::string& code) { g_strSpecificLanguageCode = code; }

std::string VelaUtil::getCurrentLanguageCode() {
    if (!g_strSpecificLanguageCode.empty()) return g_strSpecificLanguageCode;
    const engine::Application* application = engine::Application::sharedApplication();
    if (!application) return engine::Application::languageCode(engine::LanguageType::English);
    return engine::Application::languageCode(application->getCurrentLanguage());
}

std::vector<std::string> VelaUtil::getPreferredLanguageAndRegions() {
    const engine::Application* application = engine::Application::sharedApplication();
    std::vector<std::string> locales =
        application ? application->getPreferredLocales() : std::vector<std::string>{"en-US"};
    for (std::string& locale : locales) {
        // A plain search in the list, as the store's locale handling expects: for real
        // language codes of two or more letters this is membership.
        std::vector<std::string> parts = strutil::split(locale, "-");
        if (!parts.empty() && !parts.front().empty() &&
            std::string(kSupportedLanguageList).find(parts.front()) == std::string::npos)
            locale = "en-US";
    }
    return locales;
}

std::string VelaUtil::getSafePriceString(const std::string& price) {
    std::string result = price;
    for (const SignReplacement& sign : kCurrencySigns) result = strutil::replaceAll(result, sign.from, sign.to);
    return result;
}

// ---- searching the node tree ----------------------------------------------------------

engine::Node* VelaUtil::findFirstChildByTag(engine::Node* node, const std::string& tag, bool includeSelf) {
    return findFirst(node, includeSelf, [&tag](engine::Node* n) { return n->hasStringTag(tag); });
}

engine::Node* VelaUtil::findFirstChildByTag(engine::Node* node, int tag, bool includeSelf) {
    return findFirst(node, includeSelf, [tag](engine::Node* n) { return n->getTag() == tag; });
}

void VelaUtil::findAllChildsByTag(engine::Node* node, const std::string& tag, std::vector<engine::Node*>& found,
                                  int depth, bool includeSelf) {
    findAll(node, found, depth, includeSelf, [&tag](engine::Node* n) { return n->hasStringTag(tag); });
}

void VelaUtil::findAllChildsByTag(engine::Node* node, int tag, std::vector<engine::Node*>& found, int depth,
                                  bool includeSelf) {
    findAll(node, found, depth, includeSelf, [tag](engine::Node* n) { return n->getTag() == tag; });
}

void VelaUtil::findAllTouchEnable(engine::Node* node, bool includeSelf, std::vector<engine::Touchable*>& found) {
    findAllSwitchedOn(node, includeSelf, found, [](engine::Touchable* t) { return t->isTouchEnabled(); });
}

std::vector<engine::Touchable*> VelaUtil::findAllTouchEnable(engine::Node* node, bool includeSelf) {
    std::vector<engine::Touchable*> found;
    findAllTouchEnable(node, includeSelf, found);
    return found;
}

void VelaUtil::findAllKeyPadEnable(engine::Node* node, bool includeSelf, std::vector<engine::Keypadable*>& found) {
    findAllSwitchedOn(node, includeSelf, found, [](engine::Keypadable* k) { return k->isKeypadEnabled(); });
}

std::vector<engine::Keypadable*> VelaUtil::findAllKeyPadEnable(engine::Node* node, bool includeSelf) {
    std::vector<engine::Keypadable*> found;
    findAllKeyPadEnable(node, includeSelf, found);
    return found;
}

// ---- hit tests ----------------------------------------------------------------------------

bool VelaUtil::isPositionInsideNode(const engine::Node* node, const engine::Point& nodePoint) {
    if (!node) return false;
    const engine::Size& size = node->getContentSize();
    return nodePoint.x >= 0 && nodePoint.y >= 0 && nodePoint.x <= size.width && nodePoint.y <= size.height;
}

engine::Point VelaUtil::getCenterOfContentSize(const engine::Node* node) {
    if (!node) return engine::Point();
    const engine::Size& size = node->getContentSize();
    return engine::Point(size.width / 2, size.height / 2);
}

// ---- time ---------------------------------------------------------------------------------

namespace {
int64_t (*g_pMillisecondClock)() = nullptr;   // set in place of the wall clock; null for the wall clock
}

void VelaUtil::setMillisecondClock(int64_t (*clock)()) { g_pMillisecondClock = clock; }

int64_t VelaUtil::getMillisecondNow() {
    if (g_pMillisecondClock) return g_pMillisecondClock();
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

// ---- random numbers -----------------------------------------------------------------------

float VelaUtil::random_raw(float x) {
    float value = static_cast<float>(x * nextUniform());
    // Rounding to float can carry a fraction just below 1 up to x itself; stay below it.
    if (x != 0 && std::fabs(value) >= std::fabs(x)) value = std::nextafter(x, 0.0f);
    return value;
}

int VelaUtil::random_int(int n) {
    // In double precision n times a fraction below 1 stays below n for every int n.
    return static_cast<int>(n * nextUniform());
}

int VelaUtil::random_int_from_time(int n) {
    int64_t now = microsecondsNow();
    return static_cast<int>(n == 0 ? now : now % n);
}

void VelaUtil::seedRandomWithCLibrary(unsigned seed) {
    std::srand(seed);
    for (uint32_t& stateWord : g_aRandomState) {
        uint32_t high = static_cast<uint32_t>(std::rand());
        stateWord = (high << 16) ^ static_cast<uint32_t>(std::rand());
    }
    g_uRandomIndex = 0;
    g_bRandomSeeded = true;
}

void VelaUtil::setRandomState(const uint32_t (&state)[32], unsigned index) {
    std::copy(std::begin(state), std::end(state), std::begin(g_aRandomState));
    g_uRandomIndex = index & kIndexMask;
    g_bRandomSeeded = true;
}

void VelaUtil::forgetRandomSeed() { g_bRandomSeeded = false; }

// ---- layouts and animation ----------------------------------------------------------------

engine::Node* VelaUtil::loadLayout(const std::string& file, engine::Ref* owner, const engine::Size& canvasSize) {
    engine::NodeLoaderLibrary* library = engine::NodeLoaderLibrary::sharedLibrary();
    registerVelaNodeLoaders(library);
    // The reader is autoreleased: it goes when the pool drains, after reading this one file.
    engine::LayoutReader* reader = engine::LayoutReader::create(library);
    return reader ? reader->readNodeGraphFromFile(file, owner, canvasSize) : nullptr;
}

engine::Node* VelaUtil::loadLayout(const std::string& file, engine::Ref* owner) {
    return loadLayout(file, owner, engine::Director::shared().getWinSize());
}

bool VelaUtil::runAnimationForSequenceName(engine::Node* node, const std::string& timelineName, bool) {
    if (!node) return false;
    auto* manager = dynamic_cast<engine::LayoutAnimationManager*>(node->getUserObject());
    if (!manager || manager->getSequenceId(timelineName) == engine::LayoutAnimationManager::kNoTimeline) return false;
    manager->runAnimationsForSequenceNamedTweenDuration(timelineName, 0);
    return true;
}

engine::Sprite* VelaUtil::newResizedSprite(engine::Sprite* sprite, float width, float height) {
    if (!sprite) {
        ENGINE_LOGE("VelaUtil", "newResizedSprite: no sprite to resize to %g x %g", width, height);
        return nullptr;
    }
    engine::RenderTexture* target = engine::RenderTexture::create(static_cast<int>(width), static_cast<int>(height));
    if (!target) return nullptr;

    // A copy of the sprite's picture alone, so the caller's sprite keeps its place, colour and flips.
    const engine::Rect& rect = sprite->getTextureRect();
    engine::Sprite* picture = engine::Sprite::createWithTexture(sprite->getTexture(), rect);
    picture->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
    picture->setAnchorPoint(engine::Point(0, 0));
    if (rect.size.width > 0) picture->setScaleX(width / rect.size.width);
    if (rect.size.height > 0) picture->setScaleY(height / rect.size.height);

    target->beginWithClear(0, 0, 0, 0);
    picture->visit();
    target->end();

    // The render texture's own sprite is already flipped to show it upright; it keeps
    // the texture alive after the render texture goes.
    engine::Sprite* resized = target->getSprite();
    resized->retain();
    return resized;
}
