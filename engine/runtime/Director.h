// Director: the screen, the scene stack and the main loop.
//
// Screen: the GL surface has a frame size in pixels. Screens are laid out in
// design points; with the fixed-width policy the design width is kept and
// the design height follows the screen's aspect ratio, so one design point
// is frame width / design width pixels both ways. The 2D projection maps
// the window (0, 0)-(win width, win height) onto the whole frame, y up.
//
// Scenes: `runWithScene` starts the first one; `replaceScene`, `pushScene`
// and `popScene` take effect at the start of the next frame's drawing.
// Popping the last scene ends the loop (`isEnded`). A replaced scene gets
// its exit calls and, when `isSendCleanupToScene`, its clean-up (actions
// and schedules stopped); a pushed-over one keeps its state. Transitions
// take over those calls for the scenes they hold.
//
// Main loop: `mainLoop(dt)` is one frame, stepped with the given frame time
// (tests pass exact steps; nothing sleeps): async loads and permission
// answers delivered, the
// scheduler (actions first), the scene switch, drawing, presenting, then
// the autorelease pool drains. While animation is stopped, frames draw
// nothing and time does not pass.
//
// Frames that would be the same are not drawn, and a frame draws only what
// changed: after the scheduler, FrameDamage compares what every node of the
// running scene draws (its transform, size, colour, opacity, quad, texture and
// the texture's pixels, order ...) with the last frame's and answers the box of
// pixels that differ. The frame is drawn and presented when that box is not
// empty, and only inside it (the scissor keeps the rest of the last image) on a
// surface that keeps its pixels between presents (GLContext); it is drawn whole
// while a transition runs, after a change of scene, surface or GL context, and
// on surfaces that do not keep their pixels. A touch draws what its handlers
// change, nothing more.
// Otherwise nothing new is presented and the surface keeps the last image.
// `setRedrawEveryFrame(true)` draws every frame whole (for measuring whole
// frames). A steady frame (nothing loaded, created
// or registered) makes no heap allocation on the engine thread; the
// runtime benchmark reports the count.
//
// Threading: engine thread only. The GL context is not owned.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class ActionManager;
class GLContext;
class Image;
class KeypadDispatcher;
class Node;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class ResolutionPolicy {
    None,         // one design point per pixel: the window is the frame size
    FixedWidth,   // design width kept, height follows the frame's aspect ratio
};

class Director {
public:
    static Director& shared();

    // ---- screen -------------------------------------------------------------
    // Attaches the surface to draw to and sets the frame size from it.
    void setGLContext(GLContext* context);
    GLContext* getGLContext() const { return m_pContext; }
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    // The window in design points.
    const Size& getWinSize() const { return m_winSize; }
    // Pixels per design point.
    float getViewScale() const;
    // Pixels per point of the art (1 here: design scaling happens in the projection).
    float getContentScaleFactor() const { return m_fContentScaleFactor; }
    void setContentScaleFactor(float scale) { m_fContentScaleFactor = scale > 0 ? scale : 1.0f; }
    // The screen's density in dots per inch, as the host or launcher reports it.
    int getDPI() const { return m_iDPI; }
    void setDPI(int dpi) { m_iDPI = dpi > 0 ? dpi : 160; }
    // View pixels (origin top left, y down) to GL design points (origin bottom left, y up), and back.
    Point convertToGL(const Point& viewPoint) const;
    Point convertToUI(const Point& glPoint) const;

    void setProjection2D();
    // Blending on, depth test off, default blend function, clear colour; forgets cached GL state.
    void setGLDefaultValues();

    // ---- scenes ----------------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return m_pRunningScene; }
    size_t getSceneCount() const { return m_vecSceneStack.size(); }
    bool isSendCleanupToScene() const { return m_bSendCleanupToScene; }

    // ---- main loop -------------------------------------------------------------
    void mainLoop(float dt);
    double getAnimationInterval() const { return m_dAnimationInterval; }
    void setAnimationInterval(double seconds) { m_dAnimationInterval = seconds > 0 ? seconds : 1.0 / 60; }
    void stopAnimation() { m_bAnimating = false; }
    void startAnimation() {
        m_bAnimating = true;
        m_bRedrawNeeded = true;
    }
    bool isAnimating() const { return m_bAnimating; }
    // Ends the loop at the next frame: the scenes exit and are released.
    void end() { m_bPurgeNextLoop = true; }
    // The same at once, between frames (the app ends): the scenes exit, clean up and are released.
    void endNow() { purge(); }
    bool isEnded() const { return m_bEnded; }
    unsigned getTotalFrames() const { return m_uTotalFrames; }
    // The next frame is drawn whole, whatever changed.
    void setNeedsRedraw() { m_bRedrawNeeded = true; }
    void setRedrawEveryFrame(bool every) { m_bRedrawEveryFrame = every; }
    // Whether the last frame of the main loop was drawn and presented.
    bool wasLastFrameDrawn() const { return m_bLastFrameDrawn; }

    // Clears the frame and draws `root` once (the main loop draws the running scene this way),
    // only inside `area` when one is given.
    void drawFrame(Node* root, const PixelRect* area = nullptr);
    // The pixels the last frame of the main loop drew: the whole surface, or the part that changed.
    const PixelRect& getLastFrameArea() const { return m_lastFrameArea; }
    // Shows the drawn frame (swaps the surface's buffers).
    void present();
    // The frame as it is now, rows from the top (null without a context).
    Image* readFramePixels() const;

    Scheduler& getScheduler() { return *m_pScheduler; }
    ActionManager& getActionManager() { return *m_pActionManager; }
    TouchDispatcher& getTouchDispatcher() { return *m_pTouchDispatcher; }
    KeypadDispatcher& getKeypadDispatcher() { return *m_pKeypadDispatcher; }

private:
    Director();
    void updateWinSize();
    void setNextScene();
    void purge();
    // Whether the frame differs from the last; sets the area to draw.
    bool frameWouldChange();
    PixelRect surfaceRect() const;

    GLContext* m_pContext = nullptr;   // not owned
    Size m_frameSize;                  // pixels
    Size m_designSize;                 // points, as asked for
    ResolutionPolicy m_ePolicy = ResolutionPolicy::None;
    Size m_winSize;   // points, after the policy
    float m_fContentScaleFactor = 1.0f;
    int m_iDPI = 160;

    std::vector<Scene*> m_vecSceneStack;   // retained; the top is the running or next scene
    Scene* m_pRunningScene = nullptr;      // retained
    Scene* m_pNextScene = nullptr;         // not retained (the stack holds it); switched to next frame
    bool m_bSendCleanupToScene = false;
    bool m_bAnimating = true;
    bool m_bPurgeNextLoop = false;
    bool m_bEnded = false;
    double m_dAnimationInterval = 1.0 / 60;   // seconds per frame
    unsigned m_uTotalFrames = 0;
    bool m_bRedrawNeeded = true;        // draw the next frame whatever its signature
    bool m_bRedrawEveryFrame = false;   // never skip a frame
    bool m_bLastFrameDrawn = false;     // the last main-loop frame was drawn
    PixelRect m_lastFrameArea;          // what the last drawn frame drew

    std::unique_ptr<Scheduler> m_pScheduler;
    std::unique_ptr<ActionManager> m_pActionManager;
    std::unique_ptr<TouchDispatcher> m_pTouchDispatcher;
    std::unique_ptr<KeypadDispatcher> m_pKeypadDispatcher;
};

}   // namespace engine
