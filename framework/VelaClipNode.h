// VelaClipNode: a colour node whose first child of z >= 0 is an invisible
// mask; the children after it show only where the mask drew.
//
// Its visit draws, in the order of its child list (it does not re-sort):
// the leading children of negative z unclipped; then the mask child and
// its whole subtree into a stencil layer (VelaStencil), with textured nodes
// switched to the alpha-test program so that only pixels of texture alpha
// above the alpha threshold (0 at first) count; then every later child,
// masked. Mask nodes with other programs mark every pixel they draw. A clip
// node without children draws nothing; when every stencil layer is in use it
// draws only its leading children. It declares no clipping area, so touches
// are not clipped by it.
//
// Layout files make it under the class name "VelaClipNode" (a NodeRGBA; the
// threshold stays 0).
//
// Threading: engine thread only.
//
//   VelaClipNode* porthole = VelaClipNode::create();
//   porthole->addChild(circleSprite);   // the mask
//   porthole->addChild(picture);        // shows only inside the circle
#pragma once

#include "engine/layout/NodeLoader.h"
#include "engine/nodes/Node.h"

class VelaClipNode : public engine::NodeRGBA {
public:
    static VelaClipNode* create();
    virtual void setAlphaThreshold(float threshold) { m_fAlphaThreshold = threshold; }
    float getAlphaThreshold() const { return m_fAlphaThreshold; }
    void visit() override;
    // Its children show only through its mask, so it never covers what lies under it.
    bool coversDrawTargetOpaquely(int) override { return false; }

private:
    void visitMask(engine::Node* mask);

    float m_fAlphaThreshold = 0;   // mask pixels of texture alpha above this count; 0 at first
};

// "VelaClipNode": the colour node's properties, none of its own.
class VelaClipNodeLoader : public engine::NodeRGBALoader {
public:
    static VelaClipNodeLoader* create() { return engine::createInitialised<VelaClipNodeLoader>(); }
    engine::Node* createNode(engine::Node* parent, engine::LayoutReader* reader) override;
};
