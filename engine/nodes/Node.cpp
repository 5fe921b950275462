#include "engine/nodes/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/Signature.h"
#include "engine/nodes/NodePropertyChangeListener.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Matrix.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FrameDamage.h"
#include "engine/runtime/Scheduler.h"

namespace engine {

Node* Node::create() { return createWith(&Node::init); }

NodeRGBA* NodeRGBA::create() { return createInitialised<NodeRGBA>(); }

Node::Node() = default;

bool Node::init() { return true; }

Node::~Node() {
    // Forget the node entirely, its pause included: a later node may get its address.
    unscheduleAllSelectors();
    stopAllActions();
    resumeSchedulerAndActions();
    for (Node* child : m_vecChildren) {
        // Another holder may keep the child alive after this node, so its parent link is cut
        // before the release.
        child->m_pParent = nullptr;
        child->release();
    }
    releaseAndClear(m_pUserObject);
    releaseAndClear(m_pShaderProgram);
    releaseAndClear(m_pPropertyChangeListener);
    for (auto& [key, object] : m_mapUserObjects) object->release();
}

// One counter serves all nodes. The number decides between siblings of equal z order: the one
// added or reordered later is drawn later, on top.
unsigned Node::nextOrderOfArrival() {
    static unsigned counter = 0;
    return ++counter;
}

// ---- tree ----------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->m_iZOrder : 0, child ? child->m_iTag : kInvalidTag); }

// A null child is passed on with kInvalidTag rather than read, and the full version reports it.
void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->m_iTag : kInvalidTag); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        ENGINE_LOGE("Node", "addChild: the child is null (tag %d)", tag);
        return;
    }
    // A node has one parent link, so it must be removed from its old parent before it can be added
    // elsewhere.
    if (child->m_pParent) {
        ENGINE_LOGE("Node", "addChild: node with tag %d already has a parent; remove it first", child->m_iTag);
        return;
    }
    if (child == this) {
        ENGINE_LOGE("Node", "addChild: a node cannot be its own child (tag %d)", m_iTag);
        return;
    }
    child->retain();
    child->m_iZOrder = zOrder;
    child->m_iTag = tag;
    child->m_uOrderOfArrival = nextOrderOfArrival();
    child->m_pParent = this;
    m_vecChildren.push_back(child);
    // Sorting waits until the order is needed, so adding many children in a row costs one sort.
    m_bReorderChildDirty = true;
    // A child added to a parent that is not running waits for the parent's own onEnter to reach
    // it.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only. When several share the tag, the first in the current list
    // order is returned, and a later sort can change which one that is.
    for (Node* child : m_vecChildren)
        if (child->m_iTag == tag) return child;
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_pParent) m_pParent->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // The child may be released below; keep it alive until it is fully detached.
    child->retain();
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    auto found = std::find(m_vecChildren.begin(), m_vecChildren.end(), child);
    if (found != m_vecChildren.end()) {
        FrameDamage::noteLeaving(child);
        m_vecChildren.erase(found);
        child->m_pParent = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    // A null child or one belonging to another parent is ignored without a message.
    if (!child || child->m_pParent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
    else ENGINE_LOGW("Node", "removeChildByTag: no child with tag %d", tag);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Exit handlers may remove siblings, so the loop walks a retained copy, and the parent check
    // skips those already gone.
    std::vector<Node*> children = m_vecChildren;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->m_pParent == this) detachChild(child, cleanup);
        child->release();
    }
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_pParent != this) return;
    child->m_iZOrder = zOrder;
    // A fresh number moves the child above its equals: with A and B both at z order 0,
    // reorderChild(A, 0) makes A draw after B.
    child->m_uOrderOfArrival = nextOrderOfArrival();
    m_bReorderChildDirty = true;
}

void Node::replaceChild(Node* child, Node* replacement) {
    auto found = std::find(m_vecChildren.begin(), m_vecChildren.end(), child);
    if (found == m_vecChildren.end() || !replacement || replacement->m_pParent) {
        ENGINE_LOGE("Node", "replaceChild: node with tag %d is not a child, or the replacement is null or has a parent",
                    child ? child->m_iTag : kInvalidTag);
        return;
    }
    replacement->retain();
    replacement->m_iZOrder = child->m_iZOrder;
    replacement->m_uOrderOfArrival = child->m_uOrderOfArrival;
    replacement->m_pParent = this;
    *found = replacement;
    child->retain();
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    child->cleanup();
    FrameDamage::noteLeaving(child);
    child->m_pParent = nullptr;
    child->release();   // the list's reference
    child->release();
    if (m_bRunning) {
        replacement->onEnter();
        replacement->onEnterTransitionDidFinish();
    }
}

