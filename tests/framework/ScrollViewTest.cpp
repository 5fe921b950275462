// The scroll view: limits and bounce clamp, the drag threshold, release speed,
// glides and spring back, zoom, animated offsets, pause, the clip test,
// scissor clipping on real pixels and the layout loader.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/runtime/Director.h"
#include "framework/VelaScene.h"
#include "framework/VelaScrollView.h"
#include "framework/VelaUtil.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
// Frames drive glides, springs and animated moves, while release speed is measured on the
// fixture's own millisecond clock. The two are independent: running frames does not advance that
// clock, and stepping the clock moves nothing on screen.
constexpr float kFrame = 1.0f / 60;

// Counts reports without looking at the view, so tests can compare how many arrived between two
// points in time.
class CountingDelegate : public VelaScrollViewDelegate {
public:
    void scrollViewDidScroll(VelaScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(VelaScrollView*) override { ++zooms; }
    int scrolls = 0, zooms = 0;
};

// A running scene, a stepped millisecond clock and touches at design points.
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pScene = Scene::create();
        Director::shared().runWithScene(m_pScene);
        Director::shared().mainLoop(kFrame);
    }
    void TearDown() override {
        Director::shared().setDPI(160);
        Director::shared().end();
        Director::shared().mainLoop(kFrame);
    }
    // A vertical 400 x 400 view at the origin onto content 400 wide and `height` tall, showing its top.
    VelaScrollView* showList(float height) {
        VelaScrollView* view = VelaScrollView::create(Size(400, 400), nullptr);
        view->setMillisecondClock([this] { return m_lNow; });
        view->setContentSize(Size(400, height));
        view->setContentOffset(view->minContainerOffset(), false);
        view->setDelegate(&m_delegate);
        m_pScene->addChild(view);
        return view;
    }
    static std::vector<std::pair<int, Point>> at(int id, float x, float y) {
        return {{id, Director::shared().convertToUI(Point(x, y))}};
    }
    void down(float x, float y, int id = 0) {
        Director::shared().getTouchDispatcher().handleTouchesBegin(at(id, x, y));
    }
    void move(float x, float y, int id = 0) { Director::shared().getTouchDispatcher().handleTouchesMove(at(id, x, y)); }
    void up(float x, float y, int id = 0) { Director::shared().getTouchDispatcher().handleTouchesEnd(at(id, x, y)); }
    // A drag that passes the threshold at once (that move scrolls nothing), then moves by `steps`, `ms` apart.
    void drag(float x, float y, const std::vector<Point>& steps, int64_t ms) {
        down(x, y);
        m_lNow += ms;
        y += 10;
        move(x, y);
        for (const Point& step : steps) {
            m_lNow += ms;
            x += step.x;
            y += step.y;
            move(x, y);
        }
        up(x, y);
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) Director::shared().mainLoop(kFrame);
    }
    static bool gliding(VelaScrollView* view) {
        Point v = view->getGlideVelocity();
        return v.x != 0 || v.y != 0;
    }

    Scene* m_pScene = nullptr;   // the director holds it
    int64_t m_lNow = 1000;       // milliseconds
    CountingDelegate m_delegate;
};

}   // namespace

// The lower limit is the view size minus the scaled content size: 400 - 1000 = -600, and at half
// scale 400 - 500 = -100. The offset that shows the content's lower left corner, (0, 0), is the
// upper limit while the content is larger than the view.
TEST_F(ScrollViewTest, LimitsFollowViewContentAndScale) {
    VelaScrollView* view = showList(1000);
    EXPECT_EQ(view->maxContainerOffset(), Point(0, 0));
    EXPECT_EQ(view->minContainerOffset(), Point(0, -600));
    view->getContainer()->setScale(0.5f);
    EXPECT_EQ(view->minContainerOffset(), Point(0, -100));
    // Content shorter than the view is pinned to the top: both y limits are the same.
    view->getContainer()->setScale(1);
    // The content is now 100 tall, so both y limits are 400 - 100 = 300. An offset that asks for y
    // = 0 is moved to 300, while x = -50 lies within -600 to 0 and is kept.
    view->setContentSize(Size(1000, 100));
    EXPECT_EQ(view->maxContainerOffset(), Point(0, 300));
    EXPECT_EQ(view->minContainerOffset(), Point(-600, 300));
    view->setContentOffset(Point(-50, 0), false);
    EXPECT_EQ(view->getContentOffset(), Point(-50, 300));
}

