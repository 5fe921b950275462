// The desktop window's SDL events as the host hands them to the app: touch
// ids, surface-pixel positions, keys, background and foreground, new surface
// sizes, the wheel's finger; and the size a window opens at on a screen.
#include <gtest/gtest.h>

#include <vector>

#include "app/SurfaceEvents.h"
#include "app/WindowFit.h"

using desktop::SurfaceEvent;
using desktop::SurfaceEventKind;
using desktop::SurfaceEventTranslator;

namespace {

// A 1080 x 1920 surface shown at half size.
class SurfaceEvents : public ::testing::Test {
protected:
    // The window is half the surface in each direction, so mouse positions double: a press at 100,
    // 200 comes out as a touch at 200, 400.
    SurfaceEventTranslator events{1080, 1920, 540, 960};

    // Drains the queue until takeNext has nothing left, so a second call returns just what was
    // translated in between. Tests also call it to throw away events they don't check.
    std::vector<SurfaceEvent> taken() {
        std::vector<SurfaceEvent> all;
        for (SurfaceEvent event; events.takeNext(event);) all.push_back(event);
        return all;
    }

    // The event starts zeroed, so fields a test doesn't name hold 0. `which` tells a real mouse
    // from the SDL_TOUCH_MOUSEID device, under which SDL reports the mouse events it makes up from
    // touches.
    void mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.which = which;
        event.button.x = x;
        event.button.y = y;
        events.translate(event);
    }

    void mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.which = which;
        event.motion.x = x;
        event.motion.y = y;
        events.translate(event);
    }

    // x and y are fractions of the window, as SDL gives them for fingers, not pixels as for the
    // mouse. On this surface x 0.25 becomes 0.25 * 1080 = 270.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        events.translate(event);
    }

    // data1 and data2 mean what SDL defines for the change: the new width and height for
    // SIZE_CHANGED, the new position for MOVED. The other changes used here leave them 0.
    void window(Uint8 change, int data1 = 0, int data2 = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = change;
        event.window.data1 = data1;
        event.window.data2 = data2;
        events.translate(event);
    }

    void wheel(float dx, float dy, int x, int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.preciseX = dx;
        event.wheel.preciseY = dy;
        event.wheel.mouseX = x;
        event.wheel.mouseY = y;
        event.wheel.direction = direction;
        events.translate(event);
    }

    // A repeat other than 0 marks the key-downs SDL sends while a key is held.
    void keyDown(SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.repeat = repeat;
        events.translate(event);
    }
};

void expectEvent(const SurfaceEvent& event, SurfaceEventKind kind, int id, float x, float y) {
    EXPECT_EQ(event.kind, kind);
    EXPECT_EQ(event.id, id);
    EXPECT_FLOAT_EQ(event.x, x);
    EXPECT_FLOAT_EQ(event.y, y);
}

// Drops ids and positions, so that a whole run of events can be compared for kind and order at
// once.
std::vector<SurfaceEventKind> kindsOf(const std::vector<SurfaceEvent>& events) {
    std::vector<SurfaceEventKind> kinds;
    for (const SurfaceEvent& event : events) kinds.push_back(event.kind);
    return kinds;
}

}   // namespace

TEST_F(SurfaceEvents, LeftMouseDragIsTouchZeroInSurfacePixels) {
    mouseMotion(10, 10);   // moving without a press is no touch
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
    mouseMotion(110, 220);
    mouseButton(SDL_MOUSEBUTTONUP, 120, 240);
    mouseMotion(130, 250);

    std::vector<SurfaceEvent> all = taken();
    ASSERT_EQ(all.size(), 3u);
    expectEvent(all[0], SurfaceEventKind::TouchBegin, 0, 200, 400);
    expectEvent(all[1], SurfaceEventKind::TouchMove, 0, 220, 440);
    expectEvent(all[2], SurfaceEventKind::TouchEnd, 0, 240, 480);
}

TEST_F(SurfaceEvents, OtherButtonsAndMouseEventsMadeFromTouchesAreNoTouches) {
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_RIGHT);
    mouseButton(SDL_MOUSEBUTTONUP, 100, 200, SDL_BUTTON_RIGHT);
    // A touch screen reports one finger both as a finger and as this mouse. Were the mouse copy
    // passed on too, a single finger would open two touches.
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    mouseMotion(110, 210, SDL_TOUCH_MOUSEID);
    mouseButton(SDL_MOUSEBUTTONUP, 100, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    EXPECT_TRUE(taken().empty());
}

