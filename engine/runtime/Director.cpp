#include "engine/runtime/Director.h"

#include <GLES2/gl2.h>

#include "engine/nodes/Node.h"
#include "engine/platform/GLContext.h"
#include "engine/render/GLState.h"
#include "engine/render/Matrix.h"
#include "engine/render/PixelReadback.h"

namespace engine {

Director& Director::shared() {
    static Director director;
    return director;
}

void Director::setGLContext(GLContext* context) {
    m_pContext = context;
    if (context) setFrameSize(Size(static_cast<float>(context->getPixelWidth()), static_cast<float>(context->getPixelHeight())));
}

void Director::setFrameSize(const Size& pixels) {
    m_frameSize = pixels;
    updateWinSize();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    m_designSize = Size(width, height);
    m_ePolicy = policy;
    updateWinSize();
}

void Director::updateWinSize() {
    if (m_ePolicy == ResolutionPolicy::FixedWidth && m_designSize.width > 0 && m_frameSize.width > 0)
        m_winSize = Size(m_designSize.width, m_designSize.width * m_frameSize.height / m_frameSize.width);
    else
        m_winSize = m_frameSize;
}

float Director::getViewScale() const {
    return m_winSize.width > 0 ? m_frameSize.width / m_winSize.width : 1.0f;
}

void Director::setProjection2D() {
    glViewport(0, 0, static_cast<GLsizei>(m_frameSize.width), static_cast<GLsizei>(m_frameSize.height));
    projectionStack().load(Mat4::orthographic(0, m_winSize.width, 0, m_winSize.height, -1024, 1024));
    modelViewStack().loadIdentity();
}

void Director::setGLDefaultValues() {
    glstate::restoreDefaults();
    glClearColor(0, 0, 0, 1);
}

void Director::drawFrame(Node* root) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (root) {
        modelViewStack().push();
        root->visit();
        modelViewStack().pop();
    }
}

void Director::present() {
    if (m_pContext) m_pContext->swapBuffers();
}

Image* Director::readFramePixels() const {
    if (!m_pContext) return nullptr;
    return readFramebufferPixels(static_cast<int>(m_frameSize.width), static_cast<int>(m_frameSize.height));
}

}  // namespace engine