TEST_F(ScrollViewTest, OffsetsAreClampedToTheLimitsWidenedByTheBounceDistances) {
    struct Case {
        float headW, tailW, headH, tailH, scale;
        Point asked, expected;
    };
    // Content 1000 x 1000 in a 400 x 400 view: limits x in [-600, 0], y in [-600, 0] at scale 1.
    const Case cases[] = {
        {0, 0, 0, 0, 1, Point(50, -700), Point(0, -600)},      {0, 0, 0, 0, 1, Point(-700, 50), Point(-600, 0)},
        {0, 0, 70, 0, 1, Point(0, -1000), Point(0, -670)},       // head: past the top of a vertical list
        {0, 0, 70, 0, 2, Point(0, -5000), Point(0, -1740)},      // times the y scale: -1600 - 140
        {0, 0, 0, 30, 1, Point(0, 500), Point(0, 30)},           // tail: past the bottom
        {20, 0, 0, 0, 1, Point(500, 0), Point(20, 0)},           // head of a horizontal list: its left end
        {0, 40, 0, 0, 1, Point(-5000, 0), Point(-640, 0)},       // tail: its right end
        {0, 0, 0, 0, 1, Point(-123, -456), Point(-123, -456)},   // inside: untouched
    };
    VelaScrollView* view = showList(1000);
    view->setContentSize(Size(1000, 1000));
    for (const Case& c : cases) {
        view->setHeadBounceWidth(c.headW);
        view->setTailBounceWidth(c.tailW);
        view->setHeadBounceHeight(c.headH);
        view->setTailBounceHeight(c.tailH);
        view->getContainer()->setScale(c.scale);
        view->setContentOffset(c.asked, false);
        EXPECT_EQ(view->getContentOffset(), c.expected) << "asked " << c.asked.x << ", " << c.asked.y;
    }
}

TEST_F(ScrollViewTest, WithoutBounceADragPastEitherEndStopsAtTheLimitAndNeedsNoSpringBack) {
    VelaScrollView* view = showList(1000);
    drag(200, 200, {Point(0, -150), Point(0, -150)}, 10);   // pulling down at the top
    EXPECT_EQ(view->getContentOffset(), Point(0, -600));
    frames(90);
    EXPECT_EQ(view->getContentOffset(), Point(0, -600));

    view->setContentOffset(Point(0, -20), false);
    drag(200, 100, {Point(0, 100), Point(0, 100)}, 10);   // pushing up at the bottom
    EXPECT_EQ(view->getContentOffset(), Point(0, 0));
    for (int i = 0; i < 90; ++i) {
        frames(1);
        ASSERT_EQ(view->getContentOffset(), Point(0, 0)) << "frame " << i;
    }
}

// Six moves of 40 points pull the list 240 points past its top, but the head bounce stops it at
// -600 - 70 = -670. With 200 ms between moves the speed is 200 points a second, slow enough for
// the spring to be what moves the list after the lift.
TEST_F(ScrollViewTest, AHeadBounceOf70LetsTheTopBePulled70PointsAndSpringsBackExactly) {
    VelaScrollView* view = showList(1000);
    view->setHeadBounceHeight(70);
    down(200, 300);
    m_lNow += 200;
    move(200, 290);
    for (int i = 0; i < 6; ++i) {
        m_lNow += 200;   // slow: the release speed stays low
        move(200, 250 - i * 40.0f);
    }
    EXPECT_EQ(view->getContentOffset(), Point(0, -670));
    up(200, 50);
    frames(1);
    float previous = view->getContentOffset().y;
    EXPECT_GE(previous, -670);
    // Stops as soon as the limit is hit exactly, with 150 frames as the upper bound. Each frame
    // may only bring the offset closer to -600, and the five frames afterwards show that it stays
    // there.
    for (int i = 0; i < 150 && view->getContentOffset().y != -600; ++i) {
        frames(1);
        EXPECT_GE(view->getContentOffset().y, previous) << "springs back one way, frame " << i;
        previous = view->getContentOffset().y;
    }
    EXPECT_EQ(view->getContentOffset(), Point(0, -600));
    frames(5);
    EXPECT_EQ(view->getContentOffset(), Point(0, -600));
    EXPECT_FALSE(gliding(view));
}

