// The scene stack, the stepped main loop and the transition base.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Image.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "support/GLTestEnvironment.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;

// A scene that writes its life-cycle calls into a shared journal.
class JournalScene : public Scene {
public:
    static JournalScene* create(const std::string& name, std::vector<std::string>* journal) {
        auto* scene = new JournalScene();
        scene->m_strName = name;
        scene->m_pJournal = journal;
        scene->init();
        scene->autorelease();
        return scene;
    }
    void onEnter() override {
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("entered");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exiting");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Scene::cleanup();
    }

private:
    void note(const char* what) { m_pJournal->push_back(m_strName + "." + what); }
    std::string m_strName;
    // Not owned: the vector must outlive the scene, whose exit and cleanup still write to it.
    std::vector<std::string>* m_pJournal = nullptr;
};

// A transition that waits its duration, then finishes.
class WaitTransition : public TransitionScene {
public:
    static WaitTransition* create(float duration, Scene* scene) {
        auto* t = new WaitTransition();
        // A refused transition was never handed to the pool, so it is deleted directly and the
        // caller gets null.
        if (!t->initWithDuration(duration, scene)) {
            delete t;
            return nullptr;
        }
        t->autorelease();
        return t;
    }
    void onEnter() override {
        TransitionScene::onEnter();
        // The wait runs as an action of the transition itself, so finish() comes from the stepping
        // of actions in the main loop and not from within onEnter().
        runAction(Sequence::create({DelayTime::create(m_fDuration), CallFunc::create([this] { finish(); })}));
    }
};

class DirectorTest : public ::testing::Test {
protected:
    void TearDown() override {
        Director& director = Director::shared();
        director.end();
        director.mainLoop(kFrame);   // the scenes exit and go
    }
    // Whether the frame on the surface is the one a whole redraw of the same moment gives
    // (which it then is).
    ::testing::AssertionResult drawsAsAWholeFrame() {
        Director& director = Director::shared();
        Image* drawn = director.readFramePixels();
        if (!drawn) return ::testing::AssertionFailure() << "no frame to read";
        director.drawFrame(director.getRunningScene());
        const Image* whole = director.readFramePixels();
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        const size_t bytes = static_cast<size_t>(whole->getWidth()) * whole->getHeight() * 4;
        for (size_t i = 0; i < bytes && result; i += 4)
            if (!std::equal(drawn->getData() + i, drawn->getData() + i + 4, whole->getData() + i))
                result = ::testing::AssertionFailure()
                         << "pixel (" << i / 4 % whole->getWidth() << ", " << i / 4 / whole->getWidth()
                         << " from the top) differs from a whole frame's";
        return result;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::shared().mainLoop(kFrame);
    }
    std::vector<std::string> m_journal;
};
}   // namespace

TEST_F(DirectorTest, ReplacePushAndPopTakeEffectAtTheNextFrame) {
    REQUIRE_GL();
    Director& director = Director::shared();
    JournalScene* a = JournalScene::create("a", &m_journal);
    director.runWithScene(a);
    EXPECT_EQ(director.getRunningScene(), nullptr);
    frames(1);
    EXPECT_EQ(director.getRunningScene(), a);

    director.pushScene(JournalScene::create("b", &m_journal));
    frames(1);
    director.popScene();
    frames(1);
    director.replaceScene(JournalScene::create("c", &m_journal));
    frames(1);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"a.enter", "a.entered", "a.exiting", "a.exit", "b.enter",
                                                   "b.entered",   // pushed over: no clean-up
                                                   "b.exiting", "b.exit", "b.cleanup", "a.enter", "a.entered",
                                                   "a.exiting", "a.exit", "a.cleanup", "c.enter", "c.entered"}));

    m_journal.clear();
    director.popScene();   // the last scene: the loop ends
    frames(1);
    EXPECT_TRUE(director.isEnded());
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"c.exiting", "c.exit", "c.cleanup"}));
}

