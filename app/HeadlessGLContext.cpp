#include "app/HeadlessGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

namespace desktop {

namespace {

// The surfaceless platform renders with no window system at all; older Mesa
// builds or other drivers may lack it, so fall back to the default display.
EGLDisplay openDisplay() {
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
        }
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    return EGL_NO_DISPLAY;
}

std::string eglErrorText(const char* step) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s failed (EGL error 0x%04x)", step, eglGetError());
    return buffer;
}

}   // namespace

std::unique_ptr<HeadlessGLContext> HeadlessGLContext::create(int pixelWidth, int pixelHeight, std::string* error) {
    std::unique_ptr<HeadlessGLContext> context(new HeadlessGLContext());
    std::string why;
    if (!context->init(pixelWidth, pixelHeight, &why)) {
        if (error) *error = "headless GL context: " + why;
        return nullptr;
    }
    return context;
}

bool HeadlessGLContext::init(int pixelWidth, int pixelHeight, std::string* error) {
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        *error =
            "surface size must be positive, got " + std::to_string(pixelWidth) + " x " + std::to_string(pixelHeight);
        return false;
    }
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY) {
        *error = eglErrorText("opening an EGL display (is Mesa's libegl-mesa0 installed?)");
        return false;
    }
    m_pDisplay = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        *error = eglErrorText("binding the OpenGL ES API");
        return false;
    }

    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_STENCIL_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
        *error = eglErrorText("finding an RGBA8 config with depth 24 and stencil 8");
        return false;
    }
    m_pConfig = config;

    const EGLint surfaceAttributes[] = {EGL_WIDTH, pixelWidth, EGL_HEIGHT, pixelHeight, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        *error = eglErrorText("creating the pbuffer surface");
        return false;
    }
    m_pSurface = surface;

    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        *error = eglErrorText("creating an OpenGL ES 2.0 context");
        return false;
    }
    m_pContext = context;
    m_iWidth = pixelWidth;
    m_iHeight = pixelHeight;
    loadFenceFunctions();
    if (!makeCurrent()) {
        *error = eglErrorText("making the context current");
        return false;
    }
    return true;
}

void HeadlessGLContext::loadFenceFunctions() {
    const char* extensions = eglQueryString(static_cast<EGLDisplay>(m_pDisplay), EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_KHR_fence_sync")) return;
    m_pCreateSync = reinterpret_cast<void*>(eglGetProcAddress("eglCreateSyncKHR"));
    m_pWaitSync = reinterpret_cast<void*>(eglGetProcAddress("eglClientWaitSyncKHR"));
    m_pDestroySync = reinterpret_cast<void*>(eglGetProcAddress("eglDestroySyncKHR"));
    if (!m_pCreateSync || !m_pWaitSync || !m_pDestroySync) m_pCreateSync = m_pWaitSync = m_pDestroySync = nullptr;
}

HeadlessGLContext::~HeadlessGLContext() {
    if (!m_pDisplay) return;
    if (m_pFrameFence)
        reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(m_pDestroySync)(static_cast<EGLDisplay>(m_pDisplay), m_pFrameFence);
    eglMakeCurrent(m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_pContext) eglDestroyContext(m_pDisplay, m_pContext);
    if (m_pSurface) eglDestroySurface(m_pDisplay, m_pSurface);
    eglTerminate(m_pDisplay);
}

void HeadlessGLContext::swapBuffers() {
    // A pbuffer has no present (eglSwapBuffers does nothing on it), so the frame ends
    // the way a double-buffered present does: its commands go to the renderer, and the
    // engine waits only for the frame before it. Without this, a CPU renderer queues
    // frame after frame and memory grows without limit.
    glFlush();
    auto display = static_cast<EGLDisplay>(m_pDisplay);
    if (!m_pCreateSync) {
        glFinish();
        return;
    }
    auto createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(m_pCreateSync);
    auto waitSync = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(m_pWaitSync);
    auto destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(m_pDestroySync);
    if (m_pFrameFence) {
        waitSync(display, m_pFrameFence, 0, EGL_FOREVER_KHR);
        destroySync(display, m_pFrameFence);
    }
    EGLSyncKHR fence = createSync(display, EGL_SYNC_FENCE_KHR, nullptr);
    m_pFrameFence = fence == EGL_NO_SYNC_KHR ? nullptr : fence;
    if (!m_pFrameFence) glFinish();
}

bool HeadlessGLContext::resizeSurface(int pixelWidth, int pixelHeight, std::string* error) {
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        *error = "headless GL context: surface size must be positive, got " + std::to_string(pixelWidth) + " x " +
                 std::to_string(pixelHeight);
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, pixelWidth, EGL_HEIGHT, pixelHeight, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(m_pDisplay, m_pConfig, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        *error = "headless GL context: " + eglErrorText("creating the resized pbuffer surface");
        return false;
    }
    glFinish();   // the old pbuffer's frame is done before it goes
    eglMakeCurrent(m_pDisplay, surface, surface, m_pContext);
    eglDestroySurface(m_pDisplay, m_pSurface);
    m_pSurface = surface;
    m_iWidth = pixelWidth;
    m_iHeight = pixelHeight;
    return true;
}

bool HeadlessGLContext::makeCurrent() {
    return eglMakeCurrent(m_pDisplay, m_pSurface, m_pSurface, m_pContext) == EGL_TRUE;
}

}   // namespace desktop
