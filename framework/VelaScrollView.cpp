#include "framework/VelaScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/InstantActions.h"
#include "engine/input/Touch.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/LayoutValues.h"
#include "engine/render/Matrix.h"
#include "engine/runtime/Director.h"
#include "framework/VelaScissorLayer.h"
#include "framework/VelaUtil.h"

using namespace engine;

namespace {

// The glide's speed at its start, points per second: three times its travel.
constexpr float kGlideTopSpeed = 2000.0f;
// Damping of a glide that runs out of bounds.
constexpr float kOutOfBoundsDamping = 0.8f;
// Ties the tween started in setZoomScaleInDuration to updateTweenAction, which ignores other keys.
constexpr const char* kZoomTweenKey = "zoomScale";

// With withComponent this lets one piece of glide code serve both axes.
float component(const Point& p, bool x) { return x ? p.x : p.y; }

// The point comes by value, so the caller's copy keeps its old coordinate.
Point withComponent(Point p, bool x, float value) {
    (x ? p.x : p.y) = value;
    return p;
}

// The glide's travel as a fraction of its whole: 1 - (1 - t)^3, and 1 from t = 1.
float glideProgress(float t) { return t < 1 ? 1 - (1 - t) * (1 - t) * (1 - t) : 1.0f; }

// The glide's speed as a fraction of its travel per second: 3 (1 - t)^2, and 0 from t = 1.
float glideSpeed(float t) { return t < 1 ? 3 * (1 - t) * (1 - t) : 0.0f; }

}   // namespace

// ---- construction ---------------------------------------------------------------------------------------

VelaScrollView* VelaScrollView::create() { return createInitialised<VelaScrollView>(); }

VelaScrollView* VelaScrollView::create(const Size& viewSize, Node* container) {
    // The spelled-out argument types pick the initWithViewSize overload without scales; the create
    // below picks the other one.
    return createWith<VelaScrollView, const Size&, Node*>(&VelaScrollView::initWithViewSize, viewSize, container);
}

VelaScrollView* VelaScrollView::create(const Size& viewSize, float minScale, float maxScale, Node* container) {
    return createWith<VelaScrollView, const Size&, float, float, Node*>(&VelaScrollView::initWithViewSize, viewSize,
                                                                        minScale, maxScale, container);
}

VelaScrollView::~VelaScrollView() {
    // Balances the retain made in touchBegan for touches still in progress.
    for (Touch* touch : m_vecTouches) touch->release();
}

// The view made by create() and by the loader starts at 200 x 200 with a fresh layer as container;
// a layout's contentSize and container properties then replace these.
bool VelaScrollView::init() { return initWithViewSize(Size(200, 200), nullptr); }

bool VelaScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    // Assigned before addChild below, because addChild recognises the container by this pointer
    // and hangs it on the view itself rather than inside the container.
    m_pContainer = container ? container : Layer::create();
    // The offset arithmetic takes the container's position as its bottom-left corner, which needs
    // anchor (0, 0) and a position that respects the anchor.
    m_pContainer->ignoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(Point(0, 0));
    setViewSize(viewSize);
    setTouchEnabled(true);
    forgetAllTouches();
    m_pDelegate = nullptr;
    m_bClipping = true;
    m_pContainer->setPosition(Point(0, 0));
    m_fTouchLength = 0;
    addChild(m_pContainer);
    return true;
}

// The range is stored before setZoomScale runs, because that method clamps against it. A container
// that arrives at scale 3 with a range of 0.5 to 2 ends at 2.
bool VelaScrollView::initWithViewSize(const Size& viewSize, float minScale, float maxScale, Node* container) {
    if (!initWithViewSize(viewSize, container)) return false;
    m_bZoomEnabled = true;
    m_fMinScale = minScale;
    m_fMaxScale = maxScale;
    // setZoomScale skips a scale equal to the current one, so the clamp into the range is done here.
    float scale = m_pContainer->getScale();
    setZoomScale(std::max(minScale, std::min(maxScale, scale)));
    return true;
}

