// VelaClipLayer: a colour layer that limits its children to its own rectangle.
//
// Its visit draws its children only inside its rectangle: cut by the scissor
// while the rectangle lands on the target along the pixel rows and columns
// (it costs nothing then), and through a stencil layer (VelaStencil) that
// marks the rectangle when something above it turns or skews it. With
// `setUseBackgroundColor(true)` it also fills the rectangle with its colour,
// under the children. Its own `draw` is empty. It always declares a clipping
// area, so the clip test treats points outside its rectangle as clipped:
// touches there never hit its children. When it needs the stencil and every
// stencil layer is in use, it draws nothing.
//
// Every layout a VelaScene shows sits in one, the size of the scene. Layout
// files make it under the class name "VelaClipLayer" (a LayerColor plus the
// check "useBackgroundColor").
//
// Threading: engine thread only.
//
//   VelaClipLayer* window = VelaClipLayer::create();
//   window->setContentSize(engine::Size(200, 100));
//   window->addChild(picture);   // shows only inside (0, 0)-(200, 100)
#pragma once

#include "engine/layout/BuiltInLoaders.h"
#include "engine/nodes/Layer.h"

class VelaClipLayer : public engine::LayerColor {
public:
    static VelaClipLayer* create();

    void setUseBackgroundColor(bool use) { m_bUseBackgroundColor = use; }
    bool getUseBackgroundColor() const { return m_bUseBackgroundColor; }
    bool hasClippingArea() const override { return true; }

    void draw() override {}
    void visit() override;
    void addOwnDrawingToSignature(uint64_t& signature) const override;   // the background's use too

private:
    // The background fill and the children, under whichever clip the visit set.
    void drawClipped();

    bool m_bUseBackgroundColor = false;   // fill the rectangle with the layer's colour; off at first
};

// "VelaClipLayer": the colour layer's properties plus "useBackgroundColor" (check).
class VelaClipLayerLoader : public engine::LayerColorLoader {
public:
    static VelaClipLayerLoader* create() { return engine::createInitialised<VelaClipLayerLoader>(); }
    engine::Node* createNode(engine::Node* parent, engine::LayoutReader* reader) override;
    bool onHandleProperty(engine::Node* node, engine::Node* parent, const std::string& name, const Json::Value& value,
                          engine::LayoutReader* reader) override;
};