TEST_F(DirectorTest, TheMainLoopStepsActionsDrawsAndStopsWhenAnimationStops) {
    REQUIRE_GL();
    Director& director = Director::shared();
    Scene* scene = Scene::create();
    LayerColor* red = LayerColor::create(Color4B{255, 0, 0, 255});
    red->setVisible(false);
    // The layer shows itself after 0.5 s, which is 30 steps of 1/60 s.
    red->runAction(Sequence::create({DelayTime::create(0.5f), Show::create()}));
    scene->addChild(red);
    director.runWithScene(scene);

    // The scene enters during the first frame; its actions step from the second on.
    frames(30);
    // Of these 30 frames the first only enters the scene, so 29 steps have passed, about 0.483 s,
    // and the layer is still hidden.
    EXPECT_EQ(testsupport::pixelAt(director.readFramePixels(), 0, 0), (Color4B{0, 0, 0, 255}));
    director.stopAnimation();
    frames(10);   // no time passes
    EXPECT_FALSE(red->isVisible());
    director.startAnimation();
    // This is the 30th step and completes the 0.5 s. Had the ten stopped frames counted, the layer
    // would have been visible before it.
    frames(1);
    EXPECT_TRUE(red->isVisible());
    EXPECT_EQ(testsupport::pixelAt(director.readFramePixels(), 5, 5), (Color4B{255, 0, 0, 255}));
}

TEST_F(DirectorTest, ATransitionHandsOverWithTheOrderACrossFadeNeeds) {
    REQUIRE_GL();
    Director& director = Director::shared();
    JournalScene* a = JournalScene::create("a", &m_journal);
    director.runWithScene(a);
    frames(1);
    m_journal.clear();

    JournalScene* b = JournalScene::create("b", &m_journal);
    auto* transition = WaitTransition::create(0.25f, b);
    ASSERT_NE(transition, nullptr);
    // The transition takes the running scene as its outgoing one when it is created, so a must
    // already be running by then.
    EXPECT_EQ(transition->getOutScene(), a);
    director.replaceScene(transition);
    frames(1);
    // Both scenes are on stage during the transition: a has been told that it is leaving but has
    // not exited, and b has entered without the call that says the transition is over.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"a.exiting", "b.enter"}));
    EXPECT_FALSE(director.getTouchDispatcher().isDispatchEvents());

    // The transition entered in the frame before, so 15 steps of 1/60 s make up the 0.25 s and the
    // 16th frame makes the switch.
    frames(16);   // 0.25 s of waiting, the finish, and the switch a frame later
    EXPECT_EQ(director.getRunningScene(), b);
    EXPECT_TRUE(director.getTouchDispatcher().isDispatchEvents());
    // a exits before b is told that it has fully entered, and is cleaned up only after that.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"a.exiting", "b.enter", "a.exit", "b.entered", "a.cleanup"}));
    EXPECT_TRUE(b->isVisible());
}

namespace {
struct TapReceiver : Ref {
    void tapped(Ref* sender) { senders.push_back(sender); }
    std::vector<Ref*> senders;
};
}   // namespace

TEST_F(DirectorTest, AMenuItemActivatesOnlyWhenTheFingerLiftsOverIt) {
    REQUIRE_GL();
    Director& director = Director::shared();
    auto* receiver = new TapReceiver();
    Sprite* image = Sprite::createWithTexture(testsupport::makeSolidTexture(10, 10, Color4B{0, 0, 255, 255}));
    MenuItemSprite* item =
        MenuItemSprite::create(image, nullptr, nullptr, receiver, menu_selector(TapReceiver::tapped));
    item->setPosition(20, 20);
    MenuItem* hidden = MenuItem::create(receiver, menu_selector(TapReceiver::tapped));
    hidden->setContentSize({64, 64});
    hidden->setVisible(false);   // hidden items take no touches, even on top
    Scene* scene = Scene::create();
    scene->addChild(Menu::create({item, hidden}));
    director.runWithScene(scene);
    frames(1);

    // The frame is 64 x 64 pixels at one point each; view y runs down.
    auto at = [](float x, float y) { return std::vector<std::pair<int, Point>>{{0, {x, 64 - y}}}; };
    TouchDispatcher& touches = director.getTouchDispatcher();
    touches.handleTouchesBegin(at(20, 20));
    EXPECT_TRUE(item->isSelected());
    touches.handleTouchesMove(at(40, 40));
    EXPECT_FALSE(item->isSelected());
    touches.handleTouchesEnd(at(40, 40));
    EXPECT_TRUE(receiver->senders.empty());

    touches.handleTouchesBegin(at(18, 22));
    touches.handleTouchesEnd(at(21, 19));
    EXPECT_EQ(receiver->senders, (std::vector<Ref*>{item}));

    item->setEnabled(false);
    touches.handleTouchesBegin(at(20, 20));
    touches.handleTouchesEnd(at(20, 20));
    EXPECT_EQ(receiver->senders.size(), 1u);
    receiver->release();
}

