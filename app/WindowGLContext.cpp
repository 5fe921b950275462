#include "app/WindowGLContext.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/WindowFit.h"
#include "engine/base/Ref.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"

using namespace engine;

namespace desktop {

namespace {

// The smallest window the user may shrink it to: the buttons stay big enough to press.
constexpr int kMinimumWindowSide = 160;
// How long a shown window waits for the window manager to say how large its frame is: 0.3 s.
constexpr int kFrameWaitTries = 15;
constexpr Uint32 kFrameWaitMillis = 20;

// Copies the frame into the window; the window stays opaque whatever alpha the frame holds.
constexpr const char* kPresentVertexShader = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
    gl_Position = a_position;
    v_texCoord = a_texCoord;
}
)";

constexpr const char* kPresentFragmentShader = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = vec4(texture2D(u_texture, v_texCoord).rgb, 1.0);
}
)";

std::string sdlFailure(const std::string& step) { return step + " failed: " + SDL_GetError(); }

// Needs a current context: without one glGetString answers null, which counts as not having the
// extension.
bool hasExtension(const char* name) {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, name);
}

}   // namespace

std::unique_ptr<WindowGLContext> WindowGLContext::create(int surfaceWidth, int surfaceHeight, float windowScale,
                                                         std::string* error) {
    std::string why;
    bool fit = windowScale == kFitToScreen;
    if (surfaceWidth <= 0 || surfaceHeight <= 0 || !(fit || windowScale > 0)) {
        why = "the surface size and the window scale must be positive, got " + std::to_string(surfaceWidth) + " x " +
              std::to_string(surfaceHeight) + " at scale " + std::to_string(windowScale);
    } else {
        // A fitted window is measured once it is open; until then it is the surface's size.
        float scale = fit ? 1.0f : windowScale;
        int windowWidth = std::max(1, static_cast<int>(std::lround(surfaceWidth * scale)));
        int windowHeight = std::max(1, static_cast<int>(std::lround(surfaceHeight * scale)));
        std::unique_ptr<WindowGLContext> window(
            new WindowGLContext(surfaceWidth, surfaceHeight, windowWidth, windowHeight));
        if (window->init(windowWidth, windowHeight, fit, &why)) return window;
    }
    if (error) *error = "desktop window: " + why;
    return nullptr;
}

WindowGLContext::WindowGLContext(int surfaceWidth, int surfaceHeight, int windowWidth, int windowHeight)
    : m_iWidth(surfaceWidth),
      m_iHeight(surfaceHeight),
      m_events(surfaceWidth, surfaceHeight, windowWidth, windowHeight) {}

bool WindowGLContext::init(int windowWidth, int windowHeight, bool fit, std::string* error) {
    // The same EGL and GLES libraries as the headless surface, on X11 as on Wayland.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Task bars name the window by its class; without these it would be the program's, "java".
    SDL_SetHint(SDL_HINT_APP_NAME, kAppName);
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = sdlFailure("starting SDL's video (is there a display?)");
        return false;
    }
    m_bVideoStarted = true;
    // Without a display SDL falls back to drivers that show nothing; that is no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        *error = std::string("there is no display to open a window on (SDL's video driver is \"") +
                 (driver ? driver : "none") + "\")";
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // Hidden until it has its size, so the window manager places it once, whole.
    m_pWindow = SDL_CreateWindow(kAppName, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth, windowHeight,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!m_pWindow) {
        *error =
            sdlFailure("opening a " + std::to_string(windowWidth) + " x " + std::to_string(windowHeight) + " window");
        return false;
    }
    SDL_SetWindowMinimumSize(m_pWindow, kMinimumWindowSide, kMinimumWindowSide);
    // Fitted before it shows (the frame not known yet) and again once the window manager framed it.
    if (fit) fitToScreen();
    SDL_ShowWindow(m_pWindow);
    if (fit) fitToScreen();
    return createContext(error);
}