void VelaScrollView::setMillisecondClock(std::function<int64_t()> clock) {
    // An empty function brings back the default clock, as beginDrag and dragWith call m_fnClock
    // unchecked and calling an empty std::function throws. The values must be milliseconds, since
    // startGlides converts them to seconds.
    m_fnClock = clock ? std::move(clock) : std::function<int64_t()>(&VelaUtil::getMillisecondNow);
}

// ---- view and container -------------------------------------------------------------------------------

void VelaScrollView::setViewSize(const Size& size) {
    // Goes to Node's setter directly: this class's own setContentSize would resize the container
    // instead of the viewport.
    m_tViewSize = size;
    Node::setContentSize(size);
}

void VelaScrollView::setContentSize(const Size& size) {
    // Layer::init sets a window-sized content before the container exists: nothing to size yet.
    if (m_pContainer) m_pContainer->setContentSize(size);
}

// After init this is the container's unscaled size, not the viewport's; the viewport is kept in
// m_tViewSize. Node's own size answers while there is no container.
const Size& VelaScrollView::getContentSize() const {
    return m_pContainer ? m_pContainer->getContentSize() : Node::getContentSize();
}

void VelaScrollView::setContainer(Node* container) {
    if (!container) return;
    container->retain();   // it may be the container being removed
    removeAllChildrenWithCleanup(true);
    // Must precede addChild: with the old pointer still in place, the new container would be added
    // inside the removed one.
    m_pContainer = container;
    m_pContainer->ignoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(Point(0, 0));
    addChild(m_pContainer);
    container->release();
    setViewSize(m_tViewSize);
}

void VelaScrollView::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        Layer::addChild(child, zOrder, tag);   // reports the null child
        return;
    }
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(Point(0, 0));
    if (child == m_pContainer || !m_pContainer) Layer::addChild(child, zOrder, tag);
    else m_pContainer->addChild(child, zOrder, tag);
}

// ---- offsets ----------------------------------------------------------------------------------------------

Point VelaScrollView::getContentOffset() const { return m_pContainer ? m_pContainer->getPosition() : Point(); }

// The highest resting position, without bounce margins. Content 500 high in a view 200 high gives
// y = 0, its bottom edge on the view's; content 150 high gives y = 50, which holds it against the
// top.
Point VelaScrollView::maxContainerOffset() const {
    float contentHeight = m_pContainer ? m_pContainer->getContentSize().height * m_pContainer->getScaleY() : 0;
    return Point(0, std::max(0.0f, m_tViewSize.height - contentHeight));
}

// The lowest resting position. Content 500 high in a view 200 high gives y = -300, its top edge on
// the view's top; content 150 high gives 50, equal to the maximum, so it has no room to scroll.
// Content narrower than the view stays at x = 0.
Point VelaScrollView::minContainerOffset() const {
    float contentWidth = m_pContainer ? m_pContainer->getContentSize().width * m_pContainer->getScaleX() : 0;
    float contentHeight = m_pContainer ? m_pContainer->getContentSize().height * m_pContainer->getScaleY() : 0;
    return Point(std::min(0.0f, m_tViewSize.width - contentWidth), m_tViewSize.height - contentHeight);
}

// The immediate form clamps to the resting range widened by the bounce margins, which grow with
// the container's scale. With content 500 high, a view 200 high, scale 1 and a head bounce height
// of 50, y may go down to -350. The delegate is told even when clamping leaves the position
// unchanged.
void VelaScrollView::setContentOffset(const Point& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationSeconds);
        return;
    }
    if (!m_pContainer) return;
    float sx = m_pContainer->getScaleX(), sy = m_pContainer->getScaleY();
    // Vertically the head is the top of the content, which shows past its edge at low y, so the
    // head margin extends the minimum; horizontally the head is the left side, and its margin
    // extends the maximum.
    Point lowest = minContainerOffset() - Point(sx * m_fTailBounceWidth, sy * m_fHeadBounceHeight);
    Point highest = maxContainerOffset() + Point(sx * m_fHeadBounceWidth, sy * m_fTailBounceHeight);
    // When the range is empty the minimum wins.
    Point clamped(std::max(lowest.x, std::min(highest.x, offset.x)), std::max(lowest.y, std::min(highest.y, offset.y)));
    m_pContainer->setPosition(clamped);
    if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