TEST_F(ScrollViewTest, SmallMovesAddUpToTheThresholdWhichScrollsNothingAndTheNextMoveScrolls) {
    VelaScrollView* view = showList(1000);
    view->setContentOffset(Point(0, -300), false);
    // 0.04375 inch at 160 dpi and one pixel per point: 7 points.
    down(200, 200);
    // The moves are 3, 3.5 and 0.5 points, none of which reaches 7 alone, so the distance has to
    // be counted from where the finger went down. Exactly 7 is enough. The next move, from 207 to
    // 212, then scrolls 5 points.
    move(200, 203);
    move(200, 206.5f);
    EXPECT_FALSE(view->isTouchMoved());
    move(200, 207);
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset(), Point(0, -300));
    move(200, 212);
    EXPECT_EQ(view->getContentOffset(), Point(0, -295));
    up(200, 212);

    // At 320 dpi the same inch is 14 points.
    Director::shared().setDPI(320);
    // A new touch is used after the DPI change. Ten points would have passed the old threshold but
    // stay below the new one, and exactly 14 passes.
    down(200, 200);
    move(200, 210);
    EXPECT_FALSE(view->isTouchMoved());
    move(200, 214);
    EXPECT_TRUE(view->isTouchMoved());
    up(200, 214);
}

TEST_F(ScrollViewTest, ReleaseSpeedIsTheLastThreeMovesOverTheirTimeCappedAt4000) {
    struct Case {
        std::vector<Point> steps;
        int64_t ms;
        Point expected;
    };
    const Case cases[] = {
        {{Point(0, 10), Point(0, 10), Point(0, 10)}, 10, Point(0, 1000)},
        {{Point(0, 50), Point(0, 5), Point(0, 10), Point(0, 15)}, 10, Point(0, 1000)},   // only the last three count
        {{Point(0, 100), Point(0, 100), Point(0, 100)}, 10, Point(0, 4000)},
        {{Point(0, -100), Point(0, -100), Point(0, -100)}, 10, Point(0, -4000)},
        {{Point(30, 10), Point(30, 10), Point(30, 10)}, 10, Point(0, 1000)},   // vertical keeps only y
    };
    for (const Case& c : cases) {
        VelaScrollView* view = showList(100000);
        view->setContentOffset(Point(0, -50000), false);
        drag(200, 100, c.steps, c.ms);
        EXPECT_EQ(view->getGlideVelocity(), c.expected) << "first step " << c.steps[0].y;
        view->removeFromParent();
    }
}

// Steps of 20 points in 10 ms release at 2000 points a second. The glide must cover between 640
// and 666.67 points, the latter being a third of that speed, and 30 more frames must not add
// anything.
TEST_F(ScrollViewTest, AGlideFrom2000TravelsAtMost666PointsAndStopsWithinASecond) {
    VelaScrollView* view = showList(100000);
    view->setContentOffset(Point(0, -50000), false);
    drag(200, 100, {Point(0, 20), Point(0, 20), Point(0, 20)}, 10);
    ASSERT_EQ(view->getGlideVelocity(), Point(0, 2000));
    float released = view->getContentOffset().y;
    frames(60);
    float travelled = view->getContentOffset().y - released;
    EXPECT_LE(travelled, 666.67f);
    EXPECT_GT(travelled, 640.0f);
    EXPECT_FALSE(gliding(view));
    frames(30);
    EXPECT_EQ(view->getContentOffset().y - released, travelled);
}

