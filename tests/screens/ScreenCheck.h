// The screen check's tools: a device shape set up as the app's launch sets it
// up, the tap targets a person can reach on a screen, who takes a touch at a
// point, and checks on the node tree that name every fault they find.
//
// Every check answers an assertion result whose message names the screen,
// the shape, the node (its string tags, class and a short path) and the fault
// in design points (or millimetres), one line per fault.
//
//   screencheck::applyShape(shape, "en");
//   ... run the scene, step until it settles ...
//   screencheck::Screen screen{"menu", shape, scene, scene};
//   EXPECT_TRUE(screencheck::tapTargetsOnScreen(screen));
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Scene;
}   // namespace engine

namespace screencheck {

// A device: its screen in pixels and its density in dots per inch.
struct Shape {
    int width;
    int height;
    int dpi;
    std::string name() const;   // "1536x2048"
};
void PrintTo(const Shape& shape, std::ostream* out);   // for gtest's messages

// The director as the launch sets it for the shape: the frame in pixels, 768 points wide with
// the height following the aspect, the resource folders by frame height, the density, and the
// language's strings. Undo with `restoreTestSurface`.
void applyShape(const Shape& shape, const std::string& language);
// The director back on the test surface, one point a pixel.
void restoreTestSurface();
// The app's languages: those the pack has strings for ("ar", "de", "en", ...).
std::vector<std::string> packLanguages(const std::string& packFolder);

// A screen as the checks see it.
struct Screen {
    std::string name;            // "canvas, tab 2", for the messages
    Shape shape;                 // the device it is laid out for
    engine::Scene* scene;        // the running scene: its touch delegates decide who takes a touch
    engine::Node* front;         // where the screen's tap targets live: the scene, or a popup on it
    std::string where() const;   // "canvas, tab 2 at 1536x2048"
};

// A node a person can tap: a menu item of a menu that takes touches, or a node tagged
// "#touchable#" whose scene routes touches; visible with every ancestor.
struct TapTarget {
    engine::Node* node;
    engine::Rect area;    // its touch area in world points: its rectangle, with those of the visible
                          // descendants the scene's hit test counts for it
    engine::Rect shown;   // its own rectangle (its area when it has none) where the scrolling views
                          // around it show it
};

// The switched-on tap targets under the screen's front that no scrolling view clips away.
std::vector<TapTarget> tapTargets(const Screen& screen);
// The node a touch at the world point goes to: the menu item, the banner, or the scene's
// touchable node that the first claiming, swallowing touch delegate takes it for; null for none.
engine::Node* touchTakerAt(engine::Scene* scene, const engine::Point& world);
// The node's string tags, class and a short path ("[btnHome] MenuItemSprite at
// GameDrawScene/VelaClipLayer/.../Menu/MenuItemSprite").
std::string describe(engine::Node* node);
// The node's content rectangle in world points (the bounding box of its corners).
engine::Rect worldRect(const engine::Node* node);

// 1. Every tap target lies wholly on the window; a backdrop over the whole window (the
//    touchable dim layer behind a popup) may reach past it.
::testing::AssertionResult tapTargetsOnScreen(const Screen& screen);
// 2. No tap target is covered by another node that takes its touches (a 5 x 5 grid of its
//    shown area asked of the touch delegates). Touchable nodes nested in it, or it in them,
//    are its own group: the scene's hit test hands their touches within the group on purpose.
//    A popup's card (tagged "pop"), which only stops the taps beside its buttons, may lie under them.
::testing::AssertionResult tapTargetsUncovered(const Screen& screen);
// 5. Every tap target's touch area is at least this many millimetres on its short side.
::testing::AssertionResult tapTargetsAtLeast(const Screen& screen, float millimetres);
// 3. The node's whole area lies on the window and a touch at each point of a grid over it
//    goes to the node itself.
::testing::AssertionResult wholeAndReachable(const Screen& screen, engine::Node* node);
// 4. `outer` lies on the window and its centre is within `tolerance` points of `inner`'s.
::testing::AssertionResult insideAndCentredOn(const Screen& screen, engine::Node* outer, engine::Node* inner,
                                              float tolerance);
// 6. Every visible label with a box under the front shows its whole text (`Label::fitsItsBox`).
::testing::AssertionResult textsFitTheirBoxes(const Screen& screen, const std::string& language);

}   // namespace screencheck
