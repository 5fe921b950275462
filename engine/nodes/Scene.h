// Scene: the root of a screen's node tree, the size of the window.
//
// Its bottom-left corner sits at its position (the anchor is ignored for
// placement), so a scene at (0, 0) covers the window exactly.
#pragma once

#include "engine/nodes/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}   // namespace engine