// The loop ending with a finger down (the app leaves mid-touch): the delegate that claimed it
// hears it cancelled before its scene goes, and no touch outlives the end.
TEST_F(DirectorTest, AFingerDownAsTheLoopEndsIsCancelledAndGoes) {
    REQUIRE_GL();
    Director& director = Director::shared();
    auto* receiver = new TapReceiver();
    MenuItem* item = MenuItem::create(receiver, menu_selector(TapReceiver::tapped));
    item->setContentSize({64, 64});
    item->retain();   // past its scene, to look at it after the end
    Scene* scene = Scene::create();
    scene->addChild(Menu::create({item}));
    director.runWithScene(scene);
    frames(1);
    director.getTouchDispatcher().handleTouchesBegin({{0, Point(20, 44)}});   // view y runs down
    ASSERT_TRUE(item->isSelected());

    director.end();
    frames(1);
    EXPECT_FALSE(item->isSelected()) << "the menu heard the touch cancelled";
    EXPECT_TRUE(receiver->senders.empty()) << "a cancelled touch activates nothing";
    EXPECT_EQ(liveobjects::countByClass().count("engine::Touch"), 0u) << "the dispatcher let the touch go";
    item->release();
    receiver->release();
}

TEST_F(DirectorTest, AParticleSystemOnStageStepsWithTheMainLoop) {
    REQUIRE_GL();
    Director& director = Director::shared();
    Scene* scene = Scene::create();
    ParticleSystem* sparkles = ParticleSystem::create(100);
    // A life of 10 s outlasts the test, so no particle dies and the count equals the number
    // emitted: 30 a second for one second is 30, well under the limit of 100.
    sparkles->setLife(10);
    sparkles->setEmissionRate(30);
    scene->addChild(sparkles);
    director.runWithScene(scene);
    frames(61);   // the scene enters in the first frame, then 60 steps: one second
    EXPECT_EQ(sparkles->getParticleCount(), 30u);
    // Holds the system once its parent lets go, so that its count can still be read after the
    // removal.
    sparkles->retain();
    sparkles->removeFromParent();   // off the stage it no longer steps
    frames(30);
    EXPECT_EQ(sparkles->getParticleCount(), 30u);
    sparkles->release();
}

// A step that throws is named and stopped at the scheduler: the frame is drawn, the other steps and later frames run.
TEST_F(DirectorTest, AThrowingSceneStepIsReportedAndTheFrameLoopGoesOn) {
    REQUIRE_GL();
    Director& director = Director::shared();
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    frames(1);
    int throws = 0, fires = 0;
    Scheduler& scheduler = director.getScheduler();
    scheduler.scheduleUpdate(
        [&](float) {
            ++throws;
            throw std::length_error("basic_string::_M_create");
        },
        scene, -1, false);
    scheduler.schedule(
        [&](float) {
            ++fires;
            throw 42;
        },
        scene, "blink", 0, Scheduler::kRepeatForever, 0, false);
    auto* sparkles = ParticleSystem::create(10);
    sparkles->setLife(10);
    sparkles->setEmissionRate(60);
    sparkles->setTag(5);
    scene->addChild(sparkles);
    // An action that throws goes; the next action of the same node still runs.
    sparkles->runAction(CallFunc::create([] { throw std::runtime_error("bad call-back"); }));
    sparkles->runAction(MoveBy::create(2.0f / 60, Point(10, 0)));
    testsupport::LogCapture log;
    unsigned before = director.getTotalFrames();
    frames(3);
    EXPECT_EQ(director.getTotalFrames(), before + 3);
    EXPECT_EQ(throws, 3);
    EXPECT_EQ(fires, 3);
    EXPECT_GT(sparkles->getParticleCount(), 0u);   // its update, after the throwing one, still ran
    EXPECT_TRUE(log.contains("a step of engine::Scene threw (basic_string::_M_create); the frame goes on"))
        << log.text();
    EXPECT_TRUE(log.contains("(key \"blink\") threw (an exception that is no std::exception)")) << log.text();
    EXPECT_TRUE(log.contains("an action of the engine::ParticleSystem with tag 5 threw (bad call-back); it is stopped"))
        << log.text();
    EXPECT_EQ(log.text().find("bad call-back", log.text().find("bad call-back") + 1), std::string::npos);   // once only
    EXPECT_FLOAT_EQ(sparkles->getPositionX(), 10);
    scheduler.unscheduleUpdate(scene);
    scheduler.unschedule("blink", scene);
}

