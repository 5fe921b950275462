#include "app/WindowGLContext.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Ref.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"

using namespace engine;

namespace desktop {

namespace {

constexpr const char* kWindowTitle = "Colouring Book";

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

bool hasExtension(const char* name) {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, name);
}

}   // namespace

std::unique_ptr<WindowGLContext> WindowGLContext::create(int surfaceWidth, int surfaceHeight, float windowScale,
                                                         std::string* error) {
    std::string why;
    if (surfaceWidth <= 0 || surfaceHeight <= 0 || !(windowScale > 0)) {
        why = "the surface size and the window scale must be positive, got " + std::to_string(surfaceWidth) + " x " +
              std::to_string(surfaceHeight) + " at scale " + std::to_string(windowScale);
    } else {
        int windowWidth = std::max(1, static_cast<int>(std::lround(surfaceWidth * windowScale)));
        int windowHeight = std::max(1, static_cast<int>(std::lround(surfaceHeight * windowScale)));
        std::unique_ptr<WindowGLContext> window(
            new WindowGLContext(surfaceWidth, surfaceHeight, windowWidth, windowHeight));
        if (window->init(windowWidth, windowHeight, &why)) return window;
    }
    if (error) *error = "desktop window: " + why;
    return nullptr;
}

WindowGLContext::WindowGLContext(int surfaceWidth, int surfaceHeight, int windowWidth, int windowHeight)
    : m_iWidth(surfaceWidth),
      m_iHeight(surfaceHeight),
      m_events(surfaceWidth, surfaceHeight, windowWidth, windowHeight) {}

bool WindowGLContext::init(int windowWidth, int windowHeight, std::string* error) {
    // The same EGL and GLES libraries as the headless surface, on X11 as on Wayland.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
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

    m_pWindow = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                                 windowHeight, SDL_WINDOW_OPENGL);
    if (!m_pWindow) {
        *error =
            sdlFailure("opening a " + std::to_string(windowWidth) + " x " + std::to_string(windowHeight) + " window");
        return false;
    }
    return createContext(error);
}

WindowGLContext::~WindowGLContext() {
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
    if (!makeCurrent()) {
        *error = sdlFailure("making the window's GL context current");
        return false;
    }
    SDL_GL_SetSwapInterval(0);   // the host paces the frames itself
    // A new context: nothing the engine's state cache remembers is true of it.
    glstate::invalidate();
    if (!createFrame(error)) return false;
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
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_iWidth, m_iHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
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
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void WindowGLContext::destroyContext() {
    if (!m_pContext) return;
    // Delete what the context holds while it is current, so no name of a later context is hit.
    makeCurrent();
    releaseAndClear(m_pPresentProgram);
    if (m_uFramebuffer) glDeleteFramebuffers(1, &m_uFramebuffer);
    if (m_uFrameDepthStencil) glDeleteRenderbuffers(1, &m_uFrameDepthStencil);
    if (m_uFrameTexture) glstate::deleteTexture(m_uFrameTexture);
    m_uFramebuffer = m_uFrameDepthStencil = m_uFrameTexture = 0;
    SDL_GL_MakeCurrent(m_pWindow, nullptr);
    SDL_GL_DeleteContext(m_pContext);
    m_pContext = nullptr;
}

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
    SDL_GL_GetDrawableSize(m_pWindow, &drawableWidth, &drawableHeight);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glDisable(GL_BLEND);
    m_pPresentProgram->use();
    glstate::bindTexture2D(m_uFrameTexture);
    glstate::enableVertexAttribs(1u << kVertexAttribPosition | 1u << kVertexAttribTexCoords);
    static const GLfloat kCorners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    static const GLfloat kTexCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};   // both the frame and the window are bottom-up
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
    glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    SDL_GL_SwapWindow(m_pWindow);

    glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (blending) glEnable(GL_BLEND);
}

bool WindowGLContext::pollEvent(SurfaceEvent& out) {
    SDL_Event event;
    while (!m_events.takeNext(out)) {
        if (!SDL_PollEvent(&event)) return false;
        m_events.translate(event);
    }
    return true;
}

}   // namespace desktop
