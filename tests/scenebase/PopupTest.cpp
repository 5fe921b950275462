// The popup stack: what popups switch off and back on, the entry animations
// on real pixels, and entries of scenes that were replaced.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/render/Image.h"
#include "engine/runtime/Director.h"
#include "scenebase/LocalUtil.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;
const Color4B kWhite{255, 255, 255, 255};
const Color4B kRed{255, 0, 0, 255};

Layer* touchLayer(Node* parent, bool enabled) {
    Layer* layer = Layer::create();
    layer->setTouchEnabled(enabled);
    parent->addChild(layer);
    return layer;
}

std::vector<bool> touchStates(const std::vector<Layer*>& layers) {
    std::vector<bool> states;
    for (Layer* layer : layers) states.push_back(layer->isTouchEnabled());
    return states;
}

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        Director::shared().setDesignResolutionSize(0, 0, ResolutionPolicy::None);   // the 64 x 64 surface itself
        Director::shared().setProjection2D();
        m_pScene = Scene::create();
        m_pScene->addChild(LayerColor::create(kWhite), -1);
        Director::shared().runWithScene(m_pScene);
        step(1);
    }
    void TearDown() override {
        while (LocalUtil::hidePopup()) {}
        Director& director = Director::shared();
        director.end();
        director.mainLoop(kFrame);
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::shared().mainLoop(kFrame);
    }
    static Color4B shownAt(int x, int yFromTop) {
        return testsupport::pixelAt(Director::shared().readFramePixels(), x, yFromTop);   // autoreleased
    }

    Scene* m_pScene = nullptr;   // the director holds it
};
}   // namespace

TEST_F(PopupTest, PopupsHiddenInReverseOrderSwitchBackOnExactlyWhatEachSwitchedOff) {
    Layer* on = touchLayer(m_pScene, true);
    Layer* off = touchLayer(m_pScene, false);
    Layer* nested = touchLayer(on, true);
    Node* first = Node::create();
    Layer* inFirst = touchLayer(first, true);
    std::vector<Layer*> layers{on, off, nested, inFirst};

    LocalUtil::showPopup(m_pScene, first, true);
    Node* firstDimLayer = first->getParent()->getParent();   // the popup sits in a holder on the dim layer
    EXPECT_EQ(firstDimLayer->getParent(), m_pScene);
    EXPECT_GT(firstDimLayer->getZOrder(), 9999) << "over the house-ad banner";
    EXPECT_TRUE(firstDimLayer->hasStringTag("#touchable#"));
    EXPECT_EQ(touchStates(layers), (std::vector<bool>{false, false, false, true})) << "the popup's own input stays on";
    LocalUtil::showPopup(m_pScene, Node::create(), true, LocalUtil::PopupAnimation::SlideUp);
    EXPECT_EQ(touchStates(layers), (std::vector<bool>{false, false, false, false}));

    EXPECT_TRUE(LocalUtil::hidePopup());
    EXPECT_EQ(touchStates(layers), (std::vector<bool>{false, false, false, true})) << "only the second popup's list";
    EXPECT_TRUE(LocalUtil::isShowingPopup());
    EXPECT_TRUE(LocalUtil::hidePopup());
    EXPECT_EQ(touchStates(layers), (std::vector<bool>{true, false, true, true})) << "a layer off before stays off";
    EXPECT_EQ(firstDimLayer->getParent(), nullptr) << "the dim layer left the scene";
    EXPECT_FALSE(LocalUtil::isShowingPopup());
    EXPECT_FALSE(LocalUtil::hidePopup());
}

