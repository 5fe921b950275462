// HostGLView: the GL surface as the host owns it.
//
// On a phone (and in the desktop launcher) the host creates the GL context,
// makes it current on the engine thread and presents each frame itself. The
// engine only needs the surface size, which the host reports, at first and
// whenever it changes (a rotation, a split screen, a resized window), and
// whether the surface keeps its pixels from one frame to the next (then the
// director draws only what changed).
#pragma once

#include "engine/platform/GLContext.h"

namespace engine {

class HostGLView : public GLContext {
public:
    HostGLView(int pixelWidth, int pixelHeight) : m_iWidth(pixelWidth), m_iHeight(pixelHeight) {}

    bool makeCurrent() override { return true; }   // the host keeps its context current
    void swapBuffers() override {}                 // the host presents the frame
    int getPixelWidth() const override { return m_iWidth; }
    int getPixelHeight() const override { return m_iHeight; }
    void setPixelSize(int pixelWidth, int pixelHeight) {
        m_iWidth = pixelWidth;
        m_iHeight = pixelHeight;
    }
    bool keepsPixelsBetweenPresents() const override { return m_bKeepsPixels; }
    void setKeepsPixelsBetweenPresents(bool keeps) { m_bKeepsPixels = keeps; }

private:
    int m_iWidth;                  // pixels
    int m_iHeight;                 // pixels
    bool m_bKeepsPixels = false;   // as the host says; a phone's swap usually does not
};

}   // namespace engine