TEST_F(SurfaceEvents, FingersTakeTheLowestFreeIdAndPositionsScaleFromTheWindow) {
    finger(SDL_FINGERDOWN, 7001, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 7002, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 7001, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 7003, 0.5f, 0.25f);   // reuses the freed id 0
    finger(SDL_FINGERMOTION, 7002, 1.0f, 1.0f);
    finger(SDL_FINGERMOTION, 9999, 0.5f, 0.5f);   // a finger the app never saw go down

    std::vector<SurfaceEvent> all = taken();
    ASSERT_EQ(all.size(), 5u);
    expectEvent(all[0], SurfaceEventKind::TouchBegin, 0, 270, 960);
    expectEvent(all[1], SurfaceEventKind::TouchBegin, 1, 810, 960);
    expectEvent(all[2], SurfaceEventKind::TouchEnd, 0, 270, 960);
    expectEvent(all[3], SurfaceEventKind::TouchBegin, 0, 540, 480);
    expectEvent(all[4], SurfaceEventKind::TouchMove, 1, 1080, 1920);
}

// The mouse has no id of its own. The finger came first and holds 0, so the press gets 1, although
// a mouse press alone is touch 0.
TEST_F(SurfaceEvents, MouseAndFingerShareTheIds) {
    finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f);
    mouseButton(SDL_MOUSEBUTTONDOWN, 270, 480);
    std::vector<SurfaceEvent> all = taken();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, 0);
    expectEvent(all[1], SurfaceEventKind::TouchBegin, 1, 540, 960);
}

TEST_F(SurfaceEvents, GoingToTheBackgroundCancelsOpenTouchesFirst) {
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100);
    mouseMotion(150, 160);
    finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    taken();

    window(SDL_WINDOWEVENT_MINIMIZED);
    std::vector<SurfaceEvent> all = taken();
    ASSERT_EQ(all.size(), 3u);
    expectEvent(all[0], SurfaceEventKind::TouchCancel, 0, 300, 320);
    expectEvent(all[1], SurfaceEventKind::TouchCancel, 1, 540, 960);
    EXPECT_EQ(all[2].kind, SurfaceEventKind::Pause);

    // The cancelled touches are gone: their later ends are not passed on, and ids start again at 0.
    mouseButton(SDL_MOUSEBUTTONUP, 150, 160);
    finger(SDL_FINGERUP, 3, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f);
    all = taken();
    ASSERT_EQ(all.size(), 1u);
    expectEvent(all[0], SurfaceEventKind::TouchBegin, 0, 540, 960);
}

// Only minimising is the background: a dialog or another window taking the focus pauses nothing.
TEST_F(SurfaceEvents, MinimisingIsTheBackgroundAndFocusIsNot) {
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100);
    taken();
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window(SDL_WINDOWEVENT_MOVED, 10, 10);
    EXPECT_TRUE(taken().empty()) << "the touch stays down and the app runs on";
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(kindsOf(taken()), (std::vector<SurfaceEventKind>{SurfaceEventKind::TouchCancel, SurfaceEventKind::Pause,
                                                               SurfaceEventKind::Resume}));
}

// The surface keeps its pixels per window pixel (2 here); open touches are cancelled first.
TEST_F(SurfaceEvents, AResizedWindowResizesTheSurfaceAndMapsOntoTheNewOne) {
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    taken();
    window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 1000);
    window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 1000);   // the same size again: nothing new
    mouseButton(SDL_MOUSEBUTTONDOWN, 400, 500);
    std::vector<SurfaceEvent> all = taken();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].kind, SurfaceEventKind::TouchCancel);
    expectEvent(all[1], SurfaceEventKind::Resize, 0, 1600, 2000);
    expectEvent(all[2], SurfaceEventKind::TouchBegin, 0, 800, 1000);
}

