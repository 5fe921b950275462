// Node: the element of the scene graph.
//
// A node has a parent (not retained) and children (retained) drawn in
// z-order, ties in the order they arrived. Its transform to the parent is
//   translate(position) * rotate(-rotation degrees) * scale * translate(-anchor)
// with the anchor given as a fraction of the content size; nodes that ignore
// the anchor for their position (layers, scenes) place their bottom-left
// corner at the position instead.
//
// Drawing: `visit` pushes the model-view matrix, applies the transform,
// visits children of negative z, calls `draw`, visits the rest and pops.
// Subclasses override `draw` to submit quads and triangles through
// DrawPrimitives.h, or `visit` to wrap their subtree (stencil masks,
// render-texture passes). Submissions are batched: they reach GL in tree
// order, consecutive ones of one texture, program and blend in one draw call,
// when the state changes, a render texture begins or ends, pixels are read or
// the frame ends. A `draw` that calls GL itself calls `flushDraws()` first and
// `glstate::invalidate()` after changing state the cache knows.
//
// Colour and opacity: every node has its own ("real") colour and opacity;
// what it shows ("displayed") is multiplied by the parent's displayed values
// when the parent cascades them.
//
// Life cycle: a node added under a running node receives onEnter and
// onEnterTransitionDidFinish; removal sends onExitTransitionDidStart and
// onExit, and, with clean-up, `cleanup`.
//
// Threading: engine thread only.
//
//   Node* group = Node::create();
//   group->setPosition(100, 200);
//   group->addChild(Sprite::create("star.png"), 1);
//   scene->addChild(group);
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/runtime/Selectors.h"

namespace engine {

class Action;
class FrameDamage;
class GLProgram;
class NodePropertyChangeListener;
class Texture2D;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    virtual bool init();
    ~Node() override;

    // ---- tree ------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return m_vecChildren; }
    size_t getChildrenCount() const { return m_vecChildren.size(); }
    // Virtual so that a node can hide its parent while drawing off screen.
    virtual Node* getParent() const { return m_pParent; }

    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);
    // Puts `replacement` where `child` was: same place in the list, z-order and arrival.
    // The old child leaves (with clean-up), the new one enters when this node is running.
    void replaceChild(Node* child, Node* replacement);
    // Orders children by z, ties by arrival (stable). Called before each visit.
    virtual void sortAllChildren();

    int getZOrder() const { return m_iZOrder; }
    void setZOrder(int zOrder);
    unsigned getOrderOfArrival() const { return m_uOrderOfArrival; }

    int getTag() const { return m_iTag; }
    void setTag(int tag) { m_iTag = tag; }
    // Free pointer for the owner's use; the node neither owns nor reads it.
    void* getUserData() const { return m_pUserData; }
    void setUserData(void* data) { m_pUserData = data; }
    // An engine object the node keeps alive (retained), e.g. a layout's animation manager.
    Ref* getUserObject() const { return m_pUserObject; }
    void setUserObject(Ref* object) { assignRetained(m_pUserObject, object); }

    // Named user objects (retained): setting null removes the key, an absent key answers null.
    void setUserObject(const std::string& key, Ref* object);
    Ref* getUserObject(const std::string& key) const;
    // String tags: texts marking the node ("#touchable#", "sketch"), kept as named
    // user objects under "@@TAG:" + tag.
    void addStringTag(const std::string& tag);
    bool hasStringTag(const std::string& tag) const;
    void removeStringTag(const std::string& tag);
    void clearStringTags();
    std::vector<std::string> getStringTags() const;

    // ---- geometry --------------------------------------------------------
    const Point& getPosition() const { return m_position; }
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    const Point& getAnchorPoint() const { return m_anchorPoint; }
    virtual void setAnchorPoint(const Point& anchor);
    Point getAnchorPointInPoints() const;
    bool isIgnoreAnchorPointForPosition() const { return m_bIgnoreAnchorPointForPosition; }
    void ignoreAnchorPointForPosition(bool ignore);

    const Size& getContentSize() const { return m_contentSize; }
    virtual void setContentSize(const Size& size);

    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    float getScale() const { return m_fScaleX; }
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    void setScale(float scale) {
        setScaleX(scale);
        setScaleY(scale);
    }

    // Degrees, clockwise.
    float getRotation() const { return m_fRotation; }
    virtual void setRotation(float degrees);

    bool isVisible() const { return m_bVisible; }
    // Stores the flag, then tells the property-change listener (on every call).
    virtual void setVisible(bool visible);
    // Retains the new listener, then releases the old one; null removes it.
    void setNodePropertyChangeListener(NodePropertyChangeListener* listener);
    NodePropertyChangeListener* getNodePropertyChangeListener() const { return m_pPropertyChangeListener; }

    // ---- colour ----------------------------------------------------------
    // Whether the node is one of the colour-carrying kinds (sprites, colour
    // layers, labels, colour nodes) whose colour a layout may set.
    virtual bool isColorNode() const { return false; }
    uint8_t getOpacity() const { return m_cOpacity; }
    virtual void setOpacity(uint8_t opacity) { m_cOpacity = opacity; }
    const Color3B& getColor() const { return m_tColor; }
    virtual void setColor(const Color3B& color) { m_tColor = color; }
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;
    bool isCascadeOpacityEnabled() const { return m_bCascadeOpacity; }
    void setCascadeOpacityEnabled(bool enabled) { m_bCascadeOpacity = enabled; }
    bool isCascadeColorEnabled() const { return m_bCascadeColor; }
    void setCascadeColorEnabled(bool enabled) { m_bCascadeColor = enabled; }

    // ---- transforms ------------------------------------------------------
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // The same, measured from the anchor point instead of the bottom-left corner.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    // The content rectangle in the parent's space.
    Rect boundingBox() const;

    // ---- drawing ---------------------------------------------------------
    virtual void visit();
    virtual void draw() {}
    // Multiplies the node's transform into the model-view matrix.
    void transform();
    GLProgram* getShaderProgram() const { return m_pShaderProgram; }
    void setShaderProgram(GLProgram* program);   // retains
    // Whether the node limits its subtree to an area (touch clipping asks this).
    virtual bool hasClippingArea() const { return false; }
    // ---- what the node draws, for redrawing only what changed (FrameDamage) ----
    // Mixes into `signature` what the node's own drawing (not its children's) shows besides
    // its place on screen, its order and its texture's pixels: size, colour and opacity, and
    // what kinds that draw add (quad, texture, blend, shapes, particles). Equal signatures at
    // the same place draw the same pixels.
    virtual void addOwnDrawingToSignature(uint64_t& signature) const;
    // The rectangle in the node's space that its own drawing can reach; empty when it draws
    // nothing itself. A node that limits its children to an area answers that area, so a
    // change of it redraws what it uncovers or hides.
    virtual Rect ownDrawnRect() const;
    // The texture whose pixels the node's own drawing shows; null for none.
    virtual Texture2D* shownTexture() const { return nullptr; }
    // The part of `ownDrawnRect` that shows these texels of `shownTexture` (x along a row, y
    // along GL's rows); false when the node cannot tell (all of it then).
    virtual bool rectShowingTexels(const PixelRect& texels, Rect& rect) const { return false; }
    // Whether this node, visited now (its parent's transform on the stack), paints every
    // pixel the visit can reach opaquely, so nothing drawn before it there can show. A
    // plain node does when one of its children, a few levels down at most, does; opaque
    // sprites and colour layers answer for themselves.
    virtual bool coversDrawTargetOpaquely(int levels = kCoverSearchLevels);
    static constexpr int kCoverSearchLevels = 4;
    // True when the point (in this node's space), carried up through the node and its
    // ancestors, falls outside the content rectangle of one that has a clipping area.
    virtual bool checkClipped(const Point& nodePoint) const;

    // ---- actions -----------------------------------------------------------
    // Runs the action on this node (paused until the node is running). Answers it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // ---- schedules ---------------------------------------------------------
    // Calls `update(dt)` every frame; lower priorities run first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    void schedule(SEL_SCHEDULE selector) { schedule(selector, 0); }
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    void unscheduleAllSelectors();
    // Pauses (resumes) this node's schedules and actions, those added while it is paused
    // included; leaving (entering) the stage does it. Stopping them does not resume it.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // ---- life cycle ------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops what the node runs (actions, schedules), for it and all children.
    virtual void cleanup();
    bool isRunning() const { return m_bRunning; }

