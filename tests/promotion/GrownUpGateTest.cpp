// The grown-up's gate before the ways out of the app: what each policy lets
// through, and the gate over a scene with the house-ad banner, which a tap on
// the banner opens, which nothing beneath it hears and the back key cancels;
// the host hears of the way out only once a grown-up passed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PromotionStage.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "framework/VelaUtil.h"
#include "promotion/ADForCoppa.h"
#include "promotion/GrownUpGate.h"
#include "support/GLTestEnvironment.h"
#include "support/GrownUpGateSteps.h"

using namespace engine;
using bridgetest::Lines;
using bridgetest::recordedCalls;

namespace {
class GrownUpGateTest : public promotiontest::PromotionStage {
protected:
    void SetUp() override {
        PromotionStage::SetUp();
        // The gate's layout and pictures are the pack's; the banner's the test's own.
        FileUtils::shared().setSearchPaths({FileUtils::shared().getSearchPaths().front(), CONTENT_PACK_DIR});
        GrownUpGate::forgetPass();
    }
    void TearDown() override {
        GrownUpGate::forgetPass();
        PromotionStage::TearDown();
    }
    // Asks for a way out that counts its runs.
    void ask() {
        GrownUpGate::thenLeave("test", [this] { ++m_nLeft; });
        step(1.0f / 60);
    }
    // Three wrong attempts: the gate fails.
    static void failGate() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            PopupKidsLock* gate = testsupport::shownGrownUpGate();
            ASSERT_NE(gate, nullptr);
            const int wrong = (gate->getAnswerDigit(0) + 1) % 10;
            auto* button = dynamic_cast<MenuItem*>(
                VelaUtil::findFirstChildByTag(gate->getLayoutRoot(), "num_" + std::to_string(wrong), true));
            ASSERT_NE(button, nullptr);
            for (int press = 0; press < KidsLockGate::kDigits; ++press) button->activate();
            testsupport::stepFrames(0.6f);   // the shake
        }
    }
    int m_nLeft = 0;   // times the way out ran
};
}   // namespace

TEST_F(GrownUpGateTest, EachPolicyLetsTheChildOutOnlyAsItSays) {
    runScene(Scene::create());
    enum class Step { Ask, Pass, Cancel, Fail };
    struct Case {
        const char* policy;   // null: the key is absent
        std::vector<Step> steps;
        std::vector<bool> gateAfterEach;   // a gate shows after each step
        int left;                          // runs of the way out at the end
    } cases[] = {
        {nullptr,
         {Step::Ask, Step::Cancel, Step::Ask, Step::Fail, Step::Ask, Step::Pass, Step::Ask},
         {true, false, true, false, true, false, true},
         1},
        {"Every_Time", {Step::Ask, Step::Pass, Step::Ask}, {true, false, true}, 1},
        {"once_per_launch", {Step::Ask, Step::Cancel, Step::Ask, Step::Pass, Step::Ask}, {true, false, true, false, false},
         2},
        {"NEVER", {Step::Ask, Step::Ask}, {false, false}, 2},
    };
    for (const Case& c : cases) {
        configure(c.policy ? std::vector<ConfigItem>{{GrownUpGate::kPolicyKey, c.policy}}
                           : std::vector<ConfigItem>{{GrownUpGate::kPolicyKey, "every_time"}});
        GrownUpGate::forgetPass();
        m_nLeft = 0;
        const std::string name = c.policy ? c.policy : "(the default)";
        for (size_t i = 0; i < c.steps.size(); ++i) {
            switch (c.steps[i]) {
                case Step::Ask: ask(); break;
                case Step::Pass: ASSERT_TRUE(testsupport::passGrownUpGate()) << name; break;
                case Step::Cancel: ASSERT_TRUE(testsupport::cancelGrownUpGate()) << name; break;
                case Step::Fail: failGate(); break;
            }
            step(1.0f / 60);
            EXPECT_EQ(GrownUpGate::isShowing(), c.gateAfterEach[i]) << name << ", step " << i;
        }
        EXPECT_EQ(m_nLeft, c.left) << name;
        testsupport::cancelGrownUpGate();
        step(1.0f / 60);
    }
}

TEST_F(GrownUpGateTest, AnUnknownPolicyAsksEveryTimeAndSaysSoOnceNamingTheKey) {
    runScene(Scene::create());
    configure({{GrownUpGate::kPolicyKey, "sometimes"}});
    testsupport::LogCapture log;
    for (int i = 0; i < 2; ++i) {
        ask();
        EXPECT_TRUE(GrownUpGate::isShowing());
        ASSERT_TRUE(testsupport::passGrownUpGate());
    }
    EXPECT_EQ(m_nLeft, 2);
    const std::string diagnostic = "grownup_gate: \"sometimes\" is none of";
    const size_t first = log.text().find(diagnostic);
    ASSERT_NE(first, std::string::npos) << log.text();
    EXPECT_EQ(log.text().find(diagnostic, first + 1), std::string::npos) << "one diagnostic, not one per way out";
}

TEST_F(GrownUpGateTest, ABannerTapMeetsTheGateOverEverythingWhichTakesEveryTouchAndTheBackKey) {
    writeSettings(R"({"apps": []})");
    start();
    for (const char* key : {"kidsfarm", "kidspiano", "kidspuzzle", "kidsabc", "kidsdino"})
        writePicture(std::string("banner/640x100_") + key + ".png", 640, 100, {255, 0, 0, 255});
    Scene* scene = Scene::create();
    ADForCoppa* banner = ADForCoppa::create();
    ASSERT_NE(banner, nullptr);
    scene->addChild(banner, 9999);
    runScene(scene);
    configure({{GrownUpGate::kPolicyKey, "every_time"}});

    touchDown(32, 60);
    touchUp(32, 61);
    step(1.0f / 60, 30);   // the gate has popped in
    PopupKidsLock* gate = testsupport::shownGrownUpGate();
    ASSERT_NE(gate, nullptr) << "the banner's tap asks a grown-up";
    EXPECT_GT(gate->getZOrder(), banner->getZOrder()) << "drawn over the banner";
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.installApp"), Lines{}) << "the store waits for the grown-up";

    touchDown(32, 60);   // the banner again, under the gate
    touchUp(32, 61);
    step(1.0f / 60);
    EXPECT_EQ(testsupport::shownGrownUpGate(), gate) << "one gate";
    Director::shared().getKeypadDispatcher().dispatchKeypad(KeypadDispatcher::Key::Back);
    step(1.0f / 60);
    EXPECT_FALSE(GrownUpGate::isShowing()) << "the back key cancels";
    EXPECT_EQ(recordedCalls("ZoGameAppLaunch.installApp"), Lines{}) << "cancelled: nothing reached the host";

    const std::string key = banner->getCurrentKey();
    touchDown(32, 60);   // the banner hears taps again
    touchUp(32, 61);
    step(1.0f / 60, 30);
    ASSERT_TRUE(testsupport::passGrownUpGate());
    const Lines installs = recordedCalls("ZoGameAppLaunch.installApp");
    ASSERT_EQ(installs.size(), 1u) << "passed: the store page once";
    EXPECT_NE(installs[0].find("\"housead\", \"" + key + "\""), std::string::npos) << installs[0];
}
