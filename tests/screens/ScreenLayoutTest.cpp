// Every screen of the app at the device shapes of phones and tablets, checked
// on the node tree: every tap target wholly on the screen, uncovered and at
// least 9 mm on its short side; on the canvas, in every state of the tool
// panel, the paper whole and reachable everywhere and the frame centred on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenCheck.h"
#include "ScreenStage.h"
#include "colouring/GameDrawPanel.h"
#include "colouring/GameDrawScene.h"
#include "configuration/GameDrawSettingManager.h"
#include "content/ScrollSceneBase.h"
#include "engine/nodes/Scene.h"
#include "framework/VelaScrollView.h"
#include "framework/VelaUtil.h"
#include "support/GLTestEnvironment.h"

using namespace engine;
using namespace screencheck;

namespace {
constexpr float kSmallestTapMillimetres = 9;
constexpr float kFrameCentreTolerance = 1;   // points

// Phones from 9:16 to 9:20 and tablets from 10:16 to 3:4, at their densities.
const Shape kPortraitShapes[] = {
    {720, 1280, 267},  {1080, 1920, 401}, {1080, 2340, 400}, {1080, 2400, 400},
    {1200, 1920, 224}, {1536, 2048, 320}, {1440, 1920, 300},
};
const Shape kLandscapePhone{1920, 1080, 401};

// The tabs' buttons as the panel's layout tags them (draw menus 0 to 3).
const char* const kTabButtons[GameDrawPanel::kTabCount] = {"btnToolCrayonNormal", "btnToolPaintNormal",
                                                           "btnToolGlitterNormal", "btnToolStickerNormal"};

std::string shapeName(const ::testing::TestParamInfo<Shape>& info) { return info.param.name(); }

class ScreenLayout : public ScreenStage, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        ScreenStage::SetUp();
        useShape(GetParam());
    }
};
// The more-apps page turns with the phone: it is checked in landscape too.
class MoreAppsLayout : public ScreenLayout {};

// Checks 1, 2 and 5 on every tap target of the screen.
void expectTapTargetsRight(const Screen& screen) {
    EXPECT_TRUE(tapTargetsOnScreen(screen));
    EXPECT_TRUE(tapTargetsUncovered(screen));
    EXPECT_TRUE(tapTargetsAtLeast(screen, kSmallestTapMillimetres));
}

// The same on a screen that has something to tap (a walk that found nothing would pass).
void expectSomethingToTapAndRight(const Screen& screen) {
    ASSERT_FALSE(tapTargets(screen).empty()) << screen.where() << ": no tap target at all";
    expectTapTargetsRight(screen);
}

// Checks 3 and 4 besides: the paper and its frame.
void expectCanvasRight(const Screen& screen) {
    expectSomethingToTapAndRight(screen);
    Node* paper = VelaUtil::findFirstChildByTag(screen.scene, "draw", true);
    Node* frame = VelaUtil::findFirstChildByTag(screen.scene, "frame", true);
    ASSERT_NE(paper, nullptr) << screen.where() << ": no node tagged \"draw\"";
    ASSERT_NE(frame, nullptr) << screen.where() << ": no node tagged \"frame\"";
    EXPECT_TRUE(wholeAndReachable(screen, paper));
    EXPECT_TRUE(insideAndCentredOn(screen, frame, paper, kFrameCentreTolerance));
}
}   // namespace

// The cover waits for the first patch: nothing on it takes a tap today.
TEST_P(ScreenLayout, IntroCover) {
    ASSERT_NE(showIntro(), nullptr);
    expectTapTargetsRight(screen("intro cover"));
}

TEST_P(ScreenLayout, Menu) {
    ASSERT_NE(showMenu(), nullptr);
    expectSomethingToTapAndRight(screen("picture menu"));
}

TEST_P(ScreenLayout, MenuScrolledToItsEnd) {
    auto* menu = dynamic_cast<ScrollSceneBase*>(showMenu());
    ASSERT_NE(menu, nullptr);
    VelaScrollView* list = menu->getScrollView();
    list->setContentOffset(list->maxContainerOffset(), false);
    step(0.5f);
    expectSomethingToTapAndRight(screen("picture menu at its end"));
}

// Out on each tab in turn (a tap on the tab brings it), then slid down by itself.
TEST_P(ScreenLayout, Canvas) {
    GameDrawScene* canvas = showCanvas();
    ASSERT_NE(canvas, nullptr);
    for (int tab : {1, 2, 3, 0}) {
        Node* button = VelaUtil::findFirstChildByTag(canvas, kTabButtons[tab], true);
        ASSERT_NE(button, nullptr) << kTabButtons[tab];
        const Point centre = button->convertToWorldSpace(VelaUtil::getCenterOfContentSize(button));
        testsupport::tapAt(centre.x, centre.y);
        step(0.6f);
        EXPECT_EQ(GameDrawSettingManager::shareInstance()->getMenuIndex(), tab)
            << GetParam().name() << ": a tap on " << describe(button) << " did not change the tab";
        EXPECT_TRUE(canvas->getPanel()->isMenuShown());
        expectCanvasRight(screen("canvas, the panel out on tab " + std::to_string(tab)));
    }
    step(3.5f);   // 3 s after the last touch it slides down
    ASSERT_FALSE(canvas->getPanel()->isMenuShown());
    expectCanvasRight(screen("canvas, the panel down"));
}

TEST_P(ScreenLayout, NewPagePopup) {
    GameDrawScene* canvas = showCanvas();
    ASSERT_NE(canvas, nullptr);
    Node* popup = showNewPagePopup(canvas);
    ASSERT_NE(popup, nullptr) << "the new-page button showed no popup";
    expectSomethingToTapAndRight(screen("new-page question", popup));
}

TEST_P(ScreenLayout, Ending) {
    ASSERT_NE(showEnding(), nullptr);
    expectSomethingToTapAndRight(screen("ending"));
}

TEST_P(MoreAppsLayout, MoreAppsPage) {
    KansoMoreApps::MoreAppsScene* page = showMoreApps();
    ASSERT_NE(page, nullptr);
    expectSomethingToTapAndRight(screen("more-apps page", page));
}

TEST_P(ScreenLayout, Gate) {
    KansoMoreApps::MoreAppsScene* page = showMoreApps();
    ASSERT_NE(page, nullptr);
    Node* gate = showGate(page);
    ASSERT_NE(gate, nullptr);
    expectSomethingToTapAndRight(screen("parental gate", gate));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayout, ::testing::ValuesIn(kPortraitShapes), shapeName);
INSTANTIATE_TEST_SUITE_P(Shapes, MoreAppsLayout,
                         ::testing::Values(kPortraitShapes[0], kPortraitShapes[1], kPortraitShapes[2],
                                           kPortraitShapes[3], kPortraitShapes[4], kPortraitShapes[5],
                                           kPortraitShapes[6], kLandscapePhone),
                         shapeName);
