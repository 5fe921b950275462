// HeadlessGLContext: an OpenGL ES 2.0 context without a display, for the
// desktop host's headless runs, the tests, the benchmarks, the fuzz targets
// and the gallery programs. A phone's surface comes from its host instead.
//
// Uses EGL's surfaceless Mesa platform (software rendering works without a
// GPU) with a pbuffer of 8-bit RGBA, 24-bit depth and 8-bit stencil, falling
// back to the default EGL display where the surfaceless platform is missing.
// `create` answers null and fills `error` with one line saying what failed.
// The caller owns the context; destroying it releases the display.
//
// `swapBuffers` ends a frame as a double-buffered present would: the frame's
// commands are flushed to the renderer and the call waits for the frame
// before it (an EGL fence; glFinish where fences are missing), so a software
// renderer never queues more than one frame and memory stays flat.
//
// Threading: current on the thread that made it; `makeCurrent` moves it.
//
//   std::string error;
//   auto context = desktop::HeadlessGLContext::create(1080, 1920, &error);
//   engine::Director::shared().setGLContext(context.get());
#pragma once

#include <memory>
#include <string>

#include "engine/platform/GLContext.h"

namespace desktop {

class HeadlessGLContext : public engine::GLContext {
public:
    static std::unique_ptr<HeadlessGLContext> create(int pixelWidth, int pixelHeight, std::string* error);
    ~HeadlessGLContext() override;

    bool makeCurrent() override;
    void swapBuffers() override;
    // Draws from now on into a new pbuffer of that size; the context and all it holds stay.
    bool resizeSurface(int pixelWidth, int pixelHeight, std::string* error);
    int getPixelWidth() const override { return m_iWidth; }
    int getPixelHeight() const override { return m_iHeight; }
    bool keepsPixelsBetweenPresents() const override { return true; }   // a pbuffer has one buffer

private:
    HeadlessGLContext() = default;
    bool init(int pixelWidth, int pixelHeight, std::string* error);
    void loadFenceFunctions();

    void* m_pDisplay = nullptr;       // EGLDisplay
    void* m_pConfig = nullptr;        // EGLConfig of the context and its pbuffers
    void* m_pSurface = nullptr;       // EGLSurface (pbuffer)
    void* m_pContext = nullptr;       // EGLContext
    void* m_pCreateSync = nullptr;    // eglCreateSyncKHR; null without EGL_KHR_fence_sync
    void* m_pWaitSync = nullptr;      // eglClientWaitSyncKHR; null likewise
    void* m_pDestroySync = nullptr;   // eglDestroySyncKHR; null likewise
    void* m_pFrameFence = nullptr;    // EGLSyncKHR of the last presented frame; null before the first
    int m_iWidth = 0;                 // pixels
    int m_iHeight = 0;                // pixels
};

}   // namespace desktop
