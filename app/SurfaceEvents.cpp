#include "app/SurfaceEvents.h"

namespace desktop {

SurfaceEventTranslator::SurfaceEventTranslator(int surfaceWidth, int surfaceHeight, int windowWidth, int windowHeight)
    : m_fSurfaceWidth(static_cast<float>(surfaceWidth)),
      m_fSurfaceHeight(static_cast<float>(surfaceHeight)),
      m_fWindowWidth(static_cast<float>(windowWidth)),
      m_fWindowHeight(static_cast<float>(windowHeight)) {}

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
        default: break;
    }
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
        case SDL_WINDOWEVENT_FOCUS_LOST:
            cancelOpenTouches();
            push(SurfaceEventKind::Pause);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED: push(SurfaceEventKind::Resume); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (event.data1 > 0 && event.data2 > 0) {
                m_fWindowWidth = static_cast<float>(event.data1);
                m_fWindowHeight = static_cast<float>(event.data2);
            }
            break;
        default: break;
    }
}

void SurfaceEventTranslator::translateKey(const SDL_KeyboardEvent& event) {
    if (event.repeat) return;   // a phone reports a held key once
    SDL_Keycode key = event.keysym.sym;
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) push(SurfaceEventKind::Back);
    else if (key == SDLK_MENU) push(SurfaceEventKind::Menu);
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
        if (open != m_mapFingerTouches.end()) return;
        OpenTouch touch{lowestFreeTouchId(), x, y};
        m_mapFingerTouches.emplace(event.fingerId, touch);
        push(SurfaceEventKind::TouchBegin, touch);
        return;
    }
    if (open == m_mapFingerTouches.end()) return;   // went down before the app could see it, or cancelled
    open->second.x = x;
    open->second.y = y;
    if (event.type == SDL_FINGERMOTION) {
        push(SurfaceEventKind::TouchMove, open->second);
    } else {
        push(SurfaceEventKind::TouchEnd, open->second);
        m_mapFingerTouches.erase(open);
    }
}

int SurfaceEventTranslator::lowestFreeTouchId() const {
    for (int id = 0;; ++id) {
        bool taken = m_mouseTouch && m_mouseTouch->id == id;
        for (const auto& [finger, touch] : m_mapFingerTouches) taken = taken || touch.id == id;
        if (!taken) return id;
    }
}

void SurfaceEventTranslator::cancelOpenTouches() {
    if (m_mouseTouch) push(SurfaceEventKind::TouchCancel, *m_mouseTouch);
    for (const auto& [finger, touch] : m_mapFingerTouches) push(SurfaceEventKind::TouchCancel, touch);
    m_mouseTouch.reset();
    m_mapFingerTouches.clear();
}

void SurfaceEventTranslator::push(SurfaceEventKind kind, const OpenTouch& touch) {
    m_queEvents.push_back({kind, touch.id, touch.x, touch.y});
}

void SurfaceEventTranslator::push(SurfaceEventKind kind) { m_queEvents.push_back({kind, 0, 0, 0}); }

}   // namespace desktop
