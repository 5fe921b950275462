// SurfaceEvents: the desktop window's SDL events in the form the host hands to the app.
//
// The host reads plain events from a queue: touches with small ids (the
// first finger or the mouse is 0, a second finger 1, and an id is free again
// once its touch ended), the back key (Escape or SDL's AC_BACK), the menu key
// (the Menu key or F10), going to the background (window minimised), coming
// back (restored), a new surface size and quit. Focus is no part of it: a
// phone's app keeps running under a dialog or beside another window, so
// losing the focus pauses nothing. A left mouse press is a touch; SDL's mouse
// events made from touches are skipped, since the finger events stand for
// them. Positions are surface pixels, origin top left, y down: the window
// shows the surface scaled, so window coordinates are scaled by surface size
// / window size. Going to the background first cancels the touches still
// down, as a phone does when the app leaves the screen, so no touch stays
// open for ever.
//
// The surface follows the window: a window resized to W x H makes the
// surface W x H times the surface pixels per window pixel it opened with,
// and the host gets a Resize event with that size (the touches still down
// are cancelled first, as a phone's rotation does). F11 asks for fullscreen
// and back (ToggleFullscreen, which the window handles itself).
//
// The mouse wheel and a trackpad's scrolling move a finger of their own, as
// a drag would: the first wheel motion puts it down at the pointer; from the
// next poll round on, each round moves it a step of the motion still to make
// (a wheel notch is `kWheelNotchPixels` window pixels, in steps of
// `kWheelStepPixels`), and the first round with none left lifts it, so the
// scroll view flings from the finger's last speed as it does after a drag.
// A left press lifts the wheel's finger first. `finishRound` marks the end of
// a round (all SDL events of a frame read).
//
// The kind numbers are shared with the Java host (DesktopSurface.EVENT_*).
//
// Threading: the thread that owns the window.
//
//   SurfaceEventTranslator events(1080, 1920, 540, 960);
//   SDL_Event sdl;
//   while (SDL_PollEvent(&sdl)) events.translate(sdl);
//   for (SurfaceEvent event; events.takeNext(event);) deliver(event);
#pragma once

#include <SDL.h>

#include <deque>
#include <map>
#include <optional>

namespace desktop {

enum class SurfaceEventKind : int {
    None = 0,
    TouchBegin = 1,
    TouchMove = 2,
    TouchEnd = 3,
    TouchCancel = 4,
    Back = 5,
    Menu = 6,
    Pause = 7,
    Resume = 8,
    Quit = 9,
    Resize = 10,             // x, y: the surface's new size in pixels
    ToggleFullscreen = 11,   // for the window itself; the host never sees it
};

struct SurfaceEvent {
    SurfaceEventKind kind = SurfaceEventKind::None;
    int id = 0;    // touch id; 0 for other kinds
    float x = 0;   // surface pixels from the left; 0 for other kinds
    float y = 0;   // surface pixels from the top; 0 for other kinds
};

class SurfaceEventTranslator {
public:
    SurfaceEventTranslator(int surfaceWidth, int surfaceHeight, int windowWidth, int windowHeight);

    // Queues what the SDL event means to the app (nothing for events it does not care about).
    void translate(const SDL_Event& event);
    // The end of a poll round: moves or lifts the wheel's finger (see above).
    void finishRound();
    // Moves the oldest queued event into `out`; false when the queue is empty.
    bool takeNext(SurfaceEvent& out);

    // Window pixels a finger moves for one notch of a mouse wheel.
    static constexpr float kWheelNotchPixels = 48;
    // Window pixels the wheel's finger moves at most in a round: a notch takes four.
    static constexpr float kWheelStepPixels = kWheelNotchPixels / 4;

private:
    struct OpenTouch {
        int id;    // the touch id the app sees
        float x;   // last position, surface pixels
        float y;
    };

    void translateWindowEvent(const SDL_WindowEvent& event);
    void translateKey(const SDL_KeyboardEvent& event);
    void translateMouse(const SDL_Event& event);
    void translateFinger(const SDL_TouchFingerEvent& event);
    void translateWheel(const SDL_MouseWheelEvent& event);
    void resizeWindow(int windowWidth, int windowHeight);
    int lowestFreeTouchId() const;
    void cancelOpenTouches();
    void push(SurfaceEventKind kind, const OpenTouch& touch);
    void push(SurfaceEventKind kind);

    float m_fSurfaceWidth;                   // pixels
    float m_fSurfaceHeight;                  // pixels
    float m_fWindowWidth;                    // window coordinates; follows size changes
    float m_fWindowHeight;                   // window coordinates; follows size changes
    float m_fSurfacePerWindow;               // surface pixels per window coordinate, as opened
    std::optional<OpenTouch> m_wheelTouch;   // the wheel's finger while it is down, empty otherwise
    float m_fWheelX = 0;                     // wheel motion the finger has still to make, surface pixels
    float m_fWheelY = 0;
    bool m_bWheelJustDown = false;                          // the wheel's finger went down in this round
    std::optional<OpenTouch> m_mouseTouch;                  // the left button's touch while it is down, empty otherwise
    std::map<SDL_FingerID, OpenTouch> m_mapFingerTouches;   // fingers down and their touches
    std::deque<SurfaceEvent> m_queEvents;                   // translated, not yet taken
};

}   // namespace desktop
