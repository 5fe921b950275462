// GLContext: the OpenGL ES 2.0 context and surface the engine draws into.
//
// The phone host's surface (HostGLView) implements it, and on the desktop
// side (app/) the headless EGL context and the window. The engine only needs
// to make the context current, present a frame and know the surface size in
// pixels.
#pragma once

namespace engine {

class GLContext {
public:
    virtual ~GLContext() = default;

    virtual bool makeCurrent() = 0;
    // Presents the finished frame; an off-screen surface ends it the same way (flushed,
    // at most one frame in flight), so frames never pile up.
    virtual void swapBuffers() = 0;
    virtual int getPixelWidth() const = 0;
    virtual int getPixelHeight() const = 0;
    // Whether the surface still holds the last presented frame when the next begins
    // (an off-screen surface, a frame drawn into a texture and copied out, a swap that
    // preserves the buffer): then the director draws only what changed.
    virtual bool keepsPixelsBetweenPresents() const { return false; }
};

}   // namespace engine