// The clock is not stepped either, so both the distance and the time between down and up are zero.
// The speed must still come out as zero.
TEST_F(ScrollViewTest, ALiftWithoutMovesGlidesNowhere) {
    VelaScrollView* view = showList(1000);
    view->setContentOffset(Point(0, -300), false);
    down(200, 200);
    up(200, 200);
    EXPECT_EQ(view->getGlideVelocity(), Point(0, 0));
    frames(3);
    EXPECT_EQ(view->getContentOffset(), Point(0, -300));
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, AFingerLeavingTheViewportKeepsTheDragAndContinuesFromWhereItComesBack) {
    VelaScrollView* view = showList(1000);
    view->setContentOffset(Point(0, -300), false);
    down(200, 300);
    move(200, 310);   // past the threshold
    move(200, 350);
    EXPECT_EQ(view->getContentOffset(), Point(0, -260));
    // The move outside scrolls nothing but still updates the finger's last place. Coming back to
    // 390 is therefore measured from 450 and gives -260 - 60 = -320. Measured from 350 it would
    // have given -220.
    move(200, 450);   // outside the 400-point view
    EXPECT_EQ(view->getContentOffset(), Point(0, -260));
    EXPECT_TRUE(view->isDragging());
    move(200, 390);   // back in: 60 points down from where it left
    EXPECT_EQ(view->getContentOffset(), Point(0, -320));
    up(200, 390);
}

TEST_F(ScrollViewTest, ANewTouchStopsTheGlideAndTouchesOutsideTheViewAreRefused) {
    VelaScrollView* view = showList(100000);
    view->setContentOffset(Point(0, -50000), false);
    drag(200, 100, {Point(0, 20), Point(0, 20), Point(0, 20)}, 10);
    frames(5);
    down(200, 200);
    // The frame after the touch lets the glide notice the finger before the offset is sampled. The
    // ten frames that follow must leave that offset alone.
    frames(1);
    float held = view->getContentOffset().y;
    frames(10);
    EXPECT_EQ(view->getContentOffset().y, held);
    up(200, 200);

    CountingDelegate other;
    view->setDelegate(&other);
    // The view is 400 wide, so x = 500 misses it and no touch may be recorded.
    down(500, 200, 1);   // outside the view
    EXPECT_EQ(view->getTouchCount(), 0u);
    up(500, 200, 1);
}

TEST_F(ScrollViewTest, CheckAndDoUnOverScrollSpringsBackOnEachAxisExactlyToTheLimit) {
    VelaScrollView* view = showList(1000);
    view->setDirection(VelaScrollView::kBoth);
    view->setContentSize(Size(1000, 1000));
    // The bounce distances are set before the offset. Without them, the offset of (80, 50) would
    // be clamped to (0, 0) at once and there would be nothing to spring back from.
    view->setHeadBounceWidth(100);
    view->setTailBounceHeight(100);
    view->setContentOffset(Point(80, 50), false);   // past the left end and past the bottom
    view->checkAndDoUnOverScroll();
    // The spring's curve covers exactly the distance: it never passes the limit.
    for (int i = 0; i < 120; ++i) {
        frames(1);
        ASSERT_GE(view->getContentOffset().x, 0) << "frame " << i;
        ASSERT_GE(view->getContentOffset().y, 0) << "frame " << i;
    }
    EXPECT_EQ(view->getContentOffset(), Point(0, 0));
    EXPECT_FALSE(gliding(view));
}

TEST_F(ScrollViewTest, RelocateClampsOnlyTheAxesOfTheDirection) {
    VelaScrollView* view = showList(1000);
    view->setContentSize(Size(1000, 1000));
    view->setHeadBounceWidth(100);
    view->setHeadBounceHeight(100);
    // Both coordinates are past their limits but within the 100-point bounces, so the offset is
    // accepted. In a vertical view relocating corrects y alone and leaves x at 50. Once the
    // direction covers both axes, x goes to 0 as well.
    view->setContentOffset(Point(50, -650), false);
    view->relocateContainer(false);
    EXPECT_EQ(view->getContentOffset(), Point(50, -600));
    view->setDirection(VelaScrollView::kBoth);
    view->relocateContainer(false);
    EXPECT_EQ(view->getContentOffset(), Point(0, -600));
}

