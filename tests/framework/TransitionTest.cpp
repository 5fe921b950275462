// The cross-fade transitions, run through the director on the 64 x 64 test surface.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "framework/VelaTransitions.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;
const Color4B kRed{255, 0, 0, 255};
const Color4B kBlue{0, 0, 255, 255};

// A scene filled with one colour that writes its exit calls and its end into a journal.
class TrackedScene : public Scene {
public:
    static TrackedScene* create(Color4B colour, std::vector<std::string>* journal) {
        auto* scene = new TrackedScene();
        scene->m_pJournal = journal;
        scene->init();
        scene->addChild(LayerColor::create(colour));
        scene->autorelease();
        return scene;
    }
    ~TrackedScene() override { m_pJournal->push_back("destroyed"); }
    void onExitTransitionDidStart() override {
        m_pJournal->push_back("exiting");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        m_pJournal->push_back("exit");
        Scene::onExit();
    }
    void cleanup() override {
        m_pJournal->push_back("cleanup");
        Scene::cleanup();
    }

private:
    std::vector<std::string>* m_pJournal = nullptr;   // not owned; outlives the scene
};

Scene* colourScene(Color4B colour) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(colour));
    return scene;
}

class CrossFadeTest : public ::testing::Test {
protected:
    void TearDown() override {
        Director& director = Director::shared();
        director.end();
        director.mainLoop(kFrame);
        director.setDesignResolutionSize(0, 0, ResolutionPolicy::None);
        director.setProjection2D();
        SpriteFrameCache::shared().removeSpriteFrames();
        TextureCache::shared().removeAllTextures();
    }
    // Starts on a red tracked scene and replaces it by `transition` at the next frame.
    void startWith(TransitionScene* (*create)(float, Scene*)) {
        Director& director = Director::shared();
        director.runWithScene(TrackedScene::create(kRed, &m_journal));
        director.mainLoop(kFrame);
        m_pBlue = colourScene(kBlue);
        TransitionScene* transition = create(0.5f, m_pBlue);
        ASSERT_NE(transition, nullptr);
        director.replaceScene(transition);
        director.mainLoop(kFrame);   // the transition enters: the fade's first frame
    }
    static bool transitionRuns() {
        return dynamic_cast<TransitionScene*>(Director::shared().getRunningScene()) != nullptr;
    }

    std::vector<std::string> m_journal;
    Scene* m_pBlue = nullptr;   // the director holds it
};

struct Variant {
    const char* name;
    TransitionScene* (*create)(float, Scene*);
    bool dropsUnusedResources;
};
const Variant kVariants[] = {
    {"VelaTransitionCrossFade",
     [](float d, Scene* s) -> TransitionScene* { return VelaTransitionCrossFade::create(d, s); }, false},
    {"VelaTransition_CrossFade",
     [](float d, Scene* s) -> TransitionScene* { return VelaTransition_CrossFade::create(d, s); }, true},
};

void PrintTo(const Variant& variant, std::ostream* out) { *out << variant.name; }

class CrossFadeVariant : public CrossFadeTest, public ::testing::WithParamInterface<Variant> {};

}   // namespace

TEST_P(CrossFadeVariant, FadesFromTheReleasedOutgoingPictureToTheIncomingScene) {
    REQUIRE_GL();
    Director& director = Director::shared();
    startWith(GetParam().create);
    ASSERT_TRUE(transitionRuns());
    // The outgoing scene left the stage and was freed before the first frame of the fade.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"exiting", "exit", "cleanup", "destroyed"}));

    // Every frame the transition draws, the first one included; the loop ends on the
    // frame that shows the incoming scene itself.
    std::vector<Image*> fade;
    auto keepFrame = [&] {
        Image* image = director.readFramePixels();
        image->retain();
        fade.push_back(image);
    };
    keepFrame();
    while (fade.size() < 60) {
        director.mainLoop(kFrame);
        if (!transitionRuns()) break;
        keepFrame();
    }
    EXPECT_EQ(director.getRunningScene(), m_pBlue);
    EXPECT_TRUE(testsupport::allPixelsAre(director.readFramePixels(), kBlue));

    ASSERT_NEAR(static_cast<double>(fade.size()), 30, 1);   // half a second at 60 frames a second
    EXPECT_TRUE(testsupport::allPixelsAre(fade.front(), kRed));
    for (size_t i = 1; i < fade.size(); ++i) {
        Color4B before = testsupport::pixelAt(fade[i - 1], 32, 32), now = testsupport::pixelAt(fade[i], 32, 32);
        EXPECT_LE(now.r, before.r) << "frame " << i;   // red goes, blue comes, a little every frame
        EXPECT_GT(now.b, before.b) << "frame " << i;
        // What the outgoing picture gives up, the incoming one gains: its opacity applies once.
        EXPECT_NEAR(now.r + now.b, 255, 2) << "frame " << i << ": " << now;
    }
    // One step before the end: a thirtieth of the red is left.
    Color4B last = testsupport::pixelAt(fade.back(), 32, 32);
    EXPECT_LE(last.r, 9);
    EXPECT_GE(last.b, 246);
    for (Image* image : fade) image->release();
}

TEST_P(CrossFadeVariant, UnusedFramesAndTexturesGoOnlyWithTheSecondVariant) {
    REQUIRE_GL();
    TextureCache& textures = TextureCache::shared();
    SpriteFrameCache& frames = SpriteFrameCache::shared();
    auto solid = [](Color4B colour) { return testsupport::makeImage(2, 2, std::vector<Color4B>(4, colour)); };
    textures.addImage(solid(kRed), "unused");
    // Held only by a cached frame that nothing uses: goes once the frame has gone.
    frames.addSpriteFrame(SpriteFrame::createWithTexture(textures.addImage(solid(kBlue), "framed"), Rect(0, 0, 2, 2)),
                          "framed");
    Texture2D* kept = textures.addImage(solid(kRed), "kept");
    kept->retain();

    startWith(GetParam().create);
    bool dropped = GetParam().dropsUnusedResources;
    EXPECT_EQ(textures.textureForKey("unused") == nullptr, dropped);
    EXPECT_EQ(textures.textureForKey("framed") == nullptr, dropped);
    EXPECT_EQ(frames.count(), dropped ? 0u : 1u);
    EXPECT_EQ(textures.textureForKey("kept"), kept);
    kept->release();
}

INSTANTIATE_TEST_SUITE_P(Transitions, CrossFadeVariant, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

TEST_F(CrossFadeTest, WithoutRoomForTheSnapshotsTheIncomingSceneComesInAtOnce) {
    REQUIRE_GL();
    Director& director = Director::shared();
    // A window far beyond any GL texture size.
    director.setDesignResolutionSize(100000, 100000, ResolutionPolicy::FixedWidth);
    testsupport::LogCapture log;
    startWith([](float d, Scene* s) -> TransitionScene* { return VelaTransitionCrossFade::create(d, s); });
    EXPECT_TRUE(log.contains("VelaTransitionCrossFade: cannot snapshot the scenes at 100000 x 100000")) << log.text();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"exiting", "exit", "cleanup", "destroyed"}));
    director.mainLoop(kFrame);
    EXPECT_EQ(director.getRunningScene(), m_pBlue);
}