protected:
    // Calls fn on each child while holding a reference to every one of them,
    // so a call-back that removes children cannot pull a child out from under us.
    void forEachChildSafely(const std::function<void(Node*)>& fn);
    // The middle of a visit, after the transform: sorts the children, visits
    // those of negative z, calls draw and visits the others.
    void drawSubtree();
    size_t lastCoveringChild();
    void setTransformDirty() { m_bTransformDirty = true; }

    Point m_position;      // in the parent's space
    Point m_anchorPoint;   // fraction of the content size
    Size m_contentSize;    // points
    float m_fScaleX = 1, m_fScaleY = 1;
    float m_fRotation = 0;   // degrees, clockwise
    bool m_bIgnoreAnchorPointForPosition = false;
    bool m_bVisible = true;

    Color3B m_tColor = Color3B::white();   // the node's own colour
    uint8_t m_cOpacity = 255;              // the node's own opacity
    bool m_bCascadeOpacity = false;        // children multiply their opacity by ours
    bool m_bCascadeColor = false;          // children multiply their colour by ours

    Node* m_pParent = nullptr;          // not retained
    std::vector<Node*> m_vecChildren;   // retained, in draw order after sorting
    bool m_bReorderChildDirty = false;
    int m_iZOrder = 0;
    unsigned m_uOrderOfArrival = 0;   // ties in z keep this order
    int m_iTag = kInvalidTag;
    void* m_pUserData = nullptr;                    // not owned
    Ref* m_pUserObject = nullptr;                   // retained
    std::map<std::string, Ref*> m_mapUserObjects;   // named user objects, retained; string tags among them
    GLProgram* m_pShaderProgram = nullptr;          // retained; null for nodes that draw nothing
    NodePropertyChangeListener* m_pPropertyChangeListener = nullptr;   // retained; null for none
    bool m_bRunning = false;                                           // between onEnter and onExit

private:
    friend class FrameDamage;
    // What the last frame FrameDamage walked drew of this node itself.
    struct DrawnState {
        uint64_t signature = 0;               // own drawing, place and order
        PixelRect pixels;                     // on the surface; empty when nothing
        const Texture2D* texture = nullptr;   // compared, never used
        uint64_t textureVersion = 0;
        bool recorded = false;   // walked at least once
    };

    void detachChild(Node* child, bool cleanup);
    static unsigned nextOrderOfArrival();

    mutable AffineTransform m_transform;   // cached node-to-parent transform
    mutable bool m_bTransformDirty = true;
    DrawnState m_drawn;
};

// A plain node that carries colour and opacity for the layouts and the
// colour-cascading subtrees built on it.
class NodeRGBA : public Node {
public:
    static NodeRGBA* create();
    bool isColorNode() const override { return true; }
};

}   // namespace engine