TEST_F(ScrollViewTest, ZoomIsClampedToItsRangeAndKeepsTheMiddleOfTheViewInPlace) {
    VelaScrollView* view = VelaScrollView::create(Size(400, 400), 0.5f, 2.0f, nullptr);
    view->setContentSize(Size(2000, 2000));
    view->setPosition(30, 40);
    view->setDelegate(&m_delegate);
    m_pScene->addChild(view);
    view->setDirection(VelaScrollView::kBoth);
    view->setContentOffset(Point(-300, -500), false);
    Point middle = view->convertToWorldSpace(Point(200, 200));
    // With the offset at (-300, -500), the content point under the view's middle is (500, 700).
    // After the zoom to 2 the offset has to be (-800, -1200) for that point to stay in place,
    // which is well inside the limits.
    Point underMiddle = view->getContainer()->convertToNodeSpace(middle);

    // Asking for 5 gives the upper bound 2, and asking for 0.1 gives the lower bound 0.5. The
    // point under the middle is compared in world coordinates, so the view's own position of (30,
    // 40) is taken into account.
    view->setZoomScale(5);
    EXPECT_EQ(view->getZoomScale(), 2.0f);
    EXPECT_TRUE(view->getContainer()->convertToWorldSpace(underMiddle).fuzzyEquals(middle, 0.01f));
    EXPECT_EQ(m_delegate.zooms, 1);
    view->setZoomScale(0.1f);
    EXPECT_EQ(view->getZoomScale(), 0.5f);

    // The zoom runs from 0.5 to 1.5 over 30 frames. After 15 it is checked to be on its way, with
    // wide bounds that do not fix the curve, and after 35 it must have arrived.
    view->setZoomScaleInDuration(1.5f, 0.5f);
    frames(15);
    EXPECT_GT(view->getZoomScale(), 0.6f);
    EXPECT_LT(view->getZoomScale(), 1.4f);
    frames(20);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.5f);

    // With zoom disabled, a direct request is ignored and the scale reached before stays.
    view->setZoomEnabled(false);
    view->setZoomScale(1);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.5f);
}

TEST_F(ScrollViewTest, AViewMadeWithAZoomRangeStartsInsideIt) {
    Node* content = Node::create();
    content->setScale(5);
    VelaScrollView* view = VelaScrollView::create(Size(100, 100), 0.5f, 2.0f, content);
    EXPECT_EQ(view->getZoomScale(), 2.0f);
    // Setting the container that is already in place must not detach it, so its parent is still
    // the view afterwards.
    view->setContainer(content);   // the same container again stays
    EXPECT_EQ(view->getContainer(), content);
    EXPECT_EQ(content->getParent(), view);
}

TEST_F(ScrollViewTest, TwoFingersMovingApartZoomIn) {
    VelaScrollView* view = VelaScrollView::create(Size(400, 400), 0.5f, 3.0f, nullptr);
    view->setContentSize(Size(400, 400));
    m_pScene->addChild(view);
    down(150, 200, 0);
    down(250, 200, 1);
    // The second finger turns the drag into a zoom, so the view no longer counts as being dragged.
    // The scale follows the distance between the fingers: 150 / 100 = 1.5 times the starting scale
    // of 1.
    EXPECT_FALSE(view->isDragging());
    move(300, 200, 1);   // 100 apart -> 150 apart
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.5f);
    up(150, 200, 0);
    up(300, 200, 1);
    EXPECT_EQ(view->getTouchCount(), 0u);
}

