// The game scenes' base, the loading popup and scene replacement, on the
// 64 x 64 test surface with layouts written for the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "framework/VelaCommand.h"
#include "scenebase/GameBase.h"
#include "scenebase/LocalUtil.h"
#include "scenebase/PopupLoading.h"
#include "scenebase/SceneRegistry.h"
#include "support/GLTestEnvironment.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;

// The name of the touch-down command a node carries, or "" without one.
std::string touchDownOf(Node* node) {
    auto* command = dynamic_cast<VelaCommand*>(node->getUserObject("#onTouchDown"));
    return command ? command->getName() : "";
}

int loadingPopupsOn(Node* scene) {
    int count = 0;
    for (Node* child : scene->getChildren()) count += dynamic_cast<PopupLoading*>(child) != nullptr;
    return count;
}

class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        Director::shared().setDesignResolutionSize(0, 0, ResolutionPolicy::None);
        Director::shared().setProjection2D();
        FileUtils::shared().setSearchPaths({m_dir.path()});
    }
    void TearDown() override {
        Director& director = Director::shared();
        director.end();
        director.mainLoop(kFrame);
        FileUtils::shared().setSearchPaths({""});
    }
    static void run(Scene* scene) {
        Director::shared().replaceScene(scene);
        step(2);
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::shared().mainLoop(kFrame);
    }

    testsupport::TempDir m_dir;
};
}   // namespace

TEST_F(GameSceneTest, EveryNodeTaggedPopOfEveryLayoutStopsATapThere) {
    m_dir.write("game/game_main_bg.ccbi", R"json({"root": {"class": "Node", "memberVariable": "@tag(pop)",
        "properties": {"contentSize": [768, 1024]}}})json");
    m_dir.write("panel.ccbi", R"json({"root": {"class": "Node", "properties": {"contentSize": [64, 64]}, "children": [
        {"class": "Node", "id": "button", "memberVariable": "@onClick(play)", "properties": {"contentSize": [64, 64]}},
        {"class": "Node", "id": "cover", "memberVariable": "@tag(pop,cover)", "properties": {"contentSize": [32, 32]}},
        {"class": "Node", "id": "plain", "memberVariable": "@tag(other)"}]}})json");
    Director::shared().runWithScene(Scene::create());
    step(1);
    auto* game = createInitialised<GameBase>();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->getMainRootLayoutNode(), nullptr);
    EXPECT_EQ(touchDownOf(game->getMainRootLayoutNode()), "pop") << "the main layout's root too";
    EXPECT_EQ(game->getWinSize().width, 64);

    Node* panel = game->loadLayoutFile("panel.ccbi");
    ASSERT_NE(panel, nullptr);
    game->addChild(panel);
    Node* cover = panel->getChildren()[1];
    EXPECT_EQ(touchDownOf(cover), "pop");
    EXPECT_TRUE(cover->hasStringTag("#touchable#"));
    EXPECT_EQ(touchDownOf(panel->getChildren()[2]), "") << "a node without the tag";
    run(game);
    EXPECT_EQ(VelaScene::_findTouchableTopObject(game, Point(10, 10), nullptr), cover)
        << "a tap on the pop node does not reach the button beneath";
    EXPECT_EQ(VelaScene::_findTouchableTopObject(game, Point(50, 50), nullptr), panel->getChildren()[0]);
}

TEST_F(GameSceneTest, CreateGameMakesOnlyRegisteredKinds) {
    EXPECT_EQ(GameBase::createGame(7), nullptr);
    GameBase::registerGame(7, [] { return createInitialised<GameBase>(); });
    GameBase* made = GameBase::createGame(7);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->retainCount(), 1u) << "autoreleased, like every factory's";
    EXPECT_EQ(GameBase::createGame(0), nullptr);
}

