#include "engine/nodes/RenderTexture.h"

#include <GLES2/gl2ext.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"
#include "engine/render/Matrix.h"
#include "engine/render/PixelReadback.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
bool hasGLExtension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return list && std::strstr(list, name) != nullptr;
}
}  // namespace

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format, bool withDepthStencil) {
    return createWith(&RenderTexture::initWithWidthAndHeight, width, height, format, withDepthStencil);
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat format, bool withDepthStencil) {
    if (!Node::init()) return false;
    Texture2D* texture = Texture2D::createEmpty(width, height);
    if (!texture) {
        ENGINE_LOGE("RenderTexture", "cannot make a render texture of %d x %d", width, height);
        return false;
    }
    m_iWidth = width;
    m_iHeight = height;

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &m_uFramebuffer);
    m_uGeneration = glstate::contextGeneration();
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    if (withDepthStencil) {
        if (!hasGLExtension("GL_OES_packed_depth_stencil")) {
            ENGINE_LOGE("RenderTexture", "this GL has no packed depth-stencil buffers; %d x %d target made without", width, height);
        } else {
            glGenRenderbuffers(1, &m_uDepthStencil);
            glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthStencil);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthStencil);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthStencil);
        }
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        // Start transparent rather than with whatever memory the driver hands out.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENGINE_LOGE("RenderTexture", "framebuffer of %d x %d is incomplete (0x%04x)", width, height, status);
        return false;
    }

    Sprite* sprite = Sprite::createWithTexture(texture);
    if (!sprite) return false;
    assignRetained(m_pSprite, sprite);
    m_pSprite->setFlipY(true);
    m_pSprite->setBlendFunc(BlendFunc::premultiplied());
    m_pSprite->setOpacityModifyRGB(true);
    m_pSprite->setPosition(width / 2.0f, height / 2.0f);
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

RenderTexture::~RenderTexture() {
    // Buffers of a context that is gone are not deleted: their numbers may name new ones now.
    bool current = m_uGeneration == glstate::contextGeneration();
    if (m_uFramebuffer && current) glDeleteFramebuffers(1, &m_uFramebuffer);
    if (m_uDepthStencil && current) glDeleteRenderbuffers(1, &m_uDepthStencil);
    releaseAndClear(m_pSprite);
}

Texture2D* RenderTexture::getTexture() const { return m_pSprite ? m_pSprite->getTexture() : nullptr; }

void RenderTexture::begin() {
    if (m_bDrawing) {
        ENGINE_LOGE("RenderTexture", "begin called twice on a %d x %d target without end", m_iWidth, m_iHeight);
        return;
    }
    m_bDrawing = true;
    flushDraws();   // what waits was meant for the target bound before
    stats::countRenderTexturePass();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_iSavedFramebuffer);
    m_savedViewport = glstate::viewport();
    projectionStack().push();
    projectionStack().load(Mat4::orthographic(0, static_cast<float>(m_iWidth), 0, static_cast<float>(m_iHeight), -1024, 1024));
    modelViewStack().push();
    modelViewStack().loadIdentity();
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    glstate::beginTargetScissor();   // the outer target's scissors do not reach this one
    glstate::setViewport({0, 0, m_iWidth, m_iHeight});
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) { beginWithClear(r, g, b, a, 1.0f, 0); }

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    begin();
    if (!m_bDrawing) return;
    clearBuffers(r, g, b, a, m_uDepthStencil ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0, depth, stencil);
}

void RenderTexture::clearBuffers(float r, float g, float b, float a, GLbitfield extraBits, float depth, int stencil) {
    flushDraws();
    GLfloat savedColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, savedColour);
    glClearColor(r, g, b, a);
    if (extraBits & GL_DEPTH_BUFFER_BIT) glClearDepthf(depth);
    // The stencil clear value belongs to the outer code as the clear colour does
    // (the frame's clear of the screen's stencil uses it), so it comes back too.
    GLint savedStencil = glstate::stencilState().clearValue;
    if (extraBits & GL_STENCIL_BUFFER_BIT) glstate::clearStencilValue(stencil);
    glClear(GL_COLOR_BUFFER_BIT | extraBits);
    glstate::clearStencilValue(savedStencil);
    glClearColor(savedColour[0], savedColour[1], savedColour[2], savedColour[3]);
}

void RenderTexture::end() {
    if (!m_bDrawing) return;
    m_bDrawing = false;
    flushDraws();   // the pass's own draws go into this texture
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_iSavedFramebuffer));
    glstate::endTargetScissor();
    glstate::setViewport(m_savedViewport);
    modelViewStack().pop();
    projectionStack().pop();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

Image* RenderTexture::createImage() {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    flushDraws();
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    Image* image = readFramebufferPixels(m_iWidth, m_iHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return image;
}

bool RenderTexture::saveToFile(const std::string& path, bool withAlpha) {
    Image* image = createImage();
    return image && image->saveToFile(path, withAlpha);
}

void RenderTexture::draw() {
    if (m_pSprite) m_pSprite->visit();
}

void RenderTexture::onEnter() {
    Node::onEnter();
    if (m_pSprite) m_pSprite->onEnter();
}

void RenderTexture::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (m_pSprite) m_pSprite->onEnterTransitionDidFinish();
}

void RenderTexture::onExitTransitionDidStart() {
    if (m_pSprite) m_pSprite->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void RenderTexture::onExit() {
    if (m_pSprite) m_pSprite->onExit();
    Node::onExit();
}

void RenderTexture::cleanup() {
    if (m_pSprite) m_pSprite->cleanup();
    Node::cleanup();
}

}  // namespace engine