TEST_F(ScrollViewTest, AnAnimatedOffsetIsReportedEveryFrameIsNotClampedAndStopsForAFinger) {
    VelaScrollView* view = showList(1000);
    // There is no bounce, so a plain setContentOffset would stop at 0. The timed move goes to 100
    // as asked. It lasts 30 frames, and once it has ended after 35, the number of reports must
    // stop growing.
    view->setContentOffsetInDuration(Point(0, 100), 0.5f);   // past the bottom: not clamped
    frames(10);
    EXPECT_GE(m_delegate.scrolls, 10);
    frames(25);
    EXPECT_EQ(view->getContentOffset(), Point(0, 100));
    int heard = m_delegate.scrolls;
    frames(5);
    EXPECT_EQ(m_delegate.scrolls, heard);

    view->setContentOffsetInDuration(Point(0, -300), 0.5f);
    frames(2);
    down(200, 200);
    // Sampled after the finger goes down, so reports from the two frames before are not held
    // against the view.
    heard = m_delegate.scrolls;
    frames(3);
    EXPECT_EQ(m_delegate.scrolls, heard);
    up(200, 200);
    view->stopScrollAnimation();   // the finger stopped the reports, not the move

    view->setContentOffset(Point(0, -100), true);
    frames(12);
    EXPECT_EQ(view->getContentOffset(), Point(0, -100));
    view->setContentOffsetInDuration(Point(0, -500), 0.5f);
    frames(2);
    // Stopping halfway must leave the content where it is, neither jumping to the target nor going
    // back to the start.
    view->stopScrollAnimation();
    Point stopped = view->getContentOffset();
    frames(10);
    EXPECT_EQ(view->getContentOffset(), stopped);
}

TEST_F(ScrollViewTest, PauseHoldsTheActionsOfTheContentUntilResumed) {
    VelaScrollView* view = showList(1000);
    Node* item = Node::create();
    view->addChild(item);
    // A child added to the view is placed in its container. This is what lets pausing the view
    // reach the child's actions.
    ASSERT_EQ(item->getParent(), view->getContainer());
    item->runAction(MoveBy::create(1, Point(60, 0)));
    view->pause(nullptr);
    frames(30);
    EXPECT_EQ(item->getPositionX(), 0);
    view->resume(nullptr);
    // Thirty frames after resuming, half of the 60-point move is done. The paused half second is
    // not made up for, or the item would already be near 60.
    frames(30);
    EXPECT_NEAR(item->getPositionX(), 30, 2);
}

TEST_F(ScrollViewTest, ViewRectCarriesEveryAncestorsScaleAndFlipsNegativeOnes) {
    struct Case {
        float parentScaleX, parentScaleY;
        Rect expected;
    };
    // With an x scale of -1 the span 10 to 110 becomes -110 to -10, and with a y scale of -2 the
    // span 20 to 70 becomes -140 to -40. The rectangle must start at the smaller end and keep a
    // positive size.
    const Case cases[] = {
        {1, 1, Rect(10, 20, 100, 50)},
        {2, 3, Rect(20, 60, 200, 150)},
        {-1, 1, Rect(-110, 20, 100, 50)},
        {1, -2, Rect(10, -140, 100, 100)},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        parent->setScaleX(c.parentScaleX);
        parent->setScaleY(c.parentScaleY);
        VelaScrollView* view = VelaScrollView::create(Size(100, 50), nullptr);
        view->setPosition(10, 20);
        parent->addChild(view);
        EXPECT_EQ(view->getViewRect(), c.expected) << "parent scale " << c.parentScaleX << ", " << c.parentScaleY;
    }
}

TEST_F(ScrollViewTest, PointsOutsideTheViewAreClippedForTheScenesRouter) {
    VelaScene* scene = createInitialised<VelaScene>();
    VelaScrollView* view = VelaScrollView::create(Size(40, 40), nullptr);
    view->setPosition(10, 10);
    view->setContentSize(Size(40, 200));
    scene->addChild(view);
    // A touchable item that reaches past the view's top edge.
    Node* item = Node::create();
    item->setContentSize(Size(40, 60));
    item->addStringTag("#touchable#");
    view->addChild(item);

    EXPECT_FALSE(item->checkClipped(Point(20, 20)));
    EXPECT_TRUE(item->checkClipped(Point(20, 50)));   // drawn there, but cut away by the view
    EXPECT_TRUE(view->checkClipped(Point(-1, 5)));
    EXPECT_EQ(VelaScene::_findTouchableTopObject(scene, Point(30, 30), nullptr), item);
    EXPECT_EQ(VelaScene::_findTouchableTopObject(scene, Point(30, 60), nullptr), nullptr);

    view->setClippingToBounds(false);
    EXPECT_FALSE(item->checkClipped(Point(20, 50)));
    EXPECT_EQ(VelaScene::_findTouchableTopObject(scene, Point(30, 60), nullptr), item);
}

