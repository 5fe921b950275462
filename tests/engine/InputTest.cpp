// Touches, the back key and notifications: who hears what, in which order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"

using namespace engine;

namespace {
// A delegate that records its events as "name:event" and claims when told to.
class Listener : public TouchDelegate, public KeypadDelegate {
public:
    Listener(std::string name, std::vector<std::string>* log, bool claims)
        : m_name(std::move(name)), m_log(log), m_claims(claims) {}
    bool touchBegan(Touch* touch) override {
        record("began" + std::to_string(touch->getID()));
        if (onBegan) onBegan();
        return m_claims;
    }
    void touchMoved(Touch*) override { record("moved"); }
    void touchEnded(Touch*) override { record("ended"); }
    void touchCancelled(Touch*) override { record("cancelled"); }
    void keyBackClicked() override {
        record("back");
        if (onBack) onBack();
    }
    std::function<void()> onBegan, onBack;

private:
    void record(const std::string& event) { m_log->push_back(m_name + ":" + event); }
    std::string m_name;
    std::vector<std::string>* m_log;
    bool m_claims;
};

using Points = std::vector<std::pair<int, Point>>;
}   // namespace

TEST(Touches, ASwallowingClaimStopsTheTouchButAPassingOneLetsItThrough) {
    TouchDispatcher dispatcher;
    std::vector<std::string> log;
    Listener low("low", &log, true), passer("passer", &log, true), swallower("swallower", &log, true);
    // The second argument is the priority, where lower numbers hear first, and the third says
    // whether a claim swallows the touch. The delegates are registered out of order to show that
    // priority decides.
    dispatcher.addTargetedDelegate(&low, 10, false);
    dispatcher.addTargetedDelegate(&swallower, 5, true);
    dispatcher.addTargetedDelegate(&passer, 1, false);

    dispatcher.handleTouchesBegin(Points{{0, {1, 1}}});
    // Moves and ends go only to delegates that claimed the touch at its beginning. Both passer and
    // swallower did, while low never saw it.
    dispatcher.handleTouchesMove(Points{{0, {2, 2}}});
    dispatcher.handleTouchesEnd(Points{{0, {3, 3}}});
    EXPECT_EQ(log, (std::vector<std::string>{"passer:began0", "swallower:began0", "passer:moved", "swallower:moved",
                                             "passer:ended", "swallower:ended"}));
}

TEST(Touches, EqualPrioritiesHearTheNewestFirstAndChangesDuringDispatchWait) {
    TouchDispatcher dispatcher;
    std::vector<std::string> log;
    // None of the three claims, so swallowing plays no part and each touch travels on to the next
    // delegate.
    Listener scene("scene", &log, false), popup("popup", &log, false), late("late", &log, false);
    dispatcher.addTargetedDelegate(&scene, 1, true);
    dispatcher.addTargetedDelegate(&popup, 1, true);
    // The popup registers another delegate and removes the scene while the touch is delivered.
    popup.onBegan = [&] {
        // Late has the smallest priority number but joins during touch 0, so it first hears touch
        // 1, ahead of popup. Scene is removed before its turn comes and hears neither touch.
        dispatcher.addTargetedDelegate(&late, 0, true);
        dispatcher.removeDelegate(&scene);
    };
    dispatcher.handleTouchesBegin(Points{{0, {0, 0}}});
    popup.onBegan = nullptr;
    dispatcher.handleTouchesBegin(Points{{1, {0, 0}}});
    EXPECT_EQ(log, (std::vector<std::string>{"popup:began0", "late:began1", "popup:began1"}));
}

TEST(Touches, LocationsConvertFromViewPixelsToDesignPoints) {
    Director& director = Director::shared();
    // The director is shared, so its frame size is kept here and put back at the end.
    Size frame = director.getFrameSize();
    director.setFrameSize({1080, 1920});
    director.setDesignResolutionSize(768, 1366, ResolutionPolicy::FixedWidth);
    // Fixed width keeps the 768 points across and derives the height from the frame: 768 * 1920 /
    // 1080 = 1365.333, not the 1366 asked for.
    EXPECT_NEAR(director.getWinSize().height, 1365.333f, 1e-3f);

    // View pixels count y downwards from the top, design points upwards from the bottom. So (540,
    // 0), the middle of the top edge, becomes (384, 1365.333).
    Touch* touch = Touch::create(3, {540, 0});
    touch->setTouchInfo({1080, 1920});
    EXPECT_TRUE(touch->getStartLocation().fuzzyEquals({384, 1365.333f}, 1e-3f));
    // The new position is the lower right corner of the view, hence (768, 0) in points; the start
    // location above does not move with it.
    EXPECT_TRUE(touch->getLocation().fuzzyEquals({768, 0}, 1e-3f));
    EXPECT_TRUE(director.convertToUI(touch->getLocation()).fuzzyEquals({1080, 1920}, 1e-2f));
    // The previous location is kept in view pixels, unconverted.
    EXPECT_EQ(touch->getPreviousLocationInView(), Point(540, 0));

    director.setDesignResolutionSize(0, 0, ResolutionPolicy::None);
    director.setFrameSize(frame);
}

TEST(Keypad, TheBackKeyReachesEveryDelegateRegisteredAtThatMoment) {
    KeypadDispatcher keypad;
    std::vector<std::string> log;
    Listener first("first", &log, false), second("second", &log, false), added("added", &log, false);
    keypad.addDelegate(&first);
    keypad.addDelegate(&second);
    // The first delegate changes the list while the key is being delivered. The removed one is not
    // called any more, and the added one waits for the next key press.
    first.onBack = [&] {
        keypad.removeDelegate(&second);
        keypad.addDelegate(&added);
    };
    EXPECT_TRUE(keypad.dispatchKeypad(KeypadDispatcher::Key::Back));
    first.onBack = nullptr;
    keypad.dispatchKeypad(KeypadDispatcher::Key::Back);
    EXPECT_EQ(log, (std::vector<std::string>{"first:back", "first:back", "added:back"}));
}

namespace {
struct Observer : Ref {
    // Stores the bare pointer without retaining it; the tests compare identities only.
    void heard(Ref* object) { objects.push_back(object); }
    std::vector<Ref*> objects;
};
}   // namespace

TEST(Notifications, ObserversHearPostsByNameUntilRemoved) {
    NotificationCenter& centre = NotificationCenter::shared();
    auto* background = new Observer();
    auto* sender = new Observer();
    centre.addObserver(background, callfuncO_selector(Observer::heard), "come_to_background", nullptr);
    centre.addObserver(background, callfuncO_selector(Observer::heard), "come_to_background", nullptr);   // ignored
    centre.addObserver(sender, callfuncO_selector(Observer::heard), "from_one", background);

    centre.postNotification("come_to_background", sender);
    centre.postNotification("come_to_foreground");
    centre.postNotification("from_one", sender);   // wrong sender: filtered out
    centre.postNotification("from_one", background);
    EXPECT_EQ(background->objects, (std::vector<Ref*>{sender}));
    EXPECT_EQ(sender->objects, (std::vector<Ref*>{background}));

    EXPECT_EQ(centre.removeAllObservers(background), 1);
    centre.postNotification("come_to_background");
    EXPECT_EQ(background->objects.size(), 1u);
    centre.removeAllObservers(sender);
    background->release();
    sender->release();
}
