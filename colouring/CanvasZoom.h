// CanvasZoom: how far the paper is zoomed into and where it sits in its
// window, the room between the tool panel and the top bar.
//
// At home (1x) the paper is where the scene placed it, at the scale that
// fits it on the screen. Two fingers zoom it between 1x and 4x about the
// point between them and pan it: the paper point under that middle when the
// pinch began stays under it. The paper never leaves its window: along an
// axis where it is larger than the window it covers the window (its edges
// clamp at the window's), where it is smaller it stays where home has it.
// A pinch that ends below 1.05x, and `snapHome`, glide back to the whole
// page in 0.25 s (eased out); `reset` goes home at once.
//
// Everything is in the window's space (its parent's for the paper); the
// paper's transform is its scale about its anchor point and its position.
//
//   CanvasZoom zoom;
//   zoom.setHome(scale, position, extent, anchorInPoints, windowSize);
//   zoom.beginPinch(middle, spread);  zoom.movePinch(middle, spread);  zoom.endPinch();
//   if (zoom.step(dt)) { paper->setScale(zoom.scale()); paper->setPosition(zoom.position()); }
#pragma once

#include "engine/base/Geometry.h"

class CanvasZoom {
public:
    static constexpr float kMinZoom = 1;
    static constexpr float kMaxZoom = 4;
    static constexpr float kSnapBelow = 1.05f;     // a pinch ending below this glides home
    static constexpr float kSnapSeconds = 0.25f;   // the glide home

    // The paper at 1x: its scale and position in the window, the rectangle it shows (its own
    // space: its frame and everything on it), its anchor point in points, and the window's size.
    void setHome(float scale, const engine::Point& position, const engine::Rect& extent,
                 const engine::Point& anchorInPoints, const engine::Size& window);

    float zoom() const { return m_fZoom; }
    float scale() const { return m_fHomeScale * m_fZoom; }
    const engine::Point& position() const { return m_ptPosition; }
    bool isHome() const { return m_fZoom == kMinZoom && !m_bGliding; }
    bool isGliding() const { return m_bGliding; }

    // Fingers `spread` apart (window points, > 0) with `middle` between them.
    void beginPinch(const engine::Point& middle, float spread);
    void movePinch(const engine::Point& middle, float spread);
    // The pinch ended: below kSnapBelow the paper glides home.
    void endPinch();
    void snapHome();
    void reset();
    // Advances the glide by `seconds`; true when the paper moved.
    bool step(float seconds);

private:
    // The position nearest `position` at which the paper, at `scale`, stays in its window.
    engine::Point clamped(const engine::Point& position, float scale) const;
    float clampedAxis(float position, float scale, float extentLow, float extentHigh, float anchor, float window,
                      float home) const;

    float m_fHomeScale = 1;       // the paper's scale at 1x
    engine::Point m_ptHome;       // its position at 1x, window points
    engine::Rect m_rectExtent;    // what it shows, its own points
    engine::Point m_ptAnchor;     // its anchor point, its own points
    engine::Size m_sizeWindow;    // window points
    float m_fZoom = kMinZoom;     // 1 to 4
    engine::Point m_ptPosition;   // the paper's position now, window points

    engine::Point m_ptPinchPaperPoint;   // the paper point (its own points) under the pinch's middle
    float m_fPinchSpread = 1;            // the fingers' distance when the pinch began
    float m_fPinchZoom = kMinZoom;       // the zoom when the pinch began

    bool m_bGliding = false;   // gliding home
    float m_fGlideTime = 0;    // seconds into the glide
    float m_fGlideFromZoom = kMinZoom;
    engine::Point m_ptGlideFrom;
};
