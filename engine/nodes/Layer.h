// Layer and LayerColor: window-sized groups, the second filled with a colour.
//
// Both place their bottom-left corner at their position. A LayerColor
// draws its content rectangle in its colour and opacity (premultiplied, with
// a blend function the owner may change) before its children of z >= 0.
#pragma once

#include "engine/nodes/Node.h"
#include "engine/render/GLState.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    bool isColorNode() const override { return true; }
    void draw() override;
    // Fills the content rectangle once with the layer's colour, in the current space.
    void drawColorFill();

    BlendFunc getBlendFunc() const { return m_tBlendFunc; }
    void setBlendFunc(BlendFunc blend) { m_tBlendFunc = blend; }

private:
    BlendFunc m_tBlendFunc = BlendFunc::premultiplied();
};

}  // namespace engine