TEST_F(ScrollViewTest, TheScenesRouterHearsTheSameTouchesButNotOnClippedItems) {
    class ClickScene : public VelaScene {
    public:
        void onClickEvent(Node* node, VelaCommand*, Touch*) override { clicks.push_back(node->getTag()); }
        std::vector<int> clicks;
    };
    auto* scene = createInitialised<ClickScene>();
    // Takes the place of the scene made in SetUp, so from here on m_pScene is not the running
    // scene and must not be used. One frame is run to bring the new scene on stage.
    Director::shared().replaceScene(scene);
    Director::shared().mainLoop(kFrame);
    VelaScrollView* view = VelaScrollView::create(Size(40, 40), nullptr);
    view->setPosition(10, 10);
    view->setContentSize(Size(40, 200));
    view->setContentOffset(view->minContainerOffset(), false);
    scene->addChild(view);
    Node* item = Node::create();
    item->setTag(7);
    item->setPosition(0, 180);   // view y 20-80: reaches 40 points past the view's top (world y 50)
    item->setContentSize(Size(40, 60));
    view->addChild(item);
    scene->registerClickEvent(item, "@go();");

    down(30, 40);
    up(30, 40);
    down(30, 60);   // over the item, but where the view cuts it away
    up(30, 60);
    EXPECT_EQ(scene->clicks, std::vector<int>{7});
    EXPECT_EQ(view->getTouchCount(), 0u);

    // The first move of 10 points passes the threshold and scrolls nothing, and the next one
    // scrolls 15. From the lowest offset, 40 - 200 = -160, this gives -145.
    down(30, 20);
    move(30, 30);
    move(30, 45);
    EXPECT_EQ(view->getContentOffset(), Point(0, -145));   // the view scrolled with the same finger
    up(30, 45);
}

TEST_F(ScrollViewTest, DrawingIsCutToTheViewAndNestsInsideAnEnclosingView) {
    REQUIRE_GL();
    const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255}, clear{0, 0, 0, 0};
    // The outer view covers (0, 0)-(40, 40); the inner one (20, 20)-(60, 60) of the frame.
    VelaScrollView* outer = VelaScrollView::create(Size(40, 40), nullptr);
    VelaScrollView* inner = VelaScrollView::create(Size(40, 40), nullptr);
    inner->setPosition(20, 20);
    inner->addChild(LayerColor::create(red, 64, 64));
    outer->addChild(inner);
    outer->addChild(LayerColor::create(blue, 10, 64), 1);   // drawn after the inner view: the outer cut is back
    Node* root = Node::create();
    root->addChild(outer);
    LayerColor* corner = LayerColor::create(green, 4, 4);   // drawn after the outer view: no cut at all
    corner->setPosition(60, 60);
    root->addChild(corner);

    RenderTexture* target = RenderTexture::create(64, 64);
    target->beginWithClear(0, 0, 0, 0);
    root->visit();
    target->end();
    Image* image = target->createImage();
    // Rows of the image from the top: frame y = 63 - row.
    auto at = [&](int x, int y) { return testsupport::pixelAt(image, x, 63 - y); };
    EXPECT_EQ(at(25, 25), red);
    EXPECT_EQ(at(39, 39), red);
    EXPECT_EQ(at(40, 30), clear);   // inside the inner view, outside the outer one
    EXPECT_EQ(at(30, 45), clear);
    EXPECT_EQ(at(19, 30), clear);   // inside the outer view, outside the inner one
    EXPECT_EQ(at(5, 39), blue);
    EXPECT_EQ(at(5, 40), clear);
    EXPECT_EQ(at(62, 62), green);

    // The same on the screen's own frame, which is cleared to opaque black.
    const Color4B screen{0, 0, 0, 255};
    Director::shared().drawFrame(root);
    image = Director::shared().readFramePixels();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(at(25, 25), red);
    EXPECT_EQ(at(40, 30), screen);
    EXPECT_EQ(at(19, 30), screen);
    EXPECT_EQ(at(5, 39), blue);
    EXPECT_EQ(at(62, 62), green);

    // An inner view wholly outside the enclosing one draws nothing.
    inner->setPosition(45, 45);
    target->beginWithClear(0, 0, 0, 0);
    root->visit();
    target->end();
    image = target->createImage();
    EXPECT_EQ(at(50, 50), clear);
    EXPECT_EQ(at(5, 5), blue);
}

