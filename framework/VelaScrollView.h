// VelaScrollView: a clipped, touch-scrollable viewport onto a larger container node.
//
// The container is the scrolled content: its position is the content offset
// (in the view's space), its scale the zoom scale. Children added to the view
// go into the container, anchored at their bottom-left corner.
//
// Motion. While one finger drags, the container follows it once the finger
// has moved 0.04375 inch (at the director's DPI); it may be pulled past its
// limits only by the head and tail bounce distances (all 0 at first, times
// the container's scale). When the finger lifts, the speed of the last three
// moves (at most 4000 points per second per axis) drives a cubic ease-out
// glide per axis: at most 666.67 points in one second from 2000 points per
// second, damped while out of bounds, ending in a cubic spring back that
// lands exactly on the nearest limit. Two fingers zoom within
// [min scale, max scale] when zoom is enabled.
//
// Limits, with sx, sy the container's scale:
//   upper = (0, max(0, view height - container height * sy))
//   lower = (min(0, view width - container width * sx), view height - container height * sy)
// For a vertical list the lower y limit shows its top (head), 0 its bottom
// (tail); content shorter than the view is pinned to the top.
//
// Drawing is clipped to `getViewRect()` through the engine's scissor stack,
// nested inside an enclosing scissor (an empty intersection draws nothing).
// The clip test (`checkClipped`) makes the scene's touch routing ignore
// touches on clipped-away content.
//
// Touches: a targeted delegate at the layer's touch priority that never
// swallows, so the scene's own routing hears the same touches. The delegate
// is not retained and hears every offset change and zoom change.
//
// Content size: `setContentSize` / `getContentSize` called on the view read
// and write the container's size; the view's own node size (what the engine
// reads through Node) is its view size.
//
// Threading: engine thread only (touch call-backs and per-frame schedules).
//
//   VelaScrollView* view = VelaScrollView::create(Size(300, 400), nullptr);
//   view->setContentSize(Size(300, 2000));
//   view->setHeadBounceHeight(70);
//   view->addChild(listContent);
//   view->setContentOffset(view->minContainerOffset(), false);   // show the top
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/layout/BuiltInLoaders.h"
#include "engine/nodes/Layer.h"
#include "framework/VelaUtil.h"

class VelaScrollView;

class VelaScrollViewDelegate {
public:
    virtual ~VelaScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(VelaScrollView* view) = 0;
    virtual void scrollViewDidZoom(VelaScrollView* view) {}
};

class VelaScrollView : public engine::Layer, public engine::ActionTweenDelegate {
public:
    // Direction values.
    static constexpr int kHorizontal = 0;
    static constexpr int kVertical = 1;
    static constexpr int kBoth = 2;
    // The drag threshold, in inches of finger travel.
    static constexpr float kDragThresholdInches = 0.04375f;
    // The largest release speed per axis, points per second.
    static constexpr float kMaxReleaseSpeed = 4000.0f;
    // The glide's whole travel from its top speed (2000 points per second) to rest.
    static constexpr float kGlideTravel = 666.6667f;
    // How long animated offsets and zooms take when no duration is given.
    static constexpr float kAnimationSeconds = 0.15f;

    // A 200 x 200 view with its own container.
    static VelaScrollView* create();
    static VelaScrollView* create(const engine::Size& viewSize, engine::Node* container);
    static VelaScrollView* create(const engine::Size& viewSize, float minScale, float maxScale,
                                  engine::Node* container);
    ~VelaScrollView() override;

    bool init() override;
    // `container` may be null: the view makes a layer of its own.
    virtual bool initWithViewSize(const engine::Size& viewSize, engine::Node* container);
    bool initWithViewSize(const engine::Size& viewSize, float minScale, float maxScale, engine::Node* container);

    // ---- view and container ------------------------------------------------------------------
    void setViewSize(const engine::Size& size);
    const engine::Size& getViewSize() const { return m_tViewSize; }
    // The container's content size (hides Node's on purpose: see the manual above).
    void setContentSize(const engine::Size& size) override;
    const engine::Size& getContentSize() const;
    // Null is ignored. The old children go (with clean-up).
    void setContainer(engine::Node* container);
    engine::Node* getContainer() const { return m_pContainer; }
    // The container itself becomes the view's child; any other node goes into the container.
    void addChild(engine::Node* child, int zOrder, int tag) override;
    using engine::Node::addChild;

    VelaScrollViewDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(VelaScrollViewDelegate* delegate) { m_pDelegate = delegate; }

    // ---- offsets -------------------------------------------------------------------------------
    engine::Point getContentOffset() const;
    // Not animated: clamped to the limits widened by the bounce distances, then reported.
    // Animated: `setContentOffsetInDuration(offset, 0.15)`.
    void setContentOffset(const engine::Point& offset, bool animated);
    // A move-to over `seconds` (not clamped), reported every frame and once at the end.
    void setContentOffsetInDuration(const engine::Point& offset, float seconds);
    engine::Point maxContainerOffset() const;   // the upper limit
    engine::Point minContainerOffset() const;   // the lower limit
    // Clamps the offset into the limits on the axes the direction allows.
    void relocateContainer(bool animated);

    // ---- zoom ----------------------------------------------------------------------------------
    float getZoomScale() const;
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    void setZoomScaleInDuration(float scale, float seconds);
    float getMinScale() const { return m_fMinScale; }
    float getMaxScale() const { return m_fMaxScale; }
    void setMinScale(float scale) { m_fMinScale = scale; }
    void setMaxScale(float scale) { m_fMaxScale = scale; }

    // ---- motion settings -------------------------------------------------------------------------
    virtual void setDirection(int direction) { m_iDirection = direction; }
    int getDirection() const { return m_iDirection; }
    virtual void setHeadBounceHeight(float height) { m_fHeadBounceHeight = height; }
    virtual void setTailBounceHeight(float height) { m_fTailBounceHeight = height; }
    virtual void setHeadBounceWidth(float width) { m_fHeadBounceWidth = width; }
    virtual void setTailBounceWidth(float width) { m_fTailBounceWidth = width; }
    float getHeadBounceHeight() const { return m_fHeadBounceHeight; }
    float getTailBounceHeight() const { return m_fTailBounceHeight; }
    float getHeadBounceWidth() const { return m_fHeadBounceWidth; }
    float getTailBounceWidth() const { return m_fTailBounceWidth; }
    // Stops both glides, the animated-offset reports and every action of the container.
    virtual void stopScrollAnimation();
    // Starts the spring back on every axis that is out of bounds.
    virtual void checkAndDoUnOverScroll();
    virtual void setZoomEnabled(bool enabled) { m_bZoomEnabled = enabled; }
    bool isZoomEnabled() const { return m_bZoomEnabled; }

    bool isDragging() const { return m_bDragging; }
    bool isTouchMoved() const { return m_bTouchMoved; }
    size_t getTouchCount() const { return m_vecTouches.size(); }
    // The last move's displacement.
    const engine::Point& getScrollDistance() const { return m_tScrollDistance; }
    // The current glide speed on each axis, points per second.
    engine::Point getGlideVelocity() const { return engine::Point(m_glideX.velocity, m_glideY.velocity); }

    // Pause (resume) the schedules and actions of the container and of its direct children.
    void pause(engine::Ref* sender);
    void resume(engine::Ref* sender);

    // ---- clipping ----------------------------------------------------------------------------------
    bool isClippingToBounds() const { return m_bClipping; }
    void setClippingToBounds(bool clipping) { m_bClipping = clipping; }
    bool hasClippingArea() const override { return m_bClipping; }
    // True when clipping is on and the point (view space) lies outside the view; otherwise the parent's test.
    bool checkClipped(const engine::Point& nodePoint) const override;
    // The view's rectangle in world space: its (0, 0) and the view size times every ancestor's scale.
    engine::Rect getViewRect() const;
    void visit() override;

    // ---- touches -----------------------------------------------------------------------------------
    void registerWithTouchDispatcher() override;
    // Switching off also ends the drag and forgets every finger.
    void setTouchEnabled(bool enabled) override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    // Where touch times come from (milliseconds); the wall clock by default. Tests pass a stepped one.
    void setMillisecondClock(std::function<int64_t()> clock);

