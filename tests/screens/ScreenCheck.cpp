#include "ScreenCheck.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <typeinfo>

#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "framework/VelaCommand.h"
#include "framework/VelaLocalizedString.h"
#include "framework/VelaNodeFinder.h"
#include "framework/VelaScene.h"
#include "framework/VelaScrollView.h"
#include "framework/VelaUtil.h"
#include "promotion/ADForCoppa.h"
#include "shell/AppShell.h"
#include "support/GLTestEnvironment.h"

using namespace engine;

namespace screencheck {

namespace {
constexpr float kDesignWidth = 768;   // the launch's design width
constexpr int kGrid = 5;              // samples a side of a tap target's area
constexpr int kAreaGrid = 9;          // samples a side of an area that must be reachable everywhere
constexpr float kMillimetresPerInch = 25.4f;
constexpr float kSlack = 0.5f;   // points: layout rounding that is no fault
// A popup's card (GameBase's "pop" nodes): it only stops the taps beside the buttons drawn on it.
constexpr const char* kCardTag = "pop";

Rect intersection(const Rect& a, const Rect& b) {
    const float left = std::max(a.getMinX(), b.getMinX()), right = std::min(a.getMaxX(), b.getMaxX());
    const float bottom = std::max(a.getMinY(), b.getMinY()), top = std::min(a.getMaxY(), b.getMaxY());
    if (right <= left || top <= bottom) return Rect();
    return Rect(left, bottom, right - left, top - bottom);
}

bool isEmpty(const Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

Rect window() { return Rect(Point(), Director::shared().getWinSize()); }

std::string points(float value) {
    std::ostringstream out;
    out.precision(1);
    out << std::fixed << value;
    return out.str();
}

std::string format(const Rect& r) {
    return "(" + points(r.getMinX()) + ", " + points(r.getMinY()) + ")-(" + points(r.getMaxX()) + ", " +
           points(r.getMaxY()) + ")";
}

std::string className(const Node* node) {
    std::string name = typeid(*node).name();
    // Itanium names: digits then the name, possibly nested ("N6engine4MenuE").
    std::string plain;
    for (size_t i = 0; i < name.size();) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
            ++i;
            continue;
        }
        size_t length = 0;
        while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])))
            length = length * 10 + (name[i++] - '0');
        plain = name.substr(i, length);
        i += length;
    }
    return plain.empty() ? name : plain;
}

