// The catalogue's image view on real pixels: its placeholder colour until the
// image has loaded, the image fading in over it, nothing drawn off screen and
// the placeholder back when it returns.
#include <gtest/gtest.h>

#include <vector>

#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/runtime/Director.h"
#include "promotion/moreapps/UrlImageView.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;
using KansoMoreApps::UrlImageView;

namespace {
constexpr float kFrame = 1.0f / 60;
// Three colours that can't be confused: red for the placeholder, blue for the loaded image, black
// where nothing is drawn.
const Color4B kRed{255, 0, 0, 255};
const Color4B kBlue{0, 0, 255, 255};
const Color4B kBlack{0, 0, 0, 255};

class UrlImageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        Director::shared().setDesignResolutionSize(0, 0, ResolutionPolicy::None);
        Director::shared().runWithScene(Scene::create());
        step(1);
        std::vector<Color4B> blue(16 * 16, kBlue);
        ASSERT_TRUE(testsupport::makeImage(16, 16, blue)->saveToFile(m_folder.file("blue.png")));
    }
    void TearDown() override {
        // The shutdown asked for by end() happens in the next frame.
        Director::shared().end();
        Director::shared().mainLoop(kFrame);
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::shared().mainLoop(kFrame);
    }
    // Reads the last frame drawn, so a change shows only after a step().
    static Color4B centre() { return testsupport::pixelAt(Director::shared().readFramePixels(), 32, 32); }

    testsupport::TempDir m_folder;
};
}   // namespace

TEST_F(UrlImageViewTest, ThePlaceholderShowsUntilTheImageHasFadedInAndAgainAfterItWasOffScreen) {
    UrlImageView* view = UrlImageView::create(Size(64, 64), m_folder.file("blue.png"), kRed);
    Director::shared().getRunningScene()->addChild(view);
    step(1);
    EXPECT_EQ(centre(), kRed) << "the texture is still loading";
    // Loading takes an unknown number of frames, so the test waits for the sprite, but at most 120
    // frames or 2 s of engine time.
    for (int i = 0; i < 120 && !view->getSprite(); ++i) step(1);
    ASSERT_NE(view->getSprite(), nullptr);
    // The picture is 16 points wide and the view 64, so the scale is 4.
    EXPECT_EQ(view->getSprite()->getScaleX(), 4) << "the image fills the view";
    // Thirty frames are half a second, enough for the fade to end and cover the red completely.
    step(30);
    EXPECT_EQ(centre(), kBlue);

    // The window is 64 points wide, so at x = 200 the view is wholly outside.
    view->setPosition(200, 0);
    step(1);
    EXPECT_EQ(view->getSprite(), nullptr) << "its sprite goes off screen";
    view->setPosition(0, 0);
    // Only one frame: the image can't have faded in again yet, so the red must show.
    step(1);
    EXPECT_EQ(centre(), kRed) << "back on screen: the placeholder until the image is there again";
}

TEST_F(UrlImageViewTest, AViewOffScreenDrawsNothingAndItsAddressMustBeReadyFirst) {
    UrlImageView* view = UrlImageView::create(Size(64, 64), m_folder.file("blue.png"), kRed);
    // The view is 64 wide, so its right edge ends at -0.5, half a point outside the window.
    view->setPosition(-64.5f, 0);   // just off the window's left edge
    Director::shared().getRunningScene()->addChild(view);
    step(5);
    EXPECT_FALSE(view->isInScreen());
    // Black, not red: off screen even the placeholder is left out.
    EXPECT_EQ(centre(), kBlack);

    KansoMoreApps::URLImageData remote;
    remote.url = "https://cdn.test/never.png";
    UrlImageView* waiting = UrlImageView::create(Size(64, 64), &remote);
    // This view lies at the origin, fully inside the window. It still reports itself as not in the
    // screen, because its address is not ready.
    Director::shared().getRunningScene()->addChild(waiting);
    step(5);
    EXPECT_FALSE(waiting->isReady());
    EXPECT_FALSE(waiting->isInScreen()) << "nothing to load before the download is reported";
    // Without image data no view is made, so callers of this overload must expect null.
    EXPECT_EQ(UrlImageView::create(Size(1, 1), nullptr), nullptr);
}