TEST_F(ScrollViewTest, TouchesSwitchedOffEndTheDrag) {
    VelaScrollView* view = showList(1000);
    down(200, 200);
    move(200, 220);
    EXPECT_TRUE(view->isDragging());
    // Switching touches off while a finger is down must drop the drag state at once, without
    // waiting for the lift. The lift is sent afterwards, when no touch is tracked any more.
    view->setTouchEnabled(false);
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_EQ(view->getTouchCount(), 0u);
    up(200, 220);
}

// ---- layout files ------------------------------------------------------------------------------------------------

class ScrollViewLayoutTest : public ScrollViewTest {
protected:
    void SetUp() override {
        ScrollViewTest::SetUp();
        FileUtils::shared().setSearchPaths({m_dir.path()});
        m_dir.write("list.ccbi", R"json({"root": {"class": "Layer", "properties": {"contentSize": [100, 300]},
            "children": [{"class": "Node", "id": "row"}]}})json");
    }
    void TearDown() override {
        FileUtils::shared().setSearchPaths({""});
        ScrollViewTest::TearDown();
    }
    VelaScrollView* load(const std::string& properties) {
        m_dir.write("menu.ccbi", R"json({"root": {"class": "Node", "children": [
            {"class": "VelaScrollView", "id": "scroller", "properties": {)json" +
                                     properties + "}}]}}");
        Node* root = VelaUtil::loadLayout("menu.ccbi", nullptr, Size(64, 64));
        return root && root->getChildrenCount() == 1 ? dynamic_cast<VelaScrollView*>(root->getChildren()[0]) : nullptr;
    }
    testsupport::TempDir m_dir;
};

TEST_F(ScrollViewLayoutTest, ALayoutSetsViewSizeContainerAndScaleAndIgnoresDirectionAndBounces) {
    // The capture has to exist before the layout is loaded, because the messages of interest are
    // written during loading.
    testsupport::LogCapture log;
    VelaScrollView* view = load(R"json("contentSize": [100, 50], "container": "list.ccbi", "scale": 2,
        "direction": 0, "bounces": true, "clipsToBounds": false)json");
    ASSERT_NE(view, nullptr) << log.text();
    EXPECT_EQ(view->getViewSize(), Size(100, 50));
    EXPECT_EQ(view->getContentSize(), Size(100, 300));   // the container's
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 1u);
    EXPECT_EQ(view->getScale(), 2.0f);
    // The layout asks for direction 0, for bounces and for no clipping, yet the view keeps its
    // defaults. The empty log shows that these properties are passed over silently and not
    // reported as errors.
    EXPECT_EQ(view->getDirection(), VelaScrollView::kVertical);
    EXPECT_EQ(view->getHeadBounceHeight(), 0.0f);
    EXPECT_TRUE(view->isClippingToBounds());
    EXPECT_EQ(log.text(), "");
}

TEST_F(ScrollViewLayoutTest, AMissingContainerIsReportedAndTheViewKeepsItsOwn) {
    testsupport::LogCapture log;
    VelaScrollView* view = load(R"json("contentSize": [100, 50], "container": "nowhere.ccbi",
        "rotation": {"type": "integer", "value": 90})json");
    ASSERT_NE(view, nullptr);
    // The message must name the layout being read, the file that was not found and the property
    // that asked for it, so that a broken reference can be traced from the log alone.
    EXPECT_TRUE(log.contains("menu.ccbi")) << log.text();
    EXPECT_TRUE(log.contains("nowhere.ccbi")) << log.text();
    EXPECT_TRUE(log.contains("container")) << log.text();
    ASSERT_NE(view->getContainer(), nullptr);
    EXPECT_EQ(view->getContainer()->getParent(), view);
    // The rotation stands after the failing container in the file, so this also shows that one bad
    // property does not stop the reading of those behind it.
    EXPECT_EQ(view->getRotation(), 90.0f);   // an integer where a float is read
}