// The scene goes on under a popup (the house-ad banner shows its next app): an input the popup
// switched off and the scene then removed stays alive until the popup goes, which switches it
// back on and lets it go, never reaching it freed.
TEST_F(PopupTest, AnInputRemovedUnderThePopupLivesUntilThePopupGoes) {
    struct WatchedLayer : Layer {
        bool* gone = nullptr;
        ~WatchedLayer() override { *gone = true; }
    };
    bool gone = false;
    auto* removed = new WatchedLayer();
    removed->init();
    removed->autorelease();
    removed->gone = &gone;
    removed->setTouchEnabled(true);
    m_pScene->addChild(removed);
    step(1);   // the creation's autorelease drained: the scene alone holds it

    LocalUtil::showPopup(m_pScene, Node::create(), true);
    removed->removeFromParent();
    step(1);
    EXPECT_FALSE(gone) << "the popup keeps what it switched off alive";
    EXPECT_FALSE(removed->isTouchEnabled());
    EXPECT_TRUE(LocalUtil::hidePopup());
    EXPECT_TRUE(gone) << "and lets it go when it is hidden";
}

TEST_F(PopupTest, EntryAnimationsShowThePopupAtOnceOnlyWhenItHasNoOpacityToFade) {
    // The surface is 64 x 64; a centred popup's holder sits at (32, 35.2), its 8 x 8 red square above right.
    struct Case {
        const char* name;
        LocalUtil::PopupAnimation animation;
        bool colourPopup;   // the popup is the red layer itself (it has opacity), else a plain node holding it
        bool redAtOnce;
    } cases[] = {
        {"fade, no opacity", LocalUtil::PopupAnimation::Fade, false, true},
        {"fade, with opacity", LocalUtil::PopupAnimation::Fade, true, false},
        {"scale", LocalUtil::PopupAnimation::Scale, false, false},
        {"slide up", LocalUtil::PopupAnimation::SlideUp, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* red = LayerColor::create(kRed, 8, 8);
        Node* popup = red;
        if (!c.colourPopup) {
            popup = Node::create();
            popup->addChild(red);
        }
        LocalUtil::showPopup(m_pScene, popup, true, c.animation);
        step(1);
        EXPECT_EQ(shownAt(36, 24) == kRed, c.redAtOnce) << shownAt(36, 24);
        Color4B corner = shownAt(2, 2);
        EXPECT_LT(corner.r, 255) << "the dim layer darkens from the first frame";
        EXPECT_GT(corner.r, 127);
        step(6);   // past 0.1 s: dimmed to alpha 128
        EXPECT_NEAR(shownAt(2, 2).r, 127, 1);
        step(30);   // past the 0.3 s entry
        EXPECT_EQ(shownAt(36, 24), kRed);
        EXPECT_TRUE(LocalUtil::hidePopup());
        step(1);
        EXPECT_EQ(shownAt(2, 2), kWhite);
    }
}

namespace {
// Scenes of this kind are always made in the same storage, so a new one has the old one's address.
alignas(std::max_align_t) unsigned char g_sceneStorage[4096];

class SameAddressScene : public Scene {
public:
    static SameAddressScene* create() { return createInitialised<SameAddressScene>(); }
    static void* operator new(std::size_t size) {
        if (size > sizeof g_sceneStorage) throw std::bad_alloc();
        return g_sceneStorage;
    }
    static void operator delete(void*) {}
};
}   // namespace

TEST_F(PopupTest, APopupOfAReplacedSceneIsDroppedAndNeverTakenForANewSceneAtTheSameAddress) {
    Director& director = Director::shared();
    SameAddressScene* old = SameAddressScene::create();
    touchLayer(old, true);
    director.replaceScene(old);
    step(1);
    LocalUtil::showPopup(old, LayerColor::create(kRed, 8, 8), true);
    director.replaceScene(Scene::create());
    step(2);   // the old scene is gone

    SameAddressScene* next = SameAddressScene::create();
    ASSERT_EQ(static_cast<void*>(next), static_cast<void*>(old));
    Layer* waiting = touchLayer(next, false);
    director.replaceScene(next);
    step(1);
    EXPECT_TRUE(LocalUtil::isShowingPopup()) << "the entry stays until the next hidePopup";
    EXPECT_FALSE(LocalUtil::hidePopup()) << "the old scene's popup is not the new scene's";
    EXPECT_FALSE(waiting->isTouchEnabled());
    EXPECT_FALSE(LocalUtil::isShowingPopup());
    director.replaceScene(Scene::create());
    step(2);
}
