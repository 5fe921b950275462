#include "app/SurfaceEvents.h"

#include <algorithm>
#include <cmath>

namespace desktop {

SurfaceEventTranslator::SurfaceEventTranslator(int surfaceWidth, int surfaceHeight, int windowWidth, int windowHeight)
    : m_fSurfaceWidth(static_cast<float>(surfaceWidth)),
      m_fSurfaceHeight(static_cast<float>(surfaceHeight)),
      m_fWindowWidth(static_cast<float>(windowWidth)),
      m_fWindowHeight(static_cast<float>(windowHeight)),
      m_fSurfacePerWindow(static_cast<float>(surfaceWidth) / static_cast<float>(windowWidth)) {}

void SurfaceEventTranslator::translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: push(SurfaceEventKind::Quit); break;
        case SDL_WINDOWEVENT: translateWindowEvent(event.window); break;
        case SDL_KEYDOWN: translateKey(event.key); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: translateMouse(event); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: translateFinger(event.tfinger); break;
        case SDL_MOUSEWHEEL: translateWheel(event.wheel); break;
        default: break;
    }
}

void SurfaceEventTranslator::finishRound() {
    if (!m_wheelTouch) return;
    if (m_bWheelJustDown) {   // a frame passes between the finger going down and its first move, as in a drag
        m_bWheelJustDown = false;
        return;
    }
    if (m_fWheelX == 0 && m_fWheelY == 0) {
        push(SurfaceEventKind::TouchEnd, *m_wheelTouch);
        m_wheelTouch.reset();
        return;
    }
    // A round moves the finger a step at most, so a notch is a short drag of a few moves.
    float stepX = kWheelStepPixels * m_fSurfaceWidth / m_fWindowWidth;
    float stepY = kWheelStepPixels * m_fSurfaceHeight / m_fWindowHeight;
    float dx = std::clamp(m_fWheelX, -stepX, stepX), dy = std::clamp(m_fWheelY, -stepY, stepY);
    m_wheelTouch->x += dx;
    m_wheelTouch->y += dy;
    m_fWheelX -= dx;
    m_fWheelY -= dy;
    push(SurfaceEventKind::TouchMove, *m_wheelTouch);
}

bool SurfaceEventTranslator::takeNext(SurfaceEvent& out) {
    if (m_queEvents.empty()) return false;
    out = m_queEvents.front();
    m_queEvents.pop_front();
    return true;
}

void SurfaceEventTranslator::translateWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            cancelOpenTouches();
            push(SurfaceEventKind::Pause);
            break;
        case SDL_WINDOWEVENT_RESTORED: push(SurfaceEventKind::Resume); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: resizeWindow(event.data1, event.data2); break;
        default: break;
    }
}

void SurfaceEventTranslator::resizeWindow(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return;
    float surfaceWidth = std::max(1.0f, std::round(static_cast<float>(windowWidth) * m_fSurfacePerWindow));
    float surfaceHeight = std::max(1.0f, std::round(static_cast<float>(windowHeight) * m_fSurfacePerWindow));
    m_fWindowWidth = static_cast<float>(windowWidth);
    m_fWindowHeight = static_cast<float>(windowHeight);
    if (surfaceWidth == m_fSurfaceWidth && surfaceHeight == m_fSurfaceHeight) return;
    cancelOpenTouches();
    m_fSurfaceWidth = surfaceWidth;
    m_fSurfaceHeight = surfaceHeight;
    m_queEvents.push_back({SurfaceEventKind::Resize, 0, surfaceWidth, surfaceHeight});
}

void SurfaceEventTranslator::translateKey(const SDL_KeyboardEvent& event) {
    if (event.repeat) return;   // a phone reports a held key once
    SDL_Keycode key = event.keysym.sym;
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) push(SurfaceEventKind::Back);
    else if (key == SDLK_MENU || key == SDLK_F10) push(SurfaceEventKind::Menu);
    else if (key == SDLK_F11) push(SurfaceEventKind::ToggleFullscreen);
}

