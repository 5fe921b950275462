#include "engine/nodes/Layer.h"

#include "engine/base/Signature.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/Matrix.h"
#include "engine/render/ShaderCache.h"
#include "engine/runtime/Director.h"

namespace engine {

Layer* Layer::create() { return createWith(&Layer::init); }

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    // With the anchor ignored for position, the centre anchor only sets the pivot: the layer
    // scales and turns about its middle while its position still names the bottom-left corner.
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::shared().getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    Director::shared().getTouchDispatcher().addTargetedDelegate(this, m_iTouchPriority, m_bSwallowsTouches);
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_bTouchEnabled == enabled) return;
    m_bTouchEnabled = enabled;
    if (!m_bRunning) return;
    if (enabled) registerWithTouchDispatcher();
    else Director::shared().getTouchDispatcher().removeDelegate(this);
}

void Layer::setTouchPriority(int priority) {
    if (m_iTouchPriority == priority) return;
    m_iTouchPriority = priority;
    if (m_bTouchEnabled && m_bRunning) Director::shared().getTouchDispatcher().setPriority(priority, this);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (m_bSwallowsTouches == swallows) return;
    m_bSwallowsTouches = swallows;
    if (m_bTouchEnabled && m_bRunning) {
        // The swallow flag is handed over only at registration, so a running layer has to leave
        // and register again for a change to take effect.
        Director::shared().getTouchDispatcher().removeDelegate(this);
        registerWithTouchDispatcher();
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_bKeypadEnabled == enabled) return;
    m_bKeypadEnabled = enabled;
    if (!m_bRunning) return;
    KeypadDispatcher& keypad = Director::shared().getKeypadDispatcher();
    if (enabled) keypad.addDelegate(this);
    else keypad.removeDelegate(this);
}

void Layer::onEnter() {
    if (m_bTouchEnabled) registerWithTouchDispatcher();
    if (m_bKeypadEnabled) Director::shared().getKeypadDispatcher().addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (m_bTouchEnabled) Director::shared().getTouchDispatcher().removeDelegate(this);
    if (m_bKeypadEnabled) Director::shared().getKeypadDispatcher().removeDelegate(this);
    Node::onExit();
}

LayerColor* LayerColor::create() { return createWith(&LayerColor::init); }

LayerColor* LayerColor::create(const Color4B& color) {
    return createWith<LayerColor, const Color4B&>(&LayerColor::initWithColor, color);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createWith<LayerColor, const Color4B&, float, float>(&LayerColor::initWithColor, color, width, height);
}

bool LayerColor::init() { return initWithColor(Color4B{0, 0, 0, 0}); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::shared().getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call matters: a plain init() would dispatch to LayerColor::init, which leads
    // back here without end.
    if (!Layer::init()) return false;
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize(Size(width, height));
    setShaderProgram(ShaderCache::shared().programForKey(kShaderPositionColor));
    return true;
}

void LayerColor::drawColorFill() {
    Color3B c = getDisplayedColor();
    Color4B bytes = premultipliedBytes(Color4F::fromBytes(c, getDisplayedOpacity()));
    float w = m_contentSize.width, h = m_contentSize.height;
    // A triangle strip needs this zigzag order: corners 0, 1, 2 and then 1, 2, 3 form the two
    // halves of the rectangle.
    V2F_C4B corners[4] = {{0, 0, bytes}, {w, 0, bytes}, {0, h, bytes}, {w, h, bytes}};
    drawColoredVertices(corners, 4, GL_TRIANGLE_STRIP, m_tBlendFunc, m_pShaderProgram);
}

void LayerColor::draw() { drawColorFill(); }

void LayerColor::addOwnDrawingToSignature(uint64_t& signature) const {
    mixIntoSignature(signature, &m_tBlendFunc, sizeof m_tBlendFunc);
    Node::addOwnDrawingToSignature(signature);
}

Rect LayerColor::ownDrawnRect() const { return Rect(Point(), m_contentSize); }

bool LayerColor::coversDrawTargetOpaquely(int levels) {
    if (!m_bVisible || hasClippingArea()) return false;
    bool opaque = getDisplayedOpacity() == 255 && replacesWhenOpaque(m_tBlendFunc) && isPlainProgram(m_pShaderProgram);
    if (!opaque) return Node::coversDrawTargetOpaquely(levels);
    const float w = m_contentSize.width, h = m_contentSize.height;
    const Point corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    modelViewStack().push();
    transform();
    bool covers = coversDrawTarget(corners);
    modelViewStack().pop();
    return covers || Node::coversDrawTargetOpaquely(levels);
}

}   // namespace engine
