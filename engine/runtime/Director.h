// Director: the screen the engine draws to and how design points map onto it.
//
// The GL surface has a frame size in pixels. The app lays out its screens
// in design points; with the fixed-width policy the design width is kept and
// the design height follows the screen's aspect ratio, so one design point
// is frame width / design width pixels in both directions. The 2D
// projection maps the window (0, 0)-(win width, win height) in points onto
// the whole frame, y up.
//
// Threading: engine thread only. The GL context is not owned.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class GLContext;
class Image;
class Node;

enum class ResolutionPolicy {
    None,        // one design point per pixel: the window is the frame size
    FixedWidth,  // design width kept, height follows the frame's aspect ratio
};

class Director {
public:
    static Director& shared();

    // Attaches the surface to draw to and sets the frame size from it.
    void setGLContext(GLContext* context);
    GLContext* getGLContext() const { return m_pContext; }

    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The window in design points.
    const Size& getWinSize() const { return m_winSize; }
    // Pixels per design point.
    float getViewScale() const;

    // Viewport over the whole frame and the orthographic window projection.
    void setProjection2D();
    // Blending on, depth test off, default blend function, clear colour.
    void setGLDefaultValues();

    // Clears the frame and draws `root` (a scene) once.
    void drawFrame(Node* root);
    // Shows the drawn frame (swaps the surface's buffers).
    void present();
    // The frame as it is now, rows from the top (null without a context).
    Image* readFramePixels() const;

private:
    Director() = default;
    void updateWinSize();

    GLContext* m_pContext = nullptr;              // not owned
    Size m_frameSize;                              // pixels
    Size m_designSize;                             // points, as asked for
    ResolutionPolicy m_ePolicy = ResolutionPolicy::None;
    Size m_winSize;                                // points, after the policy
};

}  // namespace engine
