// VelaOnlyInScreenDrawNode: a colour node that draws itself and its subtree
// only while its own rectangle touches the window.
//
// The test is one rectangle: the node's content rectangle carried to world
// space by its position and the scales of it and its ancestors (rotation
// and skew are ignored). A rectangle touching the window's edge counts as on
// screen; children reaching outside the node's rectangle are culled with it.
// The picture menu wraps its long rows in these.
//
// Threading: engine thread only.
//
//   VelaOnlyInScreenDrawNode* row = new VelaOnlyInScreenDrawNode();  row->init();  row->autorelease();
//   row->setContentSize(engine::Size(768, 300));
#pragma once

#include "engine/nodes/Node.h"

class VelaOnlyInScreenDrawNode : public engine::NodeRGBA {
public:
    static VelaOnlyInScreenDrawNode* create() { return engine::createInitialised<VelaOnlyInScreenDrawNode>(); }
    // The node's rectangle in world space (design points).
    engine::Rect getViewRect() const;
    void visit() override;
};
