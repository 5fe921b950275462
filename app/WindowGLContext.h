// WindowGLContext: the desktop window the app draws in, with an OpenGL ES 2.0 context.
//
// An SDL window shows a phone-sized surface scaled. Given no scale, the
// window opens at the largest size of the surface's shape that fits the
// usable area of the screen it is on, frame included, at most the surface's
// own size (`fitWindow`); given one, at the surface size times the scale.
// The window manager and the user may resize it and make it fullscreen (F11):
// the surface follows, keeping its pixels per window pixel, and `pollEvent`
// answers a Resize event once the frame has the new size, so that the host
// tells the app. The window's title and class (the name a task bar shows)
// are the app's name. The app draws into an
// off-screen frame of the surface's full size (a framebuffer object with
// depth 24 and stencil 8), so screenshots and touches are in surface pixels
// whatever the window's scale. `swapBuffers` draws that frame scaled into the
// window, shows it and binds the frame again: between frames the frame is the
// bound framebuffer, so reading pixels reads the surface. `recreateContext`
// drops the GL context and makes a new one, as when a phone loses its GL
// context; everything GL held is gone and the app must reload it.
//
// `create` answers null and fills `error` with one line saying what failed
// (no display, no ES 2.0 context, no complete framebuffer).
//
// Threading: the thread that made it; SDL's video subsystem lives as long as the window.
//
//   std::string error;
//   auto window = WindowGLContext::create(1080, 1920, WindowGLContext::kFitToScreen, &error);
//   Director::shared().mainLoop(dt);   // draws into the frame
//   window->swapBuffers();             // shows it
#pragma once

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/SurfaceEvents.h"
#include "engine/platform/GLContext.h"

namespace engine {
class GLProgram;
}

namespace desktop {

class WindowGLContext : public engine::GLContext {
public:
    // The window scale that asks for the largest window the screen has room for.
    static constexpr float kFitToScreen = 0;
    // The app's name: the window's title, and its class for the window manager and task bars.
    static constexpr const char* kAppName = "Colouring Book";
    static constexpr const char* kWindowClass = "colouring-book";

    static std::unique_ptr<WindowGLContext> create(int surfaceWidth, int surfaceHeight, float windowScale,
                                                   std::string* error);
    ~WindowGLContext() override;

    bool makeCurrent() override;
    // Shows the frame in the window (scaled to it) and binds the frame again.
    void swapBuffers() override;
    int getPixelWidth() const override { return m_iWidth; }
    int getPixelHeight() const override { return m_iHeight; }
    bool keepsPixelsBetweenPresents() const override { return true; }   // the frame is a texture, copied out

    // Replaces the GL context with a new one (the old one's textures, programs and buffers are gone).
    bool recreateContext(std::string* error);
    // The next window event the app cares about, translated; false when there is none now.
    // Each false ends a poll round (SurfaceEventTranslator::finishRound).
    bool pollEvent(SurfaceEvent& out);
    // The window's icon, from straight ARGB pixels (0xAARRGGBB), rows from the top.
    void setIcon(const uint32_t* argb, int width, int height);
    // The window's title (UTF-8).
    void setTitle(const std::string& title);

private:
    WindowGLContext(int surfaceWidth, int surfaceHeight, int windowWidth, int windowHeight);
    bool init(int windowWidth, int windowHeight, bool fit, std::string* error);
    void fitToScreen();
    bool createContext(std::string* error);
    bool createFrame(std::string* error);
    void destroyFrame();
    bool resizeFrame(int surfaceWidth, int surfaceHeight);
    void toggleFullscreen();
    void destroyContext();

    int m_iWidth;                                     // surface pixels
    int m_iHeight;                                    // surface pixels
    bool m_bVideoStarted = false;                     // SDL's video subsystem was started here
    SDL_Window* m_pWindow = nullptr;                  // owned
    SDL_GLContext m_pContext = nullptr;               // owned; null between contexts
    GLuint m_uFrameTexture = 0;                       // the frame's colour, RGBA8, surface size; 0 without
    GLuint m_uFrameDepthStencil = 0;                  // renderbuffer, depth 24 + stencil 8; 0 without
    GLuint m_uFramebuffer = 0;                        // the frame the app draws into; 0 without
    engine::GLProgram* m_pPresentProgram = nullptr;   // retained; copies the frame into the window
    SurfaceEventTranslator m_events;
    bool m_bRoundFinished = false;   // the translator was told the round ended; the next poll starts a new one
};

}   // namespace desktop
