// The screens with texts, in each of the app's languages at 1080 x 1920:
// every label with a box shows its whole text.
#include <gtest/gtest.h>

#include <string>

#include "ScreenCheck.h"
#include "ScreenStage.h"
#include "colouring/GameDrawScene.h"
#include "engine/nodes/Scene.h"

using namespace engine;
using namespace screencheck;

namespace {
const Shape kPhone{1080, 1920, 401};

std::string languageName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

class ScreenTexts : public ScreenStage, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ScreenStage::SetUp();
        useShape(kPhone, GetParam());
    }
    void expectTextsFit(const Screen& screen) { EXPECT_TRUE(textsFitTheirBoxes(screen, GetParam())); }
};
}   // namespace

TEST_P(ScreenTexts, Menu) {
    ASSERT_NE(showMenu(), nullptr);
    expectTextsFit(screen("picture menu"));
}

TEST_P(ScreenTexts, Ending) {
    ASSERT_NE(showEnding(), nullptr);
    expectTextsFit(screen("ending"));
}

TEST_P(ScreenTexts, NewPagePopup) {
    GameDrawScene* canvas = showCanvas();
    ASSERT_NE(canvas, nullptr);
    Node* popup = showNewPagePopup(canvas);
    ASSERT_NE(popup, nullptr);
    expectTextsFit(screen("new-page question", popup));
}

TEST_P(ScreenTexts, MoreAppsPageAndGate) {
    KansoMoreApps::MoreAppsScene* page = showMoreApps();
    ASSERT_NE(page, nullptr);
    expectTextsFit(screen("more-apps page", page));
    Node* gate = showGate(page);
    ASSERT_NE(gate, nullptr);
    expectTextsFit(screen("parental gate", gate));
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenTexts, ::testing::ValuesIn(packLanguages(CONTENT_PACK_DIR)), languageName);