void Node::setZOrder(int zOrder) {
    if (m_pParent) m_pParent->reorderChild(this, zOrder);
    else m_iZOrder = zOrder;
}

void Node::sortAllChildren() {
    if (!m_bReorderChildDirty) return;
    // Orders by z order, then by arrival: (z 1, arrival 3), (z 0, arrival 7), (z 0, arrival 5)
    // become 5, 7, 3.
    std::stable_sort(m_vecChildren.begin(), m_vecChildren.end(), [](const Node* a, const Node* b) {
        if (a->m_iZOrder != b->m_iZOrder) return a->m_iZOrder < b->m_iZOrder;
        return a->m_uOrderOfArrival < b->m_uOrderOfArrival;
    });
    m_bReorderChildDirty = false;
}

void Node::forEachChildSafely(const std::function<void(Node*)>& fn) {
    // The callback may add or remove children, so it gets a retained copy of the list. A child
    // added meanwhile is not visited, and one removed meanwhile still is.
    std::vector<Node*> children = m_vecChildren;
    for (Node* child : children) child->retain();
    for (Node* child : children) fn(child);
    for (Node* child : children) child->release();
}

// ---- named user objects and string tags ------------------------------------------

namespace {
constexpr const char* kStringTagPrefix = "@@TAG:";

// The value a string tag is stored with: an object that only marks the key.
class TagMark : public Ref {
public:
    bool init() { return true; }
};
}   // namespace

// Stores a retained object under the key, or removes the entry when the object is null.
void Node::setUserObject(const std::string& key, Ref* object) {
    auto found = m_mapUserObjects.find(key);
    // The new object is retained before the old one is released, so storing the same object again
    // cannot destroy it.
    if (object) object->retain();
    if (found != m_mapUserObjects.end()) {
        Ref* old = found->second;
        if (object) found->second = object;
        else m_mapUserObjects.erase(found);
        old->release();
    } else if (object) {
        m_mapUserObjects.emplace(key, object);
    }
}

Ref* Node::getUserObject(const std::string& key) const {
    auto found = m_mapUserObjects.find(key);
    return found == m_mapUserObjects.end() ? nullptr : found->second;
}

void Node::addStringTag(const std::string& tag) {
    // Tags share the map with user objects and are kept apart by the prefix: the tag "hud" is
    // stored under "@@TAG:hud".
    if (!hasStringTag(tag)) setUserObject(kStringTagPrefix + tag, createInitialised<TagMark>());
}

bool Node::hasStringTag(const std::string& tag) const { return getUserObject(kStringTagPrefix + tag) != nullptr; }

void Node::removeStringTag(const std::string& tag) { setUserObject(kStringTagPrefix + tag, nullptr); }

void Node::clearStringTags() {
    // getStringTags returns a copy, so erasing entries inside the loop does not disturb it.
    for (const std::string& tag : getStringTags()) removeStringTag(tag);
}

std::vector<std::string> Node::getStringTags() const {
    std::vector<std::string> tags;
    std::string prefix = kStringTagPrefix;
    for (auto it = m_mapUserObjects.lower_bound(prefix);
         it != m_mapUserObjects.end() && it->first.rfind(prefix, 0) == 0; ++it)
        tags.push_back(it->first.substr(prefix.size()));
    return tags;
}

bool Node::checkClipped(const Point& nodePoint) const {
    Point p = nodePoint;
    // Each node is tested in its own space before the point moves up to its parent's. For an
    // unscaled node with its corner at x 50 in a clipping parent 100 wide, x 60 becomes 110 and
    // counts as clipped.
    for (const Node* node = this; node; node = node->getParent()) {
        if (node->hasClippingArea() && !Rect(Point(), node->getContentSize()).containsPoint(p)) return true;
        p = node->nodeToParentTransform().apply(p);
    }
    return false;
}

// ---- geometry --------------------------------------------------------------