// A frame that would draw what the last one drew is not drawn: nothing is shaded and the
// surface keeps the last image. Each kind of change draws the next frame again, with the
// pixels a whole frame has.
TEST_F(DirectorTest, AnIdleFrameIsNotRedrawnAndTheFrameAfterAChangeIs) {
    REQUIRE_GL();
    Director& director = Director::shared();
    Scene* scene = Scene::create();
    LayerColor* red = LayerColor::create(Color4B{255, 0, 0, 255}, 20, 20);
    scene->addChild(red);
    Sprite* blue = testsupport::spriteAt(testsupport::makeSolidTexture(4, 4, Color4B{0, 0, 255, 255}), 40, 40);
    scene->addChild(blue);
    // A button that shows another image while a finger is on it; the frame's view y runs down.
    MenuItemSprite* button = MenuItemSprite::create(
        Sprite::createWithTexture(testsupport::makeSolidTexture(6, 6, Color4B{255, 255, 0, 255})),
        Sprite::createWithTexture(testsupport::makeSolidTexture(6, 6, Color4B{0, 255, 255, 255})), nullptr, nullptr,
        nullptr);
    button->setPosition(50, 10);
    scene->addChild(Menu::create({button}));
    const std::vector<std::pair<int, Point>> onButton{{1, Point(50, director.getWinSize().height - 10)}};
    director.runWithScene(scene);
    frames(1);
    ASSERT_TRUE(director.wasLastFrameDrawn()) << "the first frame of a scene is drawn";

    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a finger on the button", [&] { director.getTouchDispatcher().handleTouchesBegin(onButton); }},
        {"the finger lifted", [&] { director.getTouchDispatcher().handleTouchesEnd(onButton); }},
        {"a move", [&] { red->setPosition(Point(2, 0)); }},
        {"a colour",
         [&] {
             red->setColor(Color3B{0, 255, 0});
         }},
        {"an opacity", [&] { blue->setOpacity(128); }},
        {"a texture",
         [&] {
             blue->setTexture(testsupport::makeSolidTexture(4, 4, Color4B{255, 255, 0, 255}));
         }},
        {"a hidden node", [&] { red->setVisible(false); }},
        {"a running action", [&] { blue->runAction(MoveBy::create(0.5f, Point(10, 0))); }},
    };
    // The red layer's pixels, rows counted from the top.
    auto redPixel = [&] {
        const Image* frame = director.readFramePixels();
        return testsupport::pixelAt(frame, 5, frame->getHeight() - 6);
    };
    for (const auto& change : changes) {
        frames(1);   // settles whatever the last change started
        for (int i = 0; i < 40 && director.wasLastFrameDrawn(); ++i) frames(1);
        const Color4B before = redPixel();
        frames(1);
        EXPECT_FALSE(director.wasLastFrameDrawn()) << "an idle frame before " << change.change << " is drawn";
        EXPECT_EQ(stats::lastFrame().pixelsShaded, 0u) << "an idle frame before " << change.change << " shades";
        EXPECT_EQ(redPixel(), before) << "the surface kept the last image before " << change.change;
        change.make();
        frames(1);
        EXPECT_TRUE(director.wasLastFrameDrawn()) << "the frame after " << change.change << " is not drawn";
        EXPECT_TRUE(drawsAsAWholeFrame()) << "the frame after " << change.change;
    }
    red->setVisible(true);
    red->setColor(Color3B{255, 0, 0});
    red->setPosition(Point(0, 0));
    frames(1);
    EXPECT_EQ(redPixel(), (Color4B{255, 0, 0, 255}));
}

