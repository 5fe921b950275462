// VelaNodeFinder: finds the node a person could touch by its string tag, for
// play scripts that address what they touch by name instead of by place.
//
// A node counts when it carries the tag, it and all its ancestors are
// visible, it or an ancestor is tagged "#touchable#", its centre lies on the
// window and no clipping ancestor cuts it away there, and, when the root is a
// VelaScene, the scene's hit test at that centre finds it (or the touchable
// ancestor it belongs to): nothing touchable covers it. A menu item counts
// when its menu takes touches now and picks it at its centre (menus take
// touches before the scene's routing). Among several, the top-most (drawn
// last) wins.
//
// Threading: engine thread only.
//
//   engine::Point centre;
//   if (VelaNodeFinder::findTouchableByTag(scene, "play", &centre)) tapAt(centre);
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

class VelaNodeFinder {
public:
    // The node, with its centre in world space (design points) in `worldCentre`; null when none counts.
    static engine::Node* findTouchableByTag(engine::Node* root, const std::string& tag, engine::Point* worldCentre);
    // The node a touch on `node` belongs to in the scene's routing: the node itself or its
    // nearest ancestor tagged "#touchable#"; null when neither is.
    static engine::Node* touchableOwner(engine::Node* node);
};
