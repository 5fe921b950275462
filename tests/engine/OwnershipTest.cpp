// Who holds whom: call-back targets are never kept alive by what calls them back,
// so a scene with buttons and layout timelines goes, and its textures with it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;

// A scene that says when it goes, answers the selectors of its layouts and is their owner.
class WatchedScene : public Scene, public LayoutSelectorResolver {
public:
    // The flag is borrowed and written by the destructor, so the caller's bool must outlive the
    // scene.
    static WatchedScene* create(bool* gone) {
        auto* scene = new WatchedScene();
        scene->m_pGone = gone;
        scene->init();
        scene->autorelease();
        return scene;
    }
    ~WatchedScene() override { *m_pGone = true; }
    // Only "onPlay" is known; other names resolve to no selector.
    SEL_MenuHandler onResolveMenuItemSelector(Ref*, const std::string& name) override {
        return name == "onPlay" ? menu_selector(WatchedScene::onPlay) : nullptr;
    }
    // The name is ignored: each call-back keyframe gets an action that counts a cue on this scene.
    Action* onResolveCallbackKeyframe(Node*, const std::string& name) override {
        return CallFuncN::create(this, callfuncN_selector(WatchedScene::onCue));
    }
    void onPlay(Ref*) { ++plays; }
    // Closes itself, as a popup's button does.
    void onClose(Ref*) {
        // The pointer is copied to a local because the removal may drop the last reference.
        // Reading the member afterwards would touch freed memory if the scene had died.
        bool* gone = m_pGone;
        removeFromParent();
        // The result goes into a static, since the test reads it after the scene itself is gone.
        s_bAliveAfterClosing = !*gone;
    }
    static inline bool s_bAliveAfterClosing = false;   // set by onClose
    void onCue(Node*) { ++cues; }
    void onTick() { ++cues; }

    int plays = 0;
    int cues = 0;

private:
    bool* m_pGone = nullptr;   // not owned; set true by the destructor
};
}   // namespace

TEST(Ownership, ASceneGoesDespiteTheCallBacksItHoldsThatTargetIt) {
    REQUIRE_GL();
    Texture2D* texture = testsupport::makeSolidTexture(4, 4, Color4B{0, 255, 0, 255});
    const std::vector<std::pair<const char*, std::function<void(WatchedScene*)>>> holders = {
        {"a button in a menu",
         [&](WatchedScene* scene) {
             scene->addChild(Menu::create({MenuItemSprite::create(Sprite::createWithTexture(texture), nullptr, nullptr,
                                                                  scene, menu_selector(WatchedScene::onPlay))}));
         }},
        {"an action kept for later",
         [](WatchedScene* scene) {
             scene->setUserObject(Sequence::create(
                 {DelayTime::create(1), CallFunc::create(scene, callfunc_selector(WatchedScene::onTick))}));
         }},
    };
    for (const auto& [holder, build] : holders) {
        bool gone = false;
        build(WatchedScene::create(&gone));
        AutoreleasePool::shared().drain();
        EXPECT_TRUE(gone) << holder;
    }
}

TEST(Ownership, ARunningCallBackActionKeepsItsTargetUntilItHasCalled) {
    bool gone = false;
    WatchedScene* scene = WatchedScene::create(&gone);
    scene->retain();
    ActionManager actions;
    Node* runner = Node::create();
    actions.addAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create(scene, callfunc_selector(WatchedScene::onTick))}),
        runner, false);
    scene->release();
    AutoreleasePool::shared().drain();
    ASSERT_FALSE(gone);
    for (int i = 0; i < 10 && !gone; ++i) actions.update(kFrame);
    EXPECT_TRUE(gone);
}

TEST(Ownership, AButtonMayRemoveTheLayerItCallsBack) {
    bool gone = false;
    Node* stage = Node::create();
    // Without this reference the drain below would free the stage along with the popup it holds.
    stage->retain();
    WatchedScene* popup = WatchedScene::create(&gone);
    MenuItem* close = MenuItem::create(popup, menu_selector(WatchedScene::onClose));
    popup->addChild(Menu::create({close}));
    stage->addChild(popup);
    AutoreleasePool::shared().drain();   // only the stage holds the popup now

    close->activate();
    EXPECT_TRUE(WatchedScene::s_bAliveAfterClosing);   // the call-back ran to its end on a live object
    // No drain lies between the activation and this check, so whatever kept the popup alive during
    // the call must have let go by the time activate() returned.
    EXPECT_TRUE(gone);
    stage->release();
}

TEST(Ownership, AReplacedLayoutSceneGoesAndReleasesItsTextures) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    testsupport::makeImage(4, 4, std::vector<Color4B>(16, Color4B{255, 0, 0, 255}))->saveToFile(dir.file("play.png"));
    FileUtils::shared().setSearchPaths({dir.path()});
    dir.write("home.ccbi", R"({"root": {"class": "Layer", "children": [
        {"class": "Sprite", "properties": {"displayFrame": "play.png"}},
        {"class": "Menu", "children": [
          {"class": "MenuItemImage", "properties": {"normalImage": "play.png", "block": {"selector": "onPlay"}}}]}]},
      "timelines": [{"name": "intro", "duration": 0.1, "autoPlay": true, "callbacks": [{"time": 0.05, "name": "cue"}]}]})");

    Director& director = Director::shared();
    bool gone = false;
    WatchedScene* scene = WatchedScene::create(&gone);
    Node* home =
        LayoutReader::create(NodeLoaderLibrary::sharedLibrary())->readNodeGraphFromFile("home.ccbi", scene, {64, 64});
    ASSERT_NE(home, nullptr);
    scene->addChild(home);
    director.runWithScene(scene);
    for (int i = 0; i < 20; ++i) director.mainLoop(kFrame);
    EXPECT_EQ(scene->cues, 1);   // the timeline ran its call-back
    Texture2D* texture = TextureCache::shared().textureForKey(dir.file("play.png"));
    ASSERT_NE(texture, nullptr);

    director.replaceScene(Scene::create());
    for (int i = 0; i < 3; ++i) director.mainLoop(kFrame);
    EXPECT_TRUE(gone);
    EXPECT_EQ(texture->retainCount(), 1u);   // only the cache holds it now
    TextureCache::shared().removeUnusedTextures();
    EXPECT_EQ(TextureCache::shared().textureForKey(dir.file("play.png")), nullptr);

    director.end();
    director.mainLoop(kFrame);
    FileUtils::shared().setSearchPaths({""});
}