    // The animated zoom's tween key.
    void updateTweenAction(float value, const std::string& key) override;

protected:
    enum class Axis { X, Y };
    // One axis's glide after the finger lifted.
    struct Glide {
        float velocity = 0;           // points per second, now
        float startVelocity = 0;      // points per second, when the glide or spring back began
        int8_t bounceDirection = 0;   // 0 gliding, 1 springing up to the lower limit, -1 down to the upper
    };

    Glide& glideOf(Axis axis) { return axis == Axis::X ? m_glideX : m_glideY; }
    engine::SEL_SCHEDULE glideSelector(Axis axis) const;
    void glideX(float dt) { glide(Axis::X, dt); }
    void glideY(float dt) { glide(Axis::Y, dt); }
    void glide(Axis axis, float dt);
    // The spring back to the limit `distance` points away, in `direction`.
    void startSpringBack(Axis axis, int8_t direction, float distance);
    bool isOutOfBounds(Axis axis) const;
    // Tells the delegate of every frame of an animated offset.
    void reportAnimatedScroll(float dt);
    void finishAnimatedScroll();
    // The finger's point in the view's space.
    engine::Point touchPointInView(engine::Touch* touch) const;
    bool ownsTouch(engine::Touch* touch) const;
    void forgetTouch(engine::Touch* touch);
    void forgetAllTouches();
    void beginDrag(engine::Touch* touch);
    void beginPinch();
    void dragWith(engine::Touch* touch);
    void pinch();
    void startGlides();

    VelaScrollViewDelegate* m_pDelegate = nullptr;   // not owned; may be null
    bool m_bDragging = false;                        // one finger is down on the view
    engine::Node* m_pContainer = nullptr;            // a child (the view holds it); null before init
    bool m_bTouchMoved = false;                      // the current finger passed the drag threshold
    bool m_bClipping = false;                        // clip drawing and touches to the view; on after init
    engine::Point m_tScrollDistance;                 // the last move's displacement, points
    engine::Point m_tTouchPoint;                     // last finger (or two fingers' midpoint), view space
    float m_fTouchLength = 0;                        // two fingers' distance at the second touch-down, container space
    std::vector<engine::Touch*> m_vecTouches;        // retained; the fingers on the view, in arrival order
    float m_fMinScale = 0, m_fMaxScale = 0;          // zoom range
    engine::Size m_tViewSize;                        // points; (0, 0) before init
    float m_fHeadBounceWidth = 0;                    // points past the left end (x = 0)
    float m_fTailBounceWidth = 0;                    // points past the right end (lower x limit)
    float m_fHeadBounceHeight = 0;                   // points past the top (lower y limit)
    float m_fTailBounceHeight = 0;                   // points past the bottom (upper y limit)
    int64_t m_lLastTouchTime = 0;                    // milliseconds, last touch-down or move
    int64_t m_lLastInterval = 0;                     // milliseconds between the last two touch events
    Glide m_glideY;                                  // vertical glide
    Glide m_glideX;                                  // horizontal glide
    bool m_bZoomEnabled = false;                     // two-finger zoom allowed
    struct Sample {
        engine::Point displacement;   // points
        int64_t interval = 0;         // milliseconds
    };
    std::deque<Sample> m_dequeSamples;   // the current drag's last moves, at most 3
    int m_iDirection = kVertical;        // kHorizontal, kVertical or kBoth
    std::function<int64_t()> m_fnClock =
        &VelaUtil::getMillisecondNow;   // milliseconds; the wall clock unless a test steps it
};

// "VelaScrollView": "contentSize" sets the view size, "container" (an embedded layout
// file) becomes the container, "scale" the view's scale; "direction", "clipsToBounds"
// and "bounces" are taken and ignored (code sets them). A typed integer property no
// loader knows is read as a float of the same value.
class VelaScrollViewLoader : public engine::LayerLoader {
public:
    static VelaScrollViewLoader* create() { return engine::createInitialised<VelaScrollViewLoader>(); }
    engine::Node* createNode(engine::Node* parent, engine::LayoutReader* reader) override;
    bool onHandleProperty(engine::Node* node, engine::Node* parent, const std::string& name, const Json::Value& value,
                          engine::LayoutReader* reader) override;
};