// The wheel's finger goes down at the pointer, moves from the next round on a step a round
// (a quarter notch: 24 surface pixels here) and lifts in the first round with no motion left.
TEST_F(SurfaceEvents, TheWheelDragsAFingerOfItsOwnThatLiftsWhenItsMotionIsMade) {
    constexpr float kNotch = 2 * SurfaceEventTranslator::kWheelNotchPixels;
    struct Case {
        const char* what;
        float dx, dy;
        Uint32 direction;
        float movedX, movedY;   // where the finger ends from (200, 400), surface pixels
        size_t moves;
    } cases[] = {
        {"scrolled down: the content goes up", 0, -1, SDL_MOUSEWHEEL_NORMAL, 200, 400 - kNotch, 4},
        {"scrolled up", 0, 1, SDL_MOUSEWHEEL_NORMAL, 200, 400 + kNotch, 4},
        {"flipped (natural scrolling) as the user chose it", 0, -1, SDL_MOUSEWHEEL_FLIPPED, 200, 400 - kNotch, 4},
        {"a trackpad's half notch to the right", 0.5f, 0, SDL_MOUSEWHEEL_NORMAL, 200 - kNotch / 2, 400, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wheel(c.dx, c.dy, 100, 200);
        for (int round = 0; round < 8; ++round) events.finishRound();
        std::vector<SurfaceEvent> all = taken();
        ASSERT_EQ(all.size(), c.moves + 2);
        expectEvent(all.front(), SurfaceEventKind::TouchBegin, 0, 200, 400);
        for (size_t i = 1; i <= c.moves; ++i) EXPECT_EQ(all[i].kind, SurfaceEventKind::TouchMove);
        expectEvent(all.back(), SurfaceEventKind::TouchEnd, 0, c.movedX, c.movedY);
    }
}

TEST_F(SurfaceEvents, TheWheelsFingerGivesWayToAPress) {
    wheel(0, -1, 100, 200);
    events.finishRound();                       // down
    events.finishRound();                       // a quarter notch
    mouseButton(SDL_MOUSEBUTTONDOWN, 50, 60);   // the finger lifts before the press goes down
    wheel(0, -1, 50, 60);                       // while the button is down the wheel is no finger
    events.finishRound();
    std::vector<SurfaceEvent> all = taken();
    ASSERT_EQ(all.size(), 4u);
    expectEvent(all[0], SurfaceEventKind::TouchBegin, 0, 200, 400);
    expectEvent(all[1], SurfaceEventKind::TouchMove, 0, 200, 376);
    expectEvent(all[2], SurfaceEventKind::TouchEnd, 0, 200, 376);
    expectEvent(all[3], SurfaceEventKind::TouchBegin, 0, 100, 120);
}

TEST_F(SurfaceEvents, KeysAndQuit) {
    keyDown(SDLK_ESCAPE);
    keyDown(SDLK_ESCAPE, 1);   // held: a phone reports it once
    keyDown(SDLK_AC_BACK);
    keyDown(SDLK_MENU);
    keyDown(SDLK_F10);
    keyDown(SDLK_F11);
    keyDown(SDLK_a);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    events.translate(quit);
    EXPECT_EQ(kindsOf(taken()),
              (std::vector<SurfaceEventKind>{SurfaceEventKind::Back, SurfaceEventKind::Back, SurfaceEventKind::Menu,
                                             SurfaceEventKind::Menu, SurfaceEventKind::ToggleFullscreen,
                                             SurfaceEventKind::Quit}));
}

TEST(WindowFit, TheLargestWindowOfTheSurfacesShapeInTheUsableAreaAtMostTheSurface) {
    struct Case {
        const char* what;
        desktop::WindowSize usable, frame;
        int width, height;
    } cases[] = {
        {"a laptop's 1366 x 768, a 28-pixel task bar and a title bar", {1366, 740}, {2, 25}, 402, 715},
        {"the same without a window manager", {1366, 768}, {0, 0}, 432, 768},
        {"a screen larger than the surface", {3840, 2160}, {2, 25}, 1080, 1920},
        {"a frame larger than the screen", {20, 20}, {40, 40}, 1, 1},
    };
    for (const Case& c : cases) {
        desktop::WindowSize size = desktop::fitWindow(1080, 1920, c.usable, c.frame);
        EXPECT_EQ(size.width, c.width) << c.what;
        EXPECT_EQ(size.height, c.height) << c.what;
    }
}