void Node::setVisible(bool visible) {
    // The listener is called even when the value stays the same; comparing the two values it gets
    // shows whether anything changed.
    bool wasVisible = m_bVisible;
    m_bVisible = visible;
    if (!m_pPropertyChangeListener) return;
    // The listener may drop itself (or the node's last other holder) while it runs.
    NodePropertyChangeListener* listener = m_pPropertyChangeListener;
    listener->retain();
    listener->onVisibleChanged(this, visible, wasVisible);
    listener->release();
}

void Node::setNodePropertyChangeListener(NodePropertyChangeListener* listener) {
    assignRetained(m_pPropertyChangeListener, listener);
}

void Node::setPosition(const Point& position) {
    m_position = position;
    setTransformDirty();
}

void Node::setAnchorPoint(const Point& anchor) {
    m_anchorPoint = anchor;
    setTransformDirty();
}

// The anchor is a fraction of the content size: 0.5 of a width of 200 is 100 points.
Point Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    m_bIgnoreAnchorPointForPosition = ignore;
    setTransformDirty();
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    // The anchor in points depends on the size, so a new size makes the cached matrix stale as
    // well.
    setTransformDirty();
}

void Node::setScaleX(float scale) {
    m_fScaleX = scale;
    setTransformDirty();
}

void Node::setScaleY(float scale) {
    m_fScaleY = scale;
    setTransformDirty();
}

void Node::setRotation(float degrees) {
    m_fRotation = degrees;
    setTransformDirty();
}

// ---- colour ------------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
    if (!m_pParent || !m_pParent->m_bCascadeOpacity) return m_cOpacity;
    // The parent's value is itself cascaded, so the product runs up the tree until a parent does
    // not cascade. Opacity 128 under a parent at 128 gives 128 * 128 / 255 = 64, rounded down.
    return static_cast<uint8_t>(m_cOpacity * m_pParent->getDisplayedOpacity() / 255);
}

Color3B Node::getDisplayedColor() const {
    if (!m_pParent || !m_pParent->m_bCascadeColor) return m_tColor;
    Color3B parent = m_pParent->getDisplayedColor();
    return {static_cast<uint8_t>(m_tColor.r * parent.r / 255), static_cast<uint8_t>(m_tColor.g * parent.g / 255),
            static_cast<uint8_t>(m_tColor.b * parent.b / 255)};
}

// ---- transforms --------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    // The matrix is rebuilt only after a setter has marked it dirty.
    if (!m_bTransformDirty) return m_transform;
    Point anchor = getAnchorPointInPoints();
    Point origin = m_position;
    if (m_bIgnoreAnchorPointForPosition) origin += anchor;
    float radians = -m_fRotation * std::numbers::pi_v<float> / 180.0f;
    // A point goes through these from last to first: the anchor moves to zero, then scale,
    // rotation and position apply. With size 100 x 50, anchor 0.5, scale 2 and position (200,
    // 100), the corner (0, 0) becomes (-50, -25), then (-100, -50), then (100, 50).
    m_transform = AffineTransform::translation(origin.x, origin.y)
                      .concat(AffineTransform::rotation(radians))
                      .concat(AffineTransform::scaling(m_fScaleX, m_fScaleY))
                      .concat(AffineTransform::translation(-anchor.x, -anchor.y));
    m_bTransformDirty = false;
    return m_transform;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor goes on the left, so a point passes through the nearest parent first and the
    // root last.
    for (const Node* p = getParent(); p; p = p->getParent()) t = p->nodeToParentTransform().concat(t);
    return t;
}

