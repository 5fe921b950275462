// The scroll scene's over-scroll images, with pictures of the content pack:
// which image shows above and below the content, how far the view may be
// pulled past it, and the next head image after each long pull at the top.
#include <gtest/gtest.h>

#include "content/ScrollSceneBase.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "support/GLTestEnvironment.h"

using namespace engine;

namespace {
constexpr const char* kTall = "main/img_ui/main_bg_top.png";           // 768 x 300
constexpr const char* kShort = "main/img_ui/main_bounce_bottom.png";   // 768 x 200
constexpr const char* kPattern = "main/img_ui/main_bg_pattern.png";    // 768 x 151

class ScrollScene : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        FileUtils::shared().setSearchPaths({CONTENT_PACK_DIR});
        m_pScene = createInitialised<ScrollSceneBase>();
        m_pContent = Layer::create();
        m_pContent->setContentSize(Size(768, 2000));
        m_pView = VelaScrollView::create(Size(768, 600), m_pContent);
        m_pScene->addChild(m_pView);
    }
    void TearDown() override { FileUtils::shared().setSearchPaths({""}); }

    // The height of the one image the holder at that edge of the content shows; 0 for none.
    float imageHeightAt(float containerY) const {
        for (Node* child : m_pContent->getChildren())
            if (child->getPosition().y == containerY && !child->getChildren().empty())
                return child->getChildren().front()->getContentSize().height;
        return 0;
    }
    void pullTo(float belowTop) {
        m_pView->setContentOffset(Point(0, m_pView->minContainerOffset().y - belowTop), false);
    }

    ScrollSceneBase* m_pScene = nullptr;   // autoreleased
    Layer* m_pContent = nullptr;           // in the view
    VelaScrollView* m_pView = nullptr;     // in the scene
};
}   // namespace

TEST_F(ScrollScene, TheViewShowsTheTopAndMayBePulledPastEachEndByItsImage) {
    m_pScene->setScrollView(m_pView, {kTall, kShort}, {kPattern});
    EXPECT_EQ(m_pView->getDelegate(), m_pScene);
    EXPECT_FALSE(m_pView->isClippingToBounds());
    EXPECT_EQ(m_pView->getContentOffset().y, m_pView->minContainerOffset().y) << "the top of the content shows";
    EXPECT_EQ(imageHeightAt(2000), 200) << "a list of two first shows its second image";
    EXPECT_EQ(m_pView->getHeadBounceHeight(), 200);
    EXPECT_EQ(imageHeightAt(0), 151);
    EXPECT_EQ(m_pView->getTailBounceHeight(), 151);
}

TEST_F(ScrollScene, OnlyTheReleaseOfAPullOfMoreThanAHundredPointsBringsTheNextHeadImage) {
    m_pScene->setScrollView(m_pView, {kTall, kShort}, {});
    pullTo(90);
    pullTo(0);
    EXPECT_EQ(imageHeightAt(2000), 200) << "a short pull changes nothing";

    pullTo(150);
    EXPECT_EQ(imageHeightAt(2000), 200) << "not while still pulled";
    pullTo(0);
    EXPECT_EQ(imageHeightAt(2000), 300);
    EXPECT_EQ(m_pView->getHeadBounceHeight(), 300);
    pullTo(0);
    EXPECT_EQ(imageHeightAt(2000), 300) << "one change per pull";
    EXPECT_EQ(m_pView->getTailBounceHeight(), 0) << "no tail images: the content ends at its edge";
}

TEST_F(ScrollScene, AnImageThatCannotBeLoadedLeavesItsEndEmpty) {
    testsupport::LogCapture log;
    m_pScene->setScrollView(m_pView, {"main/img_ui/missing.png"}, {});
    EXPECT_EQ(imageHeightAt(2000), 0);
    EXPECT_EQ(m_pView->getHeadBounceHeight(), 0);
    EXPECT_TRUE(log.contains("missing.png"));
}