void VelaScrollView::setContentOffsetInDuration(const Point& offset, float seconds) {
    if (!m_pContainer) return;
    m_pContainer->runAction(
        Sequence::create({MoveTo::create(seconds, offset),
                          CallFunc::create(this, callfunc_selector(VelaScrollView::finishAnimatedScroll))}));
    schedule(schedule_selector(VelaScrollView::reportAnimatedScroll));
}

void VelaScrollView::reportAnimatedScroll(float) {
    // During a drag setContentOffset tells the delegate itself, so these reports stop.
    if (m_bDragging) {
        unschedule(schedule_selector(VelaScrollView::reportAnimatedScroll));
        return;
    }
    if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

void VelaScrollView::finishAnimatedScroll() {
    unschedule(schedule_selector(VelaScrollView::reportAnimatedScroll));
    // One last report, so that the delegate also hears of the final position.
    if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

void VelaScrollView::relocateContainer(bool animated) {
    Point old = getContentOffset();
    Point lowest = minContainerOffset(), highest = maxContainerOffset();
    Point target = old;
    if (m_iDirection == kVertical || m_iDirection == kBoth)
        target.y = std::max(lowest.y, std::min(highest.y, target.y));
    if (m_iDirection == kHorizontal || m_iDirection == kBoth)
        target.x = std::max(lowest.x, std::min(highest.x, target.x));
    if (!(target == old)) setContentOffset(target, animated);
}

// ---- zoom --------------------------------------------------------------------------------------------------

float VelaScrollView::getZoomScale() const { return m_pContainer ? m_pContainer->getScale() : 1.0f; }

void VelaScrollView::setZoomScale(float scale) {
    if (!m_bZoomEnabled || !m_pContainer || scale == m_pContainer->getScale()) return;
    // The point that stays put on the screen: the fingers' midpoint while pinching, else the view's middle.
    Point centre =
        convertToWorldSpace(m_fTouchLength != 0 ? m_tTouchPoint : Point(m_tViewSize.width / 2, m_tViewSize.height / 2));
    Point centreInContainer = m_pContainer->convertToNodeSpace(centre);
    m_pContainer->setScale(std::max(m_fMinScale, std::min(m_fMaxScale, scale)));
    Point drift = convertToNodeSpace(centre) - convertToNodeSpace(m_pContainer->convertToWorldSpace(centreInContainer));
    if (m_pDelegate) m_pDelegate->scrollViewDidZoom(this);
    setContentOffset(m_pContainer->getPosition() + drift, false);
}

void VelaScrollView::setZoomScale(float scale, bool animated) {
    if (!m_bZoomEnabled) return;
    if (animated) setZoomScaleInDuration(scale, kAnimationSeconds);
    else setZoomScale(scale);
}

void VelaScrollView::setZoomScaleInDuration(float scale, float seconds) {
    if (!m_bZoomEnabled) return;
    // A tween needs a positive duration; zero or less applies the scale at once.
    if (seconds <= 0) {
        setZoomScale(scale);
        return;
    }
    float current = getZoomScale();
    // The tween runs on the view and reaches the container through updateTweenAction and
    // setZoomScale, so its steps are clamped and centred like direct calls. stopScrollAnimation,
    // which stops the container's actions, does not end it.
    if (current != scale) runAction(ActionTween::create(seconds, kZoomTweenKey, current, scale));
}

void VelaScrollView::updateTweenAction(float value, const std::string& key) {
    if (key == kZoomTweenKey) setZoomScale(value);
}

// ---- glides ---------------------------------------------------------------------------------------------------

SEL_SCHEDULE VelaScrollView::glideSelector(Axis axis) const {
    return axis == Axis::X ? schedule_selector(VelaScrollView::glideX) : schedule_selector(VelaScrollView::glideY);
}

// Measures against the resting range, so a container inside a bounce margin counts as out of
// bounds.
bool VelaScrollView::isOutOfBounds(Axis axis) const {
    bool x = axis == Axis::X;
    float offset = component(getContentOffset(), x);
    return offset < component(minContainerOffset(), x) || offset > component(maxContainerOffset(), x);
}

void VelaScrollView::glide(Axis axis, float dt) {
    if (m_bDragging) {
        unschedule(glideSelector(axis));
        return;
    }
    bool x = axis == Axis::X;
    Glide& g = glideOf(axis);
    // The sign comes from the starting speed, so direction survives when the current speed falls
    // to zero. Zero counts as forward and gives h = 1, a step of no length.
    bool forward = g.startVelocity >= 0;
    float travel = forward ? kGlideTravel : -kGlideTravel;
    // Where the current speed sits on the curve.
    float reached = std::max(0.0f, g.velocity / (forward ? kGlideTopSpeed : -kGlideTopSpeed));
    float h = 1 - std::sqrt(reached);
    float t = h + dt;
    float damping = isOutOfBounds(axis) && g.bounceDirection == 0 ? kOutOfBoundsDamping : 1.0f;

    Point before = getContentOffset();
    float step = travel * (glideProgress(t) - glideProgress(h));
    setContentOffset(withComponent(before, x, component(before, x) + step), false);
    // Compares positions after clamping, so a glide held at the end of a bounce margin dies out
    // just like one that has become too slow.
    if (std::fabs(component(getContentOffset(), x) - component(before, x)) >= 1) {
        g.velocity = travel * glideSpeed(t) * damping;
        return;
    }

    // The motion has died out.
    float offset = component(getContentOffset(), x);
    float lower = component(minContainerOffset(), x), upper = component(maxContainerOffset(), x);
    // A finished spring-back has less than a point per tick left, so it is set exactly on the edge
    // it was heading for.
    if (g.bounceDirection != 0) {
        setContentOffset(withComponent(getContentOffset(), x, g.bounceDirection == 1 ? lower : upper), false);
    } else if (offset < lower) {
        // Returns without unscheduling: the same selector carries on with the spring-back speed.
        startSpringBack(axis, 1, lower - offset);
        return;
    } else if (offset > upper) {
        startSpringBack(axis, -1, offset - upper);
        return;
    }
    g.velocity = 0;
    g.bounceDirection = 0;
    unschedule(glideSelector(axis));
}

// Direction 1 raises the offset towards the minimum, -1 lowers it towards the maximum; distance
// must not be negative. From h the curve has travel * (1 - h)^3 left and a speed of 3 * travel *
// (1 - h)^2, and removing h gives the power 2/3. A distance of one eighth of the travel needs a
// quarter of the top speed, 500 points per second.
void VelaScrollView::startSpringBack(Axis axis, int8_t direction, float distance) {
    Glide& g = glideOf(axis);
    g.bounceDirection = direction;
    // The speed from which the rest of the curve travels exactly `distance`.
    double speed = direction * 3.0 * kGlideTravel * std::pow(distance / static_cast<double>(kGlideTravel), 2.0 / 3.0);
    g.velocity = g.startVelocity = static_cast<float>(speed);
    schedule(glideSelector(axis));
}

void VelaScrollView::checkAndDoUnOverScroll() {
    for (Axis axis : {Axis::Y, Axis::X}) {
        bool x = axis == Axis::X;
        float offset = component(getContentOffset(), x);
        float lower = component(minContainerOffset(), x), upper = component(maxContainerOffset(), x);
        if (offset < lower) startSpringBack(axis, 1, lower - offset);
        else if (offset > upper) startSpringBack(axis, -1, offset - upper);
    }
}

void VelaScrollView::stopScrollAnimation() {
    unschedule(schedule_selector(VelaScrollView::glideX));
    unschedule(schedule_selector(VelaScrollView::glideY));
    // Stopping the container's actions also drops the call-back that would have ended these
    // reports, so they are unscheduled here.
    unschedule(schedule_selector(VelaScrollView::reportAnimatedScroll));
    if (m_pContainer) m_pContainer->stopAllActions();
}

// Release speed is the summed displacement over the summed time: 30 points in 60 ms give 500
// points per second, capped to kMaxReleaseSpeed either way. Without samples the speed is zero, yet
// the glides are still scheduled, because their first tick starts the spring-back of a container
// left out of bounds.
void VelaScrollView::startGlides() {
    Point distance;
    int64_t interval = 0;
    for (const Sample& sample : m_dequeSamples) {
        distance += sample.displacement;
        interval += sample.interval;
    }
    m_dequeSamples.clear();
    // Avoids a division by zero when there are no samples or their intervals add up to nothing.
    if (interval <= 0) interval = 1;
    Point velocity = distance * 1000.0f / static_cast<float>(interval);
    auto cap = [](float v) { return std::max(-kMaxReleaseSpeed, std::min(kMaxReleaseSpeed, v)); };
    m_glideY = Glide{cap(velocity.y), cap(velocity.y), 0};
    m_glideX = Glide{cap(velocity.x), cap(velocity.x), 0};
    schedule(schedule_selector(VelaScrollView::glideY));
    schedule(schedule_selector(VelaScrollView::glideX));
}

// ---- pause ------------------------------------------------------------------------------------------------------

void VelaScrollView::pause(Ref*) {
    // Pauses the container and its direct children, not deeper descendants. Glides are scheduled
    // on the view, so this does not pause them, but a timed move running on the container does
    // stop.
    if (!m_pContainer) return;
    m_pContainer->pauseSchedulerAndActions();
    for (Node* child : m_pContainer->getChildren()) child->pauseSchedulerAndActions();
}

void VelaScrollView::resume(Ref*) {
    if (!m_pContainer) return;
    for (Node* child : m_pContainer->getChildren()) child->resumeSchedulerAndActions();
    m_pContainer->resumeSchedulerAndActions();
}

// ---- clipping ------------------------------------------------------------------------------------------------------

bool VelaScrollView::checkClipped(const Point& nodePoint) const {
    // The point is in this view's space. A point inside the viewport may still be cut off by an
    // ancestor, so the question goes up the tree with the point converted to the parent's space.
    if (m_bClipping && !Rect(Point(), m_tViewSize).containsPoint(nodePoint)) return true;
    Node* parent = getParent();
    return parent ? parent->checkClipped(nodeToParentTransform().apply(nodePoint)) : false;
}

// The viewport in world space, used to test touches. Scales are multiplied up to the root, which
// gives the true area as long as nothing in that chain is rotated or skewed.
Rect VelaScrollView::getViewRect() const {
    Point origin = convertToWorldSpace(Point());
    float scaleX = 1, scaleY = 1;
    for (const Node* node = this; node; node = node->getParent()) {
        scaleX *= node->getScaleX();
        scaleY *= node->getScaleY();
    }
    Size size(m_tViewSize.width * scaleX, m_tViewSize.height * scaleY);
    // A mirrored view has a negative extent: origin 300 with width -200 becomes origin 100 with
    // width 200, so containsPoint sees an ordinary rectangle.
    if (size.width < 0) {
        origin.x += size.width;
        size.width = -size.width;
    }
    if (size.height < 0) {
        origin.y += size.height;
        size.height = -size.height;
    }
    return Rect(origin, size);
}

void VelaScrollView::visit() {
    if (!m_bVisible) return;
    modelViewStack().push();
    transform();
    // The scissor nests in an enclosing one (their intersection), and the enclosing one comes back afterwards.
    bool clipping = m_bClipping;
    if (clipping) glstate::pushScissor(VelaScissorLayer::visitedRectInPixels(m_tViewSize));
    drawSubtree();
    if (clipping) glstate::popScissor();
    modelViewStack().pop();
}

// ---- touches --------------------------------------------------------------------------------------------------------

void VelaScrollView::registerWithTouchDispatcher() {
    Director::shared().getTouchDispatcher().addTargetedDelegate(this, getTouchPriority(), false);
}

void VelaScrollView::setTouchEnabled(bool enabled) {
    Layer::setTouchEnabled(enabled);
    if (enabled) return;
    // Touches in progress would not deliver their end once touch is off, so the drag state is
    // reset and their references are dropped here.
    m_bDragging = false;
    m_bTouchMoved = false;
    forgetAllTouches();
}

Point VelaScrollView::touchPointInView(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

bool VelaScrollView::ownsTouch(Touch* touch) const {
    return std::find(m_vecTouches.begin(), m_vecTouches.end(), touch) != m_vecTouches.end();
}

// Removes the touch and drops the reference taken in touchBegan; an unknown touch is ignored. The
// caller should not use the touch afterwards, as this may have been its last reference.
void VelaScrollView::forgetTouch(Touch* touch) {
    auto found = std::find(m_vecTouches.begin(), m_vecTouches.end(), touch);
    if (found == m_vecTouches.end()) return;
    m_vecTouches.erase(found);
    touch->release();
}

void VelaScrollView::forgetAllTouches() {
    for (Touch* touch : m_vecTouches) touch->release();
    m_vecTouches.clear();
}

bool VelaScrollView::touchBegan(Touch* touch) {
    if (!isVisible() || m_vecTouches.size() > 2 || m_bTouchMoved) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    if (ownsTouch(touch)) return false;
    touch->retain();
    m_vecTouches.push_back(touch);
    if (m_vecTouches.size() == 1) beginDrag(touch);
    else if (m_vecTouches.size() == 2) beginPinch();
    return true;
}

void VelaScrollView::beginDrag(Touch* touch) {
    m_tTouchPoint = touchPointInView(touch);
    m_bTouchMoved = false;
    // A running glide sees this flag on its next tick and unschedules itself, so touching the view
    // halts it.
    m_bDragging = true;
    m_tScrollDistance = Point();
    // Zero marks that no pinch is on; setZoomScale then keeps the view's middle in place.
    m_fTouchLength = 0;
    m_lLastTouchTime = m_fnClock();
    m_dequeSamples.clear();
    m_lLastInterval = 0;
    m_glideX.velocity = 0;
    m_glideY.velocity = 0;
}

void VelaScrollView::beginPinch() {
    Point first = touchPointInView(m_vecTouches[0]), second = touchPointInView(m_vecTouches[1]);
    m_tTouchPoint = (first + second) / 2;
    // Measured in container space, so the current scale is already divided out; pinch relies on
    // this.
    m_fTouchLength = m_pContainer->convertToNodeSpace(m_vecTouches[0]->getLocation())
                         .distance(m_pContainer->convertToNodeSpace(m_vecTouches[1]->getLocation()));
    m_bDragging = false;
}

void VelaScrollView::touchMoved(Touch* touch) {
    if (!isVisible() || !ownsTouch(touch)) return;
    if (m_vecTouches.size() == 1 && m_bDragging) dragWith(touch);
    else if (m_vecTouches.size() == 2 && !m_bDragging) pinch();
}

void VelaScrollView::dragWith(Touch* touch) {
    Point newPoint = touchPointInView(touch);
    Point displacement = newPoint - m_tTouchPoint;
    if (m_iDirection == kVertical) displacement.x = 0;
    if (m_iDirection == kHorizontal) displacement.y = 0;
    if (!m_bTouchMoved) {
        // Small moves add up until they pass the threshold; the move that passes it does not jump.
        float pixelsPerPoint = Director::shared().getViewScale();
        float inches = displacement.length() * (pixelsPerPoint + pixelsPerPoint) / 2 / Director::shared().getDPI();
        if (inches < kDragThresholdInches) return;
        displacement = Point();
    }
    m_tTouchPoint = newPoint;
    m_bTouchMoved = true;
    // The point is stored before this test, so a finger that returns to the viewport continues
    // from its latest position and the content does not jump.
    if (!getViewRect().containsPoint(convertToWorldSpace(newPoint))) return;   // the finger left the viewport

    // Only the last three samples count, so the release speed follows the end of the drag rather
    // than its average.
    m_dequeSamples.push_back(Sample{displacement, m_lLastInterval});
    while (m_dequeSamples.size() > 3) m_dequeSamples.pop_front();
    m_tScrollDistance = displacement;
    setContentOffset(getContentOffset() + displacement, false);

    int64_t now = m_fnClock();
    m_lLastInterval = now - m_lLastTouchTime;
    m_lLastTouchTime = now;
}

void VelaScrollView::pinch() {
    // Both fingers started on the same spot, so there is no length to divide by.
    if (m_fTouchLength == 0) return;
    float length = m_pContainer->convertToNodeSpace(m_vecTouches[0]->getLocation())
                       .distance(m_pContainer->convertToNodeSpace(m_vecTouches[1]->getLocation()));
    // The length shrinks as the scale grows, so repeated moves do not compound. Fingers 100 apart
    // at scale 1 and spread to 150 give 1.5; at 200 the length reads 133.3, and 1.5 * 133.3 / 100
    // gives 2.
    setZoomScale(getZoomScale() * length / m_fTouchLength);
}

void VelaScrollView::touchEnded(Touch* touch) {
    if (!isVisible() || !ownsTouch(touch)) return;
    // Comes before forgetTouch, while the last finger is still counted. m_bDragging is cleared
    // just below, before the scheduler ticks; a glide that found it set would unschedule itself.
    if (m_vecTouches.size() == 1) startGlides();
    forgetTouch(touch);
    if (m_vecTouches.empty()) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

// Ends the touch without starting a glide.
void VelaScrollView::touchCancelled(Touch* touch) {
    if (!isVisible()) return;
    forgetTouch(touch);
    if (m_vecTouches.empty()) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

// ---- loader -----------------------------------------------------------------------------------------------------------

Node* VelaScrollViewLoader::createNode(Node*, LayoutReader*) { return VelaScrollView::create(); }

bool VelaScrollViewLoader::onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& raw,
                                            LayoutReader* reader) {
    auto* view = static_cast<VelaScrollView*>(node);
    const Json::Value& value = typedValue(raw);
    std::string error;
    if (name == "contentSize") {
        if (auto size = layoutvalues::readSize(value, reader->referenceSize(parent), error)) view->setViewSize(*size);
    } else if (name == "container") {
        if (auto file = layoutvalues::readText(value, error)) {
            if (Node* container = reader->readEmbeddedFile(*file, reader->referenceSize(parent)))
                view->setContainer(container);
            else error = "the embedded layout \"" + *file + "\" did not load";
        }
    } else if (name == "direction" || name == "clipsToBounds" || name == "bounces") {
        return true;   // set in code
    } else if (raw.isObject() && raw["type"].isString() && raw["type"].asString() == "integer") {
        Json::Value asFloat(Json::objectValue);
        asFloat["type"] = "float";
        asFloat["value"] = raw["value"].isNumeric() ? raw["value"].asFloat() : raw["value"];
        return LayerLoader::onHandleProperty(node, parent, name, asFloat, reader);
    } else {
        return LayerLoader::onHandleProperty(node, parent, name, raw, reader);
    }
    if (!error.empty()) reader->reportProperty(node, name, error + "; the default is kept");
    return true;
}
