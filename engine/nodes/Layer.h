// Layer and LayerColor: window-sized groups that can take touches and the back key.
//
// Both place their bottom-left corner at their position. A touch-enabled
// layer registers itself as a targeted touch delegate (with its touch
// priority and swallow flag) while it is running; a keypad-enabled layer
// hears the back key while running. Switching either on or off while
// running takes effect at once. Subclasses override the touch call-backs
// (a layer claims no touch by default) and `registerWithTouchDispatcher`.
//
// A LayerColor draws its content rectangle in its colour and opacity
// (premultiplied, with a blend function the owner may change).
#pragma once

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Touchable.h"
#include "engine/render/GLState.h"

namespace engine {

class Layer : public Node, public TouchDelegate, public KeypadDelegate, public Touchable, public Keypadable {
public:
    static Layer* create();
    bool init() override;

    bool isTouchEnabled() const override { return m_bTouchEnabled; }
    void setTouchEnabled(bool enabled) override;
    int getTouchPriority() const { return m_iTouchPriority; }
    void setTouchPriority(int priority);
    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    void setSwallowsTouches(bool swallows);
    bool isKeypadEnabled() const override { return m_bKeypadEnabled; }
    void setKeypadEnabled(bool enabled) override;

    // Adds the layer to the touch dispatcher; override to register differently.
    virtual void registerWithTouchDispatcher();

    bool touchBegan(Touch* touch) override { return false; }

    void onEnter() override;
    void onExit() override;

protected:
    bool m_bTouchEnabled = false;      // registered for touches while running
    int m_iTouchPriority = 0;          // lower hears first
    bool m_bSwallowsTouches = false;   // a claimed touch stops here
    bool m_bKeypadEnabled = false;     // hears the back key while running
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
    // Its blend too.
    void addOwnDrawingToSignature(uint64_t& signature) const override;
    Rect ownDrawnRect() const override;   // its rectangle
    // Full opacity under a replacing blend, over the whole target.
    bool coversDrawTargetOpaquely(int levels = kCoverSearchLevels) override;
    // Fills the content rectangle once with the layer's colour, in the current space.
    void drawColorFill();

    BlendFunc getBlendFunc() const { return m_tBlendFunc; }
    void setBlendFunc(BlendFunc blend) { m_tBlendFunc = blend; }

private:
    BlendFunc m_tBlendFunc = BlendFunc::premultiplied();
};

}   // namespace engine