void SurfaceEventTranslator::translateMouse(const SDL_Event& event) {
    // Touch screens also make mouse events; the finger events already stand for those touches.
    Uint32 which = event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which;
    if (which == SDL_TOUCH_MOUSEID) return;
    int windowX = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
    int windowY = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
    float x = windowX * m_fSurfaceWidth / m_fWindowWidth;
    float y = windowY * m_fSurfaceHeight / m_fWindowHeight;

    if (event.type == SDL_MOUSEMOTION) {
        if (!m_mouseTouch) return;
        m_mouseTouch->x = x;
        m_mouseTouch->y = y;
        push(SurfaceEventKind::TouchMove, *m_mouseTouch);
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT) return;
    if (event.type == SDL_MOUSEBUTTONDOWN && !m_mouseTouch) {
        if (m_wheelTouch) {   // the wheel's finger lifts before the press's goes down: no pinch by accident
            push(SurfaceEventKind::TouchEnd, *m_wheelTouch);
            m_wheelTouch.reset();
        }
        m_mouseTouch = OpenTouch{lowestFreeTouchId(), x, y};
        push(SurfaceEventKind::TouchBegin, *m_mouseTouch);
    } else if (event.type == SDL_MOUSEBUTTONUP && m_mouseTouch) {
        m_mouseTouch->x = x;
        m_mouseTouch->y = y;
        push(SurfaceEventKind::TouchEnd, *m_mouseTouch);
        m_mouseTouch.reset();
    }
}

void SurfaceEventTranslator::translateFinger(const SDL_TouchFingerEvent& event) {
    // Finger positions come normalised to the window, 0..1 both ways.
    float x = event.x * m_fSurfaceWidth;
    float y = event.y * m_fSurfaceHeight;
    auto open = m_mapFingerTouches.find(event.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        // A second down for a finger already open is dropped, so the finger keeps its id and the
        // app gets one begin.
        if (open != m_mapFingerTouches.end()) return;
        OpenTouch touch{lowestFreeTouchId(), x, y};
        m_mapFingerTouches.emplace(event.fingerId, touch);
        push(SurfaceEventKind::TouchBegin, touch);
        return;
    }
    if (open == m_mapFingerTouches.end()) return;   // went down before the app could see it, or cancelled
    // The stored position follows the finger because cancelOpenTouches reports it as the place of
    // the cancel.
    open->second.x = x;
    open->second.y = y;
    if (event.type == SDL_FINGERMOTION) {
        push(SurfaceEventKind::TouchMove, open->second);
    } else {
        // Queue first, erase second: the touch is copied out of the map entry that the erase
        // destroys.
        push(SurfaceEventKind::TouchEnd, open->second);
        m_mapFingerTouches.erase(open);
    }
}

void SurfaceEventTranslator::translateWheel(const SDL_MouseWheelEvent& event) {
    if (event.which == SDL_TOUCH_MOUSEID || m_mouseTouch) return;   // a press is already a drag
    // Scrolling down (toward the user) shows what is below: the finger pushes the content up.
    // A flipped wheel (natural scrolling) is left flipped: that is the user's own choice.
    float dx = -event.preciseX * kWheelNotchPixels * m_fSurfaceWidth / m_fWindowWidth;
    float dy = event.preciseY * kWheelNotchPixels * m_fSurfaceHeight / m_fWindowHeight;
    if (dx == 0 && dy == 0) return;
    if (!m_wheelTouch) {
        m_wheelTouch = OpenTouch{lowestFreeTouchId(), event.mouseX * m_fSurfaceWidth / m_fWindowWidth,
                                 event.mouseY * m_fSurfaceHeight / m_fWindowHeight};
        push(SurfaceEventKind::TouchBegin, *m_wheelTouch);
        m_bWheelJustDown = true;
    }
    m_fWheelX += dx;
    m_fWheelY += dy;
}

int SurfaceEventTranslator::lowestFreeTouchId() const {
    for (int id = 0;; ++id) {
        bool taken = (m_mouseTouch && m_mouseTouch->id == id) || (m_wheelTouch && m_wheelTouch->id == id);
        for (const auto& [finger, touch] : m_mapFingerTouches) taken = taken || touch.id == id;
        if (!taken) return id;
    }
}

void SurfaceEventTranslator::cancelOpenTouches() {
    if (m_mouseTouch) push(SurfaceEventKind::TouchCancel, *m_mouseTouch);
    if (m_wheelTouch) push(SurfaceEventKind::TouchCancel, *m_wheelTouch);
    for (const auto& [finger, touch] : m_mapFingerTouches) push(SurfaceEventKind::TouchCancel, touch);
    m_mouseTouch.reset();
    m_wheelTouch.reset();
    m_fWheelX = m_fWheelY = 0;
    m_bWheelJustDown = false;
    m_mapFingerTouches.clear();
}

void SurfaceEventTranslator::push(SurfaceEventKind kind, const OpenTouch& touch) {
    m_queEvents.push_back({kind, touch.id, touch.x, touch.y});
}

void SurfaceEventTranslator::push(SurfaceEventKind kind) { m_queEvents.push_back({kind, 0, 0, 0}); }

}   // namespace desktop
