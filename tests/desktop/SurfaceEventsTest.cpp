// The desktop window's SDL events as the host hands them to the app: touch
// ids, surface-pixel positions, keys, background and foreground.
#include <gtest/gtest.h>

#include <vector>

#include "app/SurfaceEvents.h"

using desktop::SurfaceEvent;
using desktop::SurfaceEventKind;
using desktop::SurfaceEventTranslator;

namespace {

// A 1080 x 1920 surface shown at half size.
class SurfaceEvents : public ::testing::Test {
protected:
    SurfaceEventTranslator events{1080, 1920, 540, 960};

    std::vector<SurfaceEvent> taken() {
        std::vector<SurfaceEvent> all;
        for (SurfaceEvent event; events.takeNext(event);) all.push_back(event);
        return all;
    }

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

    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        events.translate(event);
    }

    void window(Uint8 change, int data1 = 0, int data2 = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = change;
        event.window.data1 = data1;
        event.window.data2 = data2;
        events.translate(event);
    }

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

    window(SDL_WINDOWEVENT_FOCUS_LOST);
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

TEST_F(SurfaceEvents, WindowStateChangesAreBackgroundAndForeground) {
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window(SDL_WINDOWEVENT_MOVED, 10, 10);
    EXPECT_EQ(kindsOf(taken()), (std::vector<SurfaceEventKind>{SurfaceEventKind::Pause, SurfaceEventKind::Resume,
                                                               SurfaceEventKind::Pause, SurfaceEventKind::Resume}));
}

TEST_F(SurfaceEvents, AResizedWindowStillMapsOntoTheWholeSurface) {
    window(SDL_WINDOWEVENT_SIZE_CHANGED, 1080, 1920);
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
    std::vector<SurfaceEvent> all = taken();
    ASSERT_EQ(all.size(), 1u);
    expectEvent(all[0], SurfaceEventKind::TouchBegin, 0, 100, 200);
}

TEST_F(SurfaceEvents, KeysAndQuit) {
    keyDown(SDLK_ESCAPE);
    keyDown(SDLK_ESCAPE, 1);   // held: a phone reports it once
    keyDown(SDLK_AC_BACK);
    keyDown(SDLK_MENU);
    keyDown(SDLK_a);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    events.translate(quit);
    EXPECT_EQ(kindsOf(taken()), (std::vector<SurfaceEventKind>{SurfaceEventKind::Back, SurfaceEventKind::Back,
                                                               SurfaceEventKind::Menu, SurfaceEventKind::Quit}));
}
