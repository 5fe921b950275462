// VelaScissorLayer: a node that shows its children only inside its own
// rectangle, cut by the GL scissor.
//
// Cheaper than a stencil clip (VelaClipLayer): nothing is drawn to mark the
// rectangle, so it costs nothing per frame; it clips to the rectangle's
// bounding box on the target, which is the rectangle itself while nothing
// above it turns. A scissor inside it clips to their intersection. It
// declares a clipping area, so the clip test treats points outside its
// rectangle as clipped: touches there never hit its children.
//
// Threading: engine thread only.
//
//   VelaScissorLayer* window = VelaScissorLayer::create();
//   window->setContentSize(engine::Size(700, 900));
//   window->addChild(paper);   // zoomed or panned, it never shows outside the window
#pragma once

#include "engine/nodes/Node.h"
#include "engine/render/GLState.h"

class VelaScissorLayer : public engine::Node {
public:
    static VelaScissorLayer* create();

    bool hasClippingArea() const override { return true; }
    void visit() override;

    // The rectangle (0, 0)-`size` of the node being visited (its transform applied), in pixels
    // of the bound target: what a scissor must keep to show only that rectangle.
    static engine::PixelRect visitedRectInPixels(const engine::Size& size);
    // Whether that rectangle lands on the target with its sides along the pixel rows and
    // columns (nothing above it turns or skews it), so the scissor is the rectangle itself.
    static bool isVisitedRectAxisAligned(const engine::Size& size);
};
