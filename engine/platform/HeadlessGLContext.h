// HeadlessGLContext: an OpenGL ES 2.0 context without a display.
//
// Uses EGL's surfaceless Mesa platform (software rendering works without a
// GPU) with a pbuffer of 8-bit RGBA, 24-bit depth and 8-bit stencil, falling
// back to the default EGL display where the surfaceless platform is missing.
// `create` answers null and fills `error` with one line saying what failed.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/GLContext.h"

namespace engine {

class HeadlessGLContext : public GLContext {
public:
    static std::unique_ptr<HeadlessGLContext> create(int pixelWidth, int pixelHeight, std::string* error);
    ~HeadlessGLContext() override;

    bool makeCurrent() override;
    void swapBuffers() override {}
    int getPixelWidth() const override { return m_iWidth; }
    int getPixelHeight() const override { return m_iHeight; }

private:
    HeadlessGLContext() = default;
    bool init(int pixelWidth, int pixelHeight, std::string* error);

    void* m_pDisplay = nullptr;   // EGLDisplay
    void* m_pSurface = nullptr;   // EGLSurface (pbuffer)
    void* m_pContext = nullptr;   // EGLContext
    int m_iWidth = 0;             // pixels
    int m_iHeight = 0;            // pixels
};

}  // namespace engine