bool isVisibleWithAncestors(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

bool isAncestorOf(const Node* ancestor, const Node* node) {
    for (node = node ? node->getParent() : nullptr; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

bool isSameGroup(const Node* a, const Node* b) { return a == b || isAncestorOf(a, b) || isAncestorOf(b, a); }

TouchDispatcher& dispatcher() { return Director::shared().getTouchDispatcher(); }

VelaScene* routingScene(Node* node) {
    for (Node* p = node->getParent(); p; p = p->getParent())
        if (auto* scene = dynamic_cast<VelaScene*>(p)) return scene;
    return nullptr;
}

bool isRoutedNow(VelaScene* scene) {
    return scene && scene->isTouchEnabled() && dispatcher().hasDelegate(static_cast<TouchDelegate*>(scene));
}

// Children in the order they are drawn (the hit tests search them the other way round).
const std::vector<Node*>& drawnChildren(Node* node) {
    node->sortAllChildren();
    return node->getChildren();
}

void forEachVisible(Node* node, const std::function<void(Node*)>& visit) {
    if (!node->isVisible()) return;
    visit(node);
    for (Node* child : drawnChildren(node)) forEachVisible(child, visit);
}

// The rectangles the scene's hit test counts for a touchable node: its own and those of its
// visible descendants that are not touchable targets of their own.
Rect touchArea(Node* node) {
    Rect area = isEmpty(worldRect(node)) ? Rect() : worldRect(node);
    std::function<void(Node*)> add = [&](Node* parent) {
        for (Node* child : drawnChildren(parent)) {
            if (!child->isVisible() || child->hasStringTag(VelaScene::kTouchableTag)) continue;
            const Rect r = worldRect(child);
            if (!isEmpty(r)) area = isEmpty(area) ? r : area.unionWithRect(r);
            add(child);
        }
    };
    add(node);
    return area;
}

// The area cut to the views of the scrolling views around the node: what scrolls out of a
// view (clipped there, or off the window) is reached by scrolling, not there.
Rect shownPart(Node* node, Rect area) {
    for (Node* p = node->getParent(); p; p = p->getParent())
        if (auto* view = dynamic_cast<VelaScrollView*>(p)) area = intersection(area, view->getViewRect());
    return area;
}

// Whether a touch at the point would land on the target itself (not on a gap in its area
// or on a touchable descendant of its own).
bool isOwnPoint(const TapTarget& target, const Point& world) {
    if (dynamic_cast<MenuItem*>(target.node)) return worldRect(target.node).containsPoint(world);
    return VelaScene::_findTouchableTopObject(target.node, target.node->convertToNodeSpace(world), target.node) ==
           target.node;
}

// The centres of an n x n grid of cells over the rectangle.
std::vector<Point> grid(const Rect& r, int n) {
    std::vector<Point> samples;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            samples.emplace_back(r.getMinX() + r.size.width * (i + 0.5f) / n,
                                 r.getMinY() + r.size.height * (j + 0.5f) / n);
    return samples;
}

// A touch delegate of the scene's tree in the dispatcher's order.
struct Claimant {
    Node* node;
    int priority;
    int drawOrder;
};

std::vector<Claimant> claimants(Scene* scene) {
    std::vector<Claimant> found;
    int order = 0;
    forEachVisible(scene, [&](Node* node) {
        ++order;
        if (auto* vela = dynamic_cast<VelaScene*>(node); vela && isRoutedNow(vela))
            found.push_back({node, VelaScene::kTouchPriority, order});
        auto* layer = dynamic_cast<Layer*>(node);
        if (layer && layer->isSwallowsTouches() && dispatcher().hasDelegate(layer))
            found.push_back({node, layer->getTouchPriority(), order});
    });
    // Lower priorities first; among equal ones what is shown on top (registered later) first.
    std::stable_sort(found.begin(), found.end(), [](const Claimant& a, const Claimant& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.drawOrder > b.drawOrder;
    });
    return found;
}

// What the delegate claims a touch at the point for, as its touchBegan decides, without touching it.
Node* claimAt(Node* delegate, const Point& world) {
    if (auto* menu = dynamic_cast<Menu*>(delegate)) return menu->takesTouches() ? menu->itemAt(world) : nullptr;
    if (auto* scene = dynamic_cast<VelaScene*>(delegate))
        return VelaScene::_findTouchableTopObject(scene, scene->convertToNodeSpace(world), nullptr);
    if (auto* banner = dynamic_cast<ADForCoppa*>(delegate))
        return banner->getBanner() && worldRect(banner->getBanner()).containsPoint(world) ? banner->getBanner()
                                                                                          : nullptr;
    return nullptr;   // a plain layer claims no touch
}

::testing::AssertionResult verdict(const Screen& screen, const std::vector<std::string>& faults,
                                   const std::string& what) {
    if (faults.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << screen.where() << ": " << faults.size() << " " << what << ":";
    for (const std::string& fault : faults) failure << "\n  " << fault;
    return failure;
}

// How far the rectangle reaches past each side of the window, in words; empty when it does not.
std::string overhang(const Rect& r) {
    const Rect w = window();
    std::string sides;
    auto side = [&](const char* name, float by) {
        if (by > kSlack) sides += std::string(sides.empty() ? "" : ", ") + points(by) + " pt past the " + name;
    };
    side("left", w.getMinX() - r.getMinX());
    side("right", r.getMaxX() - w.getMaxX());
    side("bottom", w.getMinY() - r.getMinY());
    side("top", r.getMaxY() - w.getMaxY());
    return sides;
}
}   // namespace

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name() << " at " << shape.dpi << " dpi"; }

std::string Shape::name() const { return std::to_string(width) + "x" + std::to_string(height); }

std::string Screen::where() const { return name + " at " + shape.name(); }

void applyShape(const Shape& shape, const std::string& language) {
    Director& director = Director::shared();
    director.setFrameSize(Size(shape.width, shape.height));
    director.setDesignResolutionSize(kDesignWidth, 0, ResolutionPolicy::FixedWidth);
    director.setDPI(shape.dpi);
    director.setProjection2D();
    VelaUtil::setCurrentLanguageCode(language);
    FileUtils::shared().setSearchResolutionsOrder(AppShell::resourceFolders(shape.height, language));
    VelaLocalizedString::sharedInstance()->loadXml("strings/strings.xml", language.c_str());
}

void restoreTestSurface() {
    Director& director = Director::shared();
    director.setFrameSize(Size(testsupport::kSurfaceWidth, testsupport::kSurfaceHeight));
    director.setDesignResolutionSize(0, 0, ResolutionPolicy::None);
    director.setDPI(160);
    director.setProjection2D();
    VelaUtil::setCurrentLanguageCode("");
    FileUtils::shared().setSearchResolutionsOrder({});
}

std::vector<std::string> packLanguages(const std::string& packFolder) {
    std::vector<std::string> languages;
    for (const auto& entry : std::filesystem::directory_iterator(packFolder + "/strings")) {
        const std::string name = entry.path().filename().string();   // "strings-ko.xml"
        if (name.rfind("strings-", 0) == 0 && entry.path().extension() == ".xml")
            languages.push_back(name.substr(8, name.size() - 8 - 4));
    }
    std::sort(languages.begin(), languages.end());
    return languages;
}

Rect worldRect(const Node* node) {
    return node->nodeToWorldTransform().applyToRect(Rect(Point(), node->getContentSize()));
}

std::string describe(Node* node) {
    if (!node) return "nothing";
    std::string tags;
    for (const std::string& tag : node->getStringTags())
        if (tag != VelaScene::kTouchableTag) tags += (tags.empty() ? "" : ",") + tag;
    std::vector<std::string> path;
    for (Node* p = node; p; p = p->getParent()) path.push_back(className(p));
    std::string shortPath;
    const size_t shown = 4;   // the scene, then the node's nearest ancestors
    for (size_t i = path.size(); i-- > 0;) {
        if (i + 1 != path.size() && i >= shown) {
            if (shortPath.size() < 4 || shortPath.compare(shortPath.size() - 4, 4, "/...") != 0) shortPath += "/...";
            continue;
        }
        shortPath += (shortPath.empty() ? "" : "/") + path[i];
    }
    return "[" + tags + "] " + className(node) + " at " + shortPath;
}

// A touchable node that only stops touches from reaching what lies beneath (a tab row's
// or a bar's "@onClick(ignoreTouch);", a popup's dim layer): nothing happens when it is
// tapped, so it is no target, though it takes the touches on it.
bool isTouchStopper(Node* node) {
    bool commanded = false;
    for (const char* key : {"#onClick", "#onTouchDown", "#onFling"}) {
        auto* command = dynamic_cast<VelaCommand*>(node->getUserObject(key));
        if (!command) continue;
        const std::vector<std::string>& params = command->getParams();
        const bool ignores = command->getName() == "onClick" && !params.empty() && params[0] == "ignoreTouch";
        if (!ignores) return false;
        commanded = true;
    }
    return commanded || node->getUserObject("#onClick") == nullptr;
}

std::vector<TapTarget> tapTargets(const Screen& screen) {
    std::vector<TapTarget> targets;
    forEachVisible(screen.front, [&](Node* node) {
        Rect area, own = worldRect(node);
        if (auto* item = dynamic_cast<MenuItem*>(node)) {
            auto* menu = dynamic_cast<Menu*>(item->getParent());
            if (!item->isEnabled() || !menu || !menu->takesTouches() || !dispatcher().hasDelegate(menu)) return;
            area = worldRect(item);
        } else if (node->hasStringTag(VelaScene::kTouchableTag)) {
            if (!isRoutedNow(routingScene(node)) || isTouchStopper(node)) return;
            area = touchArea(node);
        } else {
            return;
        }
        if (!isVisibleWithAncestors(node)) return;
        const Rect shown = shownPart(node, isEmpty(own) ? area : own);
        if (!isEmpty(shown)) targets.push_back({node, area, shown});
    });
    return targets;
}

Node* touchTakerAt(Scene* scene, const Point& world) {
    for (const Claimant& claimant : claimants(scene))
        if (Node* taken = claimAt(claimant.node, world)) return taken;
    return nullptr;
}

::testing::AssertionResult tapTargetsOnScreen(const Screen& screen) {
    std::vector<std::string> faults;
    for (const TapTarget& target : tapTargets(screen)) {
        const bool backdrop = target.shown.containsPoint(window().origin) &&
                              target.shown.containsPoint(Point(window().getMaxX(), window().getMaxY()));
        if (std::string sides = overhang(target.shown); !sides.empty() && !backdrop)
            faults.push_back(describe(target.node) + " " + format(target.shown) + ": " + sides);
    }
    return verdict(screen, faults, "tap targets off the screen");
}

// A small button over a corner of a large target, such as a page's close button over its
// top banner: the target keeps nearly all of itself (no more than 3 of the 25 points lost)
// and the button is less than a quarter of its size.
bool isSmallButtonOnALargeTarget(Node* button, const TapTarget& target, int coveredPoints) {
    if (!button || coveredPoints * 8 > kGrid * kGrid) return false;
    const Rect by = touchArea(button);
    return by.size.width * by.size.height * 4 < target.area.size.width * target.area.size.height;
}

::testing::AssertionResult tapTargetsUncovered(const Screen& screen) {
    std::vector<std::string> faults;
    for (const TapTarget& target : tapTargets(screen)) {
        const Rect sampled = intersection(shownPart(target.node, target.area), window());
        if (isEmpty(sampled) || target.node->hasStringTag(kCardTag)) continue;
        const Size cell(sampled.size.width / kGrid, sampled.size.height / kGrid);
        struct Cover {
            Node* by;
            Rect cells;
            int count;
        };
        std::vector<Cover> covers;
        for (const Point& p : grid(sampled, kGrid)) {
            if (!isOwnPoint(target, p)) continue;
            Node* taker = touchTakerAt(screen.scene, p);
            if (taker && isSameGroup(target.node, taker)) continue;
            const Rect here(p.x - cell.width / 2, p.y - cell.height / 2, cell.width, cell.height);
            auto found = std::find_if(covers.begin(), covers.end(), [&](const Cover& c) { return c.by == taker; });
            if (found == covers.end()) covers.push_back({taker, here, 1});
            else found->cells = found->cells.unionWithRect(here), ++found->count;
        }
        for (const Cover& cover : covers) {
            if (isSmallButtonOnALargeTarget(cover.by, target, cover.count)) continue;
            faults.push_back(describe(target.node) + " is covered by " + describe(cover.by) + " at " +
                             std::to_string(cover.count) + " of " + std::to_string(kGrid * kGrid) + " points, over " +
                             points(cover.cells.size.width) + " x " + points(cover.cells.size.height) + " pt " +
                             format(cover.cells));
        }
    }
    return verdict(screen, faults, "covered tap targets");
}

::testing::AssertionResult tapTargetsAtLeast(const Screen& screen, float millimetres) {
    const float pixelsPerPoint = Director::shared().getViewScale();
    auto mm = [&](float pts) { return pts * pixelsPerPoint / screen.shape.dpi * kMillimetresPerInch; };
    std::vector<std::string> faults;
    for (const TapTarget& target : tapTargets(screen)) {
        const float shortSide = std::min(target.area.size.width, target.area.size.height);
        if (mm(shortSide) + 0.005f >= millimetres) continue;
        std::ostringstream fault;
        fault.precision(2);
        fault << std::fixed << describe(target.node) << ": " << points(target.area.size.width) << " x "
              << points(target.area.size.height) << " pt is " << mm(target.area.size.width) << " x "
              << mm(target.area.size.height) << " mm; the short side needs " << points(millimetres / mm(1)) << " pt, "
              << points(millimetres / mm(1) - shortSide) << " pt (" << millimetres - mm(shortSide) << " mm) more";
        faults.push_back(fault.str());
    }
    return verdict(screen, faults, "tap targets too small");
}

::testing::AssertionResult wholeAndReachable(const Screen& screen, Node* node) {
    std::vector<std::string> faults;
    const Rect area = worldRect(node);
    if (std::string sides = overhang(area); !sides.empty())
        faults.push_back(describe(node) + " " + format(area) + ": " + sides);
    std::vector<std::pair<Node*, int>> takers;
    const Rect sampled = intersection(area, window());
    for (const Point& p : grid(sampled, kAreaGrid)) {
        Node* taker = touchTakerAt(screen.scene, p);
        if (taker == node) continue;
        auto found = std::find_if(takers.begin(), takers.end(), [&](const auto& t) { return t.first == taker; });
        if (found == takers.end()) takers.emplace_back(taker, 1);
        else ++found->second;
    }
    const float cellArea = sampled.size.width * sampled.size.height / (kAreaGrid * kAreaGrid);
    for (const auto& [taker, count] : takers)
        faults.push_back(describe(node) + ": " + std::to_string(count) + " of " +
                         std::to_string(kAreaGrid * kAreaGrid) + " points (about " + points(count * cellArea) +
                         " square pt) go to " + describe(taker));
    return verdict(screen, faults, "faults of the area");
}

::testing::AssertionResult insideAndCentredOn(const Screen& screen, Node* outer, Node* inner, float tolerance) {
    std::vector<std::string> faults;
    const Rect box = worldRect(outer), centre = worldRect(inner);
    if (std::string sides = overhang(box); !sides.empty())
        faults.push_back(describe(outer) + " " + format(box) + ": " + sides);
    const float dx = box.getMidX() - centre.getMidX(), dy = box.getMidY() - centre.getMidY();
    if (std::fabs(dx) > tolerance || std::fabs(dy) > tolerance)
        faults.push_back(describe(outer) + "'s centre is " + points(dx) + ", " + points(dy) + " pt from " +
                         describe(inner) + "'s (more than " + points(tolerance) + " pt)");
    return verdict(screen, faults, "faults of the frame");
}

::testing::AssertionResult textsFitTheirBoxes(const Screen& screen, const std::string& language) {
    std::vector<std::string> faults;
    forEachVisible(screen.front, [&](Node* node) {
        auto* label = dynamic_cast<Label*>(node);
        if (!label || label->fitsItsBox()) return;
        const Size& box = label->getDimensions();
        const Size& text = label->getTextSize();
        faults.push_back(describe(label) + " \"" + label->getString() + "\": the text needs " + points(text.width) +
                         " x " + points(text.height) + " pt, its box is " + points(box.width) + " x " +
                         points(box.height) + " pt");
    });
    return verdict(screen, faults, "texts cut in \"" + language + "\"");
}

}   // namespace screencheck