Point Node::convertToNodeSpace(const Point& worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Point Node::convertToWorldSpace(const Point& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    // Here the origin is the anchor point rather than the bottom-left corner, so with a 0.5 anchor
    // the node's centre reads as (0, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::boundingBox() const { return nodeToParentTransform().applyToRect(Rect(Point(), m_contentSize)); }

// ---- drawing -----------------------------------------------------------------

void Node::setShaderProgram(GLProgram* program) { assignRetained(m_pShaderProgram, program); }

void Node::transform() { modelViewStack().multiply(Mat4::fromAffine(nodeToParentTransform())); }

// Children (and the node's own drawing) under a later child that covers the target
// opaquely are not drawn: not one of their pixels would show.
void Node::drawSubtree() {
    sortAllChildren();
    size_t first = lastCoveringChild();
    size_t i = 0;
    for (; i < m_vecChildren.size() && m_vecChildren[i]->m_iZOrder < 0; ++i)
        if (i >= first) m_vecChildren[i]->visit();
    if (i >= first) draw();
    for (; i < m_vecChildren.size(); ++i)
        if (i >= first) m_vecChildren[i]->visit();
}

// The index of the last child that covers the target opaquely; 0 when none does.
size_t Node::lastCoveringChild() {
    for (size_t i = m_vecChildren.size(); i-- > 1;)
        if (m_vecChildren[i]->coversDrawTargetOpaquely()) return i;
    return 0;
}

void Node::addOwnDrawingToSignature(uint64_t& signature) const {
    const Color3B color = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    mixIntoSignature(signature, &m_contentSize, sizeof m_contentSize);
    mixIntoSignature(signature, &color, sizeof color);
    mixIntoSignature(signature, &opacity, sizeof opacity);
}

Rect Node::ownDrawnRect() const { return hasClippingArea() ? Rect(Point(), m_contentSize) : Rect(); }

bool Node::coversDrawTargetOpaquely(int levels) {
    if (!m_bVisible || levels <= 0 || m_vecChildren.empty() || hasClippingArea()) return false;
    modelViewStack().push();
    transform();
    bool covers = false;
    for (size_t i = m_vecChildren.size(); i-- > 0 && !covers;)
        covers = m_vecChildren[i]->coversDrawTargetOpaquely(levels - 1);
    modelViewStack().pop();
    return covers;
}

void Node::visit() {
    // A hidden node skips its whole subtree, whatever the children's own flags say.
    if (!m_bVisible) return;
    // The transform multiplies onto the parent's matrix, so the push and pop must stay paired or
    // later siblings would inherit this node's placement.
    modelViewStack().push();
    transform();
    drawSubtree();
    modelViewStack().pop();
}

// ---- actions ---------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        ENGINE_LOGE("Node", "runAction: null action on node with tag %d", m_iTag);
        return nullptr;
    }
    // On a node that is not running the action is added paused, and onEnter lets it start.
    Director::shared().getActionManager().addAction(action, this, !m_bRunning);
    return action;
}

void Node::stopAllActions() { Director::shared().getActionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::shared().getActionManager().removeAction(action); }

void Node::stopActionByTag(int tag) { Director::shared().getActionManager().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
    return Director::shared().getActionManager().getActionByTag(tag, const_cast<Node*>(this));
}

unsigned Node::numberOfRunningActions() const {
    return Director::shared().getActionManager().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// ---- schedules -------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a plain pointer to the node, so it must be unscheduled before the node
    // goes; the destructor does that.
    Director::shared().getScheduler().scheduleUpdate([this](float dt) { update(dt); }, this, priority, !m_bRunning);
}

void Node::unscheduleUpdate() { Director::shared().getScheduler().unscheduleUpdate(this); }

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, Scheduler::kRepeatForever, 0);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    Director::shared().getScheduler().schedule(selector, this, interval, repeat, delay, !m_bRunning);
}

// Interval and repeat count are both zero, which leaves the delay alone to decide when the one
// call comes.
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0, 0, delay); }

void Node::unschedule(SEL_SCHEDULE selector) { Director::shared().getScheduler().unschedule(selector, this); }

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return Director::shared().getScheduler().isScheduled(selector, const_cast<Node*>(this));
}

void Node::unscheduleAllSelectors() { Director::shared().getScheduler().unscheduleAllForTarget(this); }

void Node::pauseSchedulerAndActions() {
    Director::shared().getScheduler().pauseTarget(this);
    Director::shared().getActionManager().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Director::shared().getScheduler().resumeTarget(this);
    Director::shared().getActionManager().resumeTarget(this);
}

// ---- life cycle ----------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked: a child added by an onEnter handler is then entered by
    // addChild itself, and the walk's copy does not hold it a second time.
    m_bRunning = true;
    resumeSchedulerAndActions();
    forEachChildSafely([](Node* child) { child->onEnter(); });
}

void Node::onEnterTransitionDidFinish() {
    forEachChildSafely([](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChildSafely([](Node* child) { child->onExitTransitionDidStart(); });
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children leave, so a child added during their exit is not entered.
    m_bRunning = false;
    forEachChildSafely([](Node* child) { child->onExit(); });
}

void Node::cleanup() {
    // Removes what onExit only pauses, for this node and everything below it, so nothing is left
    // to resume if the node is added again.
    stopAllActions();
    unscheduleAllSelectors();
    forEachChildSafely([](Node* child) { child->cleanup(); });
}

}   // namespace engine