TEST_F(GameSceneTest, TheSceneTableNamesWhyNoSceneCameAndHandsTheMenuWhereTheChildCameFrom) {
    testsupport::LogCapture log;
    EXPECT_EQ(SceneRegistry::createScene(9), nullptr);
    EXPECT_TRUE(log.contains("SceneRegistry: no scene is registered for the scene kind 9")) << log.text();
    SceneRegistry::registerScene(9, [](const std::string&) -> VelaScene* { return nullptr; });
    EXPECT_EQ(SceneRegistry::createScene(9), nullptr);
    EXPECT_TRUE(log.contains("SceneRegistry: the scene kind 9 could not be made")) << log.text();

    std::string from;
    SceneRegistry::registerScene(9, [&from](const std::string& source) -> VelaScene* {
        from = source;
        return createInitialised<VelaScene>();
    });
    EXPECT_NE(SceneRegistry::createScene(9, "ending"), nullptr);
    EXPECT_EQ(from, "ending");
    EXPECT_EQ(GameBase::createGame(9), nullptr) << "a scene that is no game scene is not a game";
}

TEST_F(GameSceneTest, ASceneWritesItsProblemsToTheLogUnderItsClassName) {
    testsupport::LogCapture log;
    GameBase* game = createInitialised<GameBase>();
    ASSERT_NE(game, nullptr);
    game->runVelaCommand(VelaCommand::createFromCommandText("noSuchCommand()", game));
    EXPECT_TRUE(log.contains("GameBase: Unknown command : noSuchCommand")) << log.text();
}

TEST_F(GameSceneTest, TheLoadingPopupCoversASceneAtMostOnceAndGoesOnlyFromThatScene) {
    VelaScene* first = createInitialised<VelaScene>();
    Layer* button = Layer::create();
    button->setTouchEnabled(true);
    first->addChild(button);
    Director::shared().runWithScene(first);
    step(1);

    LocalUtil::showLoading();
    LocalUtil::showLoading();
    step(1);
    EXPECT_EQ(loadingPopupsOn(first), 1);
    EXPECT_FALSE(button->isTouchEnabled()) << "nothing below takes touches while it shows";
    EXPECT_FALSE(first->isKeypadEnabled());

    VelaScene* second = createInitialised<VelaScene>();
    run(second);                // the popup goes with its scene
    LocalUtil::hideLoading();   // another scene runs: nothing changes
    LocalUtil::showLoading();
    step(1);
    EXPECT_EQ(loadingPopupsOn(second), 1) << "a new scene gets its own";
    LocalUtil::hideLoading();
    step(1);
    EXPECT_EQ(loadingPopupsOn(second), 0);
    EXPECT_TRUE(second->isKeypadEnabled()) << "what it switched off is back on";
    LocalUtil::showLoading();
    step(1);
    EXPECT_EQ(loadingPopupsOn(second), 1) << "shown again after it was hidden";
    LocalUtil::hideLoading();
}

TEST_F(GameSceneTest, ReplacingASceneSwitchesOffItsInputFirstAndTheDefaultIsACrossFade) {
    VelaScene* old = createInitialised<VelaScene>();
    run(old);
    ASSERT_TRUE(old->isTouchEnabled());
    old->retain();
    LocalUtil::replaceSceneByDefaultTransition(0.2f, Scene::create());
    EXPECT_FALSE(old->isTouchEnabled());
    EXPECT_FALSE(old->isKeypadEnabled());
    step(1);
    EXPECT_NE(dynamic_cast<TransitionScene*>(Director::shared().getRunningScene()), nullptr);
    step(20);
    EXPECT_EQ(dynamic_cast<TransitionScene*>(Director::shared().getRunningScene()), nullptr) << "done after 0.2 s";
    old->release();

    Scene* plain = Scene::create();
    LocalUtil::replaceScene(plain);   // the running scene is no VelaScene: nothing to switch off
    step(1);
    EXPECT_EQ(Director::shared().getRunningScene(), plain);
}