void WindowGLContext::fitToScreen() {
    int display = std::max(0, SDL_GetWindowDisplayIndex(m_pWindow));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;   // no screen size known: the surface's size
    // The frame the window manager adds is known once it framed the window, a moment after
    // the window shows; without a window manager there is none, and the wait ends empty.
    int top = 0, left = 0, bottom = 0, right = 0;
    for (int tries = 0; tries < kFrameWaitTries; ++tries) {
        SDL_PumpEvents();
        SDL_GetWindowBordersSize(m_pWindow, &top, &left, &bottom, &right);
        if (top + left + bottom + right > 0 || !(SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_SHOWN)) break;
        SDL_Delay(kFrameWaitMillis);
    }
    WindowSize size = fitWindow(m_iWidth, m_iHeight, {usable.w, usable.h}, {left + right, top + bottom});
    SDL_SetWindowSize(m_pWindow, size.width, size.height);
    SDL_SetWindowPosition(m_pWindow, usable.x + left + (usable.w - left - right - size.width) / 2,
                          usable.y + top + (usable.h - top - bottom - size.height) / 2);
    m_events = SurfaceEventTranslator(m_iWidth, m_iHeight, size.width, size.height);
}

void WindowGLContext::setTitle(const std::string& title) { SDL_SetWindowTitle(m_pWindow, title.c_str()); }

void WindowGLContext::setIcon(const uint32_t* argb, int width, int height) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(m_pWindow, icon);   // SDL copies the pixels
    SDL_FreeSurface(icon);
}