// A change draws only the pixels it touches (the box around what the changed node covered
// and covers, a pixel wider each way), and those pixels are the ones a whole frame has.
TEST_F(DirectorTest, AChangeDrawsOnlyThePixelsItTouchesAndTheSameAsAWholeFrame) {
    REQUIRE_GL();
    Director& director = Director::shared();
    Scene* scene = Scene::create();
    const Size window = director.getWinSize();
    scene->addChild(LayerColor::create(Color4B{90, 90, 90, 255}, window.width, window.height));
    Node* group = Node::create();
    scene->addChild(group, 1);
    Sprite* red = testsupport::spriteAt(testsupport::makeSolidTexture(8, 8, Color4B{255, 0, 0, 255}), 10, 10);
    Sprite* green = testsupport::spriteAt(testsupport::makeSolidTexture(8, 4, Color4B{0, 255, 0, 200}), 14, 12);
    group->addChild(red);
    scene->addChild(green, 2);
    RenderTexture* canvas = RenderTexture::create(64, 64);
    canvas->setPosition(Point(80, 80));
    canvas->clear(1, 1, 1, 1);
    scene->addChild(canvas);
    DrawNode* shape = DrawNode::create();
    shape->drawDot(Point(40, 60), 4, Color4F{0, 0, 1, 1});
    scene->addChild(shape);
    director.runWithScene(scene);
    frames(2);

    const float scale = director.getViewScale();
    const struct {
        const char* change;
        std::function<void()> make;
        Rect reaches;   // in points: what the change can touch
    } changes[] = {
        {"a move", [&] { red->setPosition(Point(13, 10)); }, Rect(10, 10, 11, 8)},
        {"a colour",
         [&] {
             green->setColor(Color3B{0, 0, 255});
         },
         Rect(14, 12, 8, 4)},
        {"a quarter turn about its corner", [&] { red->setRotation(90); }, Rect(13, 2, 8, 16)},
        {"a hidden node", [&] { green->setVisible(false); }, Rect(14, 12, 8, 4)},
        {"a group drawn above", [&] { group->setZOrder(3); }, Rect(13, 2, 8, 8)},
        {"a node gone", [&] { red->removeFromParentAndCleanup(true); }, Rect(13, 2, 8, 8)},
        {"a new shape",
         [&] {
             shape->drawSolidRect(Point(50, 50), Point(54, 52), Color4F{1, 1, 0, 1});
         },
         Rect(36, 50, 18, 14)},
        {"a dab in the render texture",
         [&] {
             DrawNode* dab = DrawNode::create();
             dab->drawSolidRect(Point(4, 4), Point(8, 8), Color4F{1, 0, 1, 1});
             canvas->begin();
             dab->visit();
             canvas->end();
         },
         Rect(80 - 32 + 4, 80 - 32 + 4, 4, 4)},
    };
    for (const auto& change : changes) {
        change.make();
        frames(1);
        ASSERT_TRUE(director.wasLastFrameDrawn()) << change.change;
        const PixelRect area = director.getLastFrameArea();
        const PixelRect reaches{static_cast<int>(change.reaches.origin.x * scale) - 2,
                                static_cast<int>(change.reaches.origin.y * scale) - 2,
                                static_cast<int>(change.reaches.size.width * scale) + 4,
                                static_cast<int>(change.reaches.size.height * scale) + 4};
        EXPECT_FALSE(area.isEmpty()) << change.change;
        EXPECT_EQ(unite(area, reaches), reaches)
            << change.change << ": drew (" << area.x << ", " << area.y << ") " << area.width << " x " << area.height;
        EXPECT_TRUE(drawsAsAWholeFrame()) << change.change;
    }
}