void WindowGLContext::toggleFullscreen() {
    bool fullscreen = (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(m_pWindow, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

WindowGLContext::~WindowGLContext() {
    // Takes things down in reverse order: the context needs its window, and the window needs SDL's
    // video.
    destroyContext();
    if (m_pWindow) SDL_DestroyWindow(m_pWindow);
    if (m_bVideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowGLContext::makeCurrent() { return m_pContext && SDL_GL_MakeCurrent(m_pWindow, m_pContext) == 0; }

bool WindowGLContext::createContext(std::string* error) {
    m_pContext = SDL_GL_CreateContext(m_pWindow);
    if (!m_pContext) {
        *error = sdlFailure("creating an OpenGL ES 2.0 context");
        return false;
    }
    // The GL calls from here on act on the current context, so this must come before them.
    if (!makeCurrent()) {
        *error = sdlFailure("making the window's GL context current");
        return false;
    }
    SDL_GL_SetSwapInterval(0);   // the host paces the frames itself
    // A new context: nothing the engine's state cache remembers is true of it.
    glstate::invalidate();
    if (!createFrame(error)) return false;
    // A program belongs to the context it was built in, so each new context builds its own;
    // destroyContext releases it.
    assignRetained(m_pPresentProgram,
                   GLProgram::create("DesktopWindowPresent", kPresentVertexShader, kPresentFragmentShader));
    if (!m_pPresentProgram) {
        *error = "the shader that shows the frame in the window did not build";
        return false;
    }
    return true;
}

bool WindowGLContext::createFrame(std::string* error) {
    if (!hasExtension("GL_OES_packed_depth_stencil")) {
        *error = "the GL driver lacks GL_OES_packed_depth_stencil, needed for the frame's depth 24 + stencil 8";
        return false;
    }
    glGenTextures(1, &m_uFrameTexture);
    glBindTexture(GL_TEXTURE_2D, m_uFrameTexture);
    // The null pointer reserves storage without filling it; the clear at the end gives it its
    // first content.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_iWidth, m_iHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, so the filter must not ask for mipmaps, and ES 2.0 samples
    // sizes that are not powers of two only with edge clamping. Linear filtering smooths the frame
    // when the window is of another size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenRenderbuffers(1, &m_uFrameDepthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, m_uFrameDepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, m_iWidth, m_iHeight);

    glGenFramebuffers(1, &m_uFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_uFrameTexture, 0);
    // One renderbuffer holds both depth and stencil. ES 2.0 has no combined attachment point, so
    // it is attached twice.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uFrameDepthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uFrameDepthStencil);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        *error = "the " + std::to_string(m_iWidth) + " x " + std::to_string(m_iHeight) +
                 " frame is not a complete framebuffer (status " + std::to_string(status) + ")";
        return false;
    }
    // Until the app draws, the window shows black rather than whatever the memory held.
    glViewport(0, 0, m_iWidth, m_iHeight);
    // The new framebuffer is still bound, so this clears the frame, and it stays bound on return
    // for the app to draw in.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void WindowGLContext::destroyContext() {
    if (!m_pContext) return;
    // Delete what the context holds while it is current, so no name of a later context is hit.
    makeCurrent();
    releaseAndClear(m_pPresentProgram);
    destroyFrame();
    SDL_GL_MakeCurrent(m_pWindow, nullptr);
    SDL_GL_DeleteContext(m_pContext);
    m_pContext = nullptr;
}

void WindowGLContext::destroyFrame() {
    if (m_uFramebuffer) glDeleteFramebuffers(1, &m_uFramebuffer);
    if (m_uFrameDepthStencil) glDeleteRenderbuffers(1, &m_uFrameDepthStencil);
    if (m_uFrameTexture) glstate::deleteTexture(m_uFrameTexture);
    m_uFramebuffer = m_uFrameDepthStencil = m_uFrameTexture = 0;
}

// The same context draws into a frame of the new size; what the app made in GL stays.
bool WindowGLContext::resizeFrame(int surfaceWidth, int surfaceHeight) {
    destroyFrame();
    m_iWidth = surfaceWidth;
    m_iHeight = surfaceHeight;
    std::string error;
    if (createFrame(&error)) return true;
    SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "desktop window: %s", error.c_str());
    return false;
}

// The window and the events already queued stay; the frame's content is lost and starts black
// again.
bool WindowGLContext::recreateContext(std::string* error) {
    destroyContext();
    std::string why;
    if (createContext(&why)) return true;
    if (error) *error = "desktop window: " + why;
    return false;
}

void WindowGLContext::swapBuffers() {
    if (!m_pContext) return;
    // The app's viewport and blending are its own; put them back after the copy.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    bool blending = glIsEnabled(GL_BLEND);
    int drawableWidth = 0, drawableHeight = 0;
    // Asked for on every frame, so the copy fills the window after a change of size.
    SDL_GL_GetDrawableSize(m_pWindow, &drawableWidth, &drawableHeight);

    // Framebuffer 0 is the window itself; until the rebinding below, drawing goes there.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glDisable(GL_BLEND);
    m_pPresentProgram->use();
    glstate::bindTexture2D(m_uFrameTexture);
    glstate::enableVertexAttribs(1u << kVertexAttribPosition | 1u << kVertexAttribTexCoords);
    // A strip of bottom left, bottom right, top left and top right covers the whole viewport in
    // two triangles.
    static const GLfloat kCorners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    static const GLfloat kTexCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};   // both the frame and the window are bottom-up
    // With a buffer bound, GL would read the two array pointers below as offsets into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
    glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    SDL_GL_SwapWindow(m_pWindow);

    // The swap touches only the window's buffers, so the frame still holds its picture for a
    // screenshot.
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (blending) glEnable(GL_BLEND);
}

bool WindowGLContext::pollEvent(SurfaceEvent& out) {
    SDL_Event event;
    for (;;) {
        while (!m_events.takeNext(out)) {
            if (SDL_PollEvent(&event)) {
                m_events.translate(event);
                continue;
            }
            if (m_bRoundFinished) {
                m_bRoundFinished = false;
                return false;
            }
            m_events.finishRound();
            m_bRoundFinished = true;
        }
        if (out.kind == SurfaceEventKind::ToggleFullscreen) {
            toggleFullscreen();
            continue;
        }
        if (out.kind == SurfaceEventKind::Resize && !resizeFrame(static_cast<int>(out.x), static_cast<int>(out.y)))
            continue;   // the frame keeps no size then; the host is told nothing it could draw on
        return true;
    }
}

}   // namespace desktop
