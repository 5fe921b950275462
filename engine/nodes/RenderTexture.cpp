#include "engine/nodes/RenderTexture.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/Signature.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"
#include "engine/render/Matrix.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"

namespace engine {

namespace {
// glGetString gives null when no context is current, which counts as not having the extension. The
// match is by substring, so a name that begins a longer extension's name is found there too.
bool hasGLExtension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return list && std::strstr(list, name) != nullptr;
}

int pixelsFor(int points, float pixelsPerPoint) {
    return std::max(1, static_cast<int>(std::lround(points * pixelsPerPoint)));
}
}   // namespace

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format, bool withDepthStencil,
                                     float pixelsPerPoint) {
    return createWith(&RenderTexture::initWithWidthAndHeight, width, height, format, withDepthStencil, pixelsPerPoint);
}

// The view scale is read once, here; a later change of scale does not resize the target.
RenderTexture* RenderTexture::createAtScreenDensity(int width, int height, PixelFormat format, bool withDepthStencil) {
    return create(width, height, format, withDepthStencil, Director::shared().getViewScale());
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat, bool withDepthStencil,
                                           float pixelsPerPoint) {
    if (!Node::init()) return false;
    if (width <= 0 || height <= 0 || !(pixelsPerPoint > 0)) {
        ENGINE_LOGE("RenderTexture", "cannot make a render texture of %d x %d points at %g pixels a point", width,
                    height, pixelsPerPoint);
        return false;
    }
    m_fPixelsPerPoint = pixelsPerPoint;
    m_iPixelsWide = pixelsFor(width, pixelsPerPoint);
    m_iPixelsHigh = pixelsFor(height, pixelsPerPoint);
    m_bWantsDepthStencil = withDepthStencil;
    Texture2D* texture = Texture2D::createEmpty(m_iPixelsWide, m_iPixelsHigh, pixelsPerPoint);
    if (!texture) {
        ENGINE_LOGE("RenderTexture", "cannot make a render texture of %d x %d", width, height);
        return false;
    }
    Sprite* sprite = Sprite::createWithTexture(texture);
    if (!sprite) return false;
    assignRetained(m_pSprite, sprite);
    if (!makeFramebuffer(true)) return false;
    m_pSprite->setFlipY(true);
    m_pSprite->setBlendFunc(BlendFunc::premultiplied());
    m_pSprite->setOpacityModifyRGB(true);
    m_pSprite->setPosition(width / 2.0f, height / 2.0f);
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool RenderTexture::makeFramebuffer(bool startTransparent) {
    flushDraws();   // what waits belongs to the target bound now, not to this one
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &m_uFramebuffer);
    m_uGeneration = glstate::contextGeneration();
    m_uDepthStencil = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, getTexture()->getName(), 0);
    if (m_bWantsDepthStencil) {
        if (!hasGLExtension("GL_OES_packed_depth_stencil")) {
            ENGINE_LOGE("RenderTexture", "this GL has no packed depth-stencil buffers; %d x %d target made without",
                        m_iPixelsWide, m_iPixelsHigh);
        } else {
            glGenRenderbuffers(1, &m_uDepthStencil);
            glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthStencil);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, m_iPixelsWide, m_iPixelsHigh);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthStencil);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthStencil);
        }
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE && startTransparent) {
        // Start transparent rather than with whatever memory the driver hands out,
        // all of it: a scissor of the target being drawn must not limit this clear.
        glstate::beginTargetScissor();
        GLfloat savedColour[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, savedColour);
        glClearColor(0, 0, 0, 0);
        // The stencil starts clear too: stencil users leave their bit clear where they set it.
        GLbitfield bits = m_uDepthStencil ? GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT;
        GLint savedStencil = glstate::stencilState().clearValue;
        GLuint savedWriteMask = glstate::stencilState().writeMask;
        glstate::clearStencilValue(0);
        glstate::stencilMask(~0u);
        glClear(bits);
        glstate::stencilMask(savedWriteMask);
        glstate::clearStencilValue(savedStencil);
        glClearColor(savedColour[0], savedColour[1], savedColour[2], savedColour[3]);
        glstate::endTargetScissor();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENGINE_LOGE("RenderTexture", "framebuffer of %d x %d is incomplete (0x%04x)", m_iPixelsWide, m_iPixelsHigh,
                    status);
        return false;
    }
    return true;
}

RenderTexture::~RenderTexture() {
    // Comes first because reading the pixels needs both the framebuffer and the sprite, which are
    // let go below.
    handOverPixelsToTexture();
    // Buffers of a context that is gone are not deleted: their numbers may name new ones now.
    if (isCurrent()) {
        glDeleteFramebuffers(1, &m_uFramebuffer);
        if (m_uDepthStencil) glDeleteRenderbuffers(1, &m_uDepthStencil);
    }
    releaseAndClear(m_pKeptPixels);
    releaseAndClear(m_pSprite);
}

void RenderTexture::handOverPixelsToTexture() {
    Texture2D* texture = getTexture();
    // A count above one means something else also holds the texture or the sprite, so the pixels
    // may be shown after this object is gone. Otherwise the slow read from the GPU is skipped.
    bool outlives = texture && (texture->retainCount() > 1 || m_pSprite->retainCount() > 1);
    if (!outlives || !isCurrent()) return;
    // Without the render texture nothing would put these pixels back after a lost context.
    texture->keepPixels(readBack(PixelRect{0, 0, m_iPixelsWide, m_iPixelsHigh}, RowOrder::AsStored));
}

bool RenderTexture::isCurrent() const { return m_uFramebuffer && m_uGeneration == glstate::contextGeneration(); }

bool RenderTexture::checkCurrent(const char* what) const {
    if (isCurrent()) return true;
    ENGINE_LOGE("RenderTexture", "%s on a %d x %d target whose GL context was lost and not made anew", what,
                m_iPixelsWide, m_iPixelsHigh);
    return false;
}

Texture2D* RenderTexture::getTexture() const { return m_pSprite ? m_pSprite->getTexture() : nullptr; }

void RenderTexture::begin() {
    if (m_bDrawing) {
        ENGINE_LOGE("RenderTexture", "begin called twice on a %d x %d target without end", m_iPixelsWide,
                    m_iPixelsHigh);
        return;
    }
    if (!checkCurrent("begin")) return;
    // The context lived on: what was kept for its loss is about to be out of date.
    releaseAndClear(m_pKeptPixels);
    m_bDrawing = true;
    flushDraws();   // what waits was meant for the target bound before
    stats::countRenderTexturePass();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_iSavedFramebuffer);
    m_savedViewport = glstate::viewport();
    Size points = getTexture()->getContentSize();
    projectionStack().push();
    projectionStack().load(Mat4::orthographic(0, points.width, 0, points.height, -1024, 1024));
    modelViewStack().push();
    modelViewStack().loadIdentity();
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    glstate::beginTargetScissor();   // the outer target's scissors do not reach this one
    glstate::setViewport({0, 0, m_iPixelsWide, m_iPixelsHigh});
    trackDrawnBounds();   // the texels this pass changes, for the sprites that show them
    m_bClearedInPass = false;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) { beginWithClear(r, g, b, a, 1.0f, 0); }

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    begin();
    // If begin refused because the context was lost, the outer target is still bound and a clear
    // would wipe that instead.
    if (!m_bDrawing) return;
    clearBuffers(r, g, b, a, m_uDepthStencil ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0, depth, stencil);
}

void RenderTexture::clearBuffers(float r, float g, float b, float a, GLbitfield extraBits, float depth, int stencil) {
    flushDraws();
    GLfloat savedColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, savedColour);
    // The colour is given straight; the texture holds it premultiplied, as everything drawn into it.
    glClearColor(r * a, g * a, b * a, a);
    if (extraBits & GL_DEPTH_BUFFER_BIT) glClearDepthf(depth);
    // The stencil clear value belongs to the outer code as the clear colour does
    // (the frame's clear of the screen's stencil uses it), so it comes back too.
    GLint savedStencil = glstate::stencilState().clearValue;
    if (extraBits & GL_STENCIL_BUFFER_BIT) glstate::clearStencilValue(stencil);
    glClear(GL_COLOR_BUFFER_BIT | extraBits);
    m_bClearedInPass = true;
    glstate::clearStencilValue(savedStencil);
    glClearColor(savedColour[0], savedColour[1], savedColour[2], savedColour[3]);
}

void RenderTexture::end() {
    if (!m_bDrawing) return;
    m_bDrawing = false;
    flushDraws();   // the pass's own draws go into this texture
    const PixelRect drawn = takeDrawnBounds();
    if (Texture2D* texture = getTexture())
        texture->notePixelsChanged(m_bClearedInPass ? PixelRect{0, 0, m_iPixelsWide, m_iPixelsHigh} : drawn);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_iSavedFramebuffer));
    glstate::endTargetScissor();
    glstate::setViewport(m_savedViewport);
    modelViewStack().pop();
    projectionStack().pop();
}

// Meant for use outside a pass: inside one, the end call here would close it.
void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

// Reads an area given in framebuffer pixels, counted from the bottom row. It puts the earlier
// binding back, so it can be used in the middle of a pass. Gives null when the context was lost.
Image* RenderTexture::readBack(const PixelRect& area, RowOrder order) {
    if (!checkCurrent("reading pixels back")) return nullptr;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    flushDraws();
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    Image* image = readFramebufferPixels(area, order);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return image;
}

Image* RenderTexture::createImage() {
    return readBack(PixelRect{0, 0, m_iPixelsWide, m_iPixelsHigh}, RowOrder::TopFirst);
}

Image* RenderTexture::createImage(int x, int y, int width, int height) {
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || width > m_iPixelsWide - x || height > m_iPixelsHigh - y) {
        ENGINE_LOGE("RenderTexture", "the %d x %d pixels at (%d, %d) do not lie inside the %d x %d target", width,
                    height, x, y, m_iPixelsWide, m_iPixelsHigh);
        return nullptr;
    }
    // Image rows count from the top, the framebuffer's from the bottom.
    return readBack(PixelRect{x, m_iPixelsHigh - y - height, width, height}, RowOrder::TopFirst);
}

// Resamples on the GPU by drawing the texture, stretched, into a second target of the wanted size
// and reading that one. An equal size needs no second pass.
Image* RenderTexture::createImageAtSize(int outputWidth, int outputHeight) {
    if (outputWidth == m_iPixelsWide && outputHeight == m_iPixelsHigh) return createImage();
    if (!checkCurrent("resampling")) return nullptr;
    RenderTexture* output = RenderTexture::create(outputWidth, outputHeight);
    if (!output) return nullptr;
    // The texture drawn over the whole output as it is (no blending), shown upright.
    Sprite* copy = Sprite::createWithTexture(getTexture());
    copy->setFlipY(true);
    copy->setBlendFunc(BlendFunc::disabled());
    copy->setAnchorPoint(Point(0, 0));
    Size points = getTexture()->getContentSize();
    // Scales are output size over size in points: 100 points drawn to a width of 250 give 2.5.
    copy->setScaleX(outputWidth / points.width);
    copy->setScaleY(outputHeight / points.height);
    output->beginWithClear(0, 0, 0, 0);
    copy->visit();
    output->end();
    return output->createImage();
}

bool RenderTexture::saveToFile(const std::string& path, bool withAlpha) {
    Size points = getContentSize();
    return saveToFile(path, withAlpha, static_cast<int>(std::lround(points.width)),
                      static_cast<int>(std::lround(points.height)));
}

bool RenderTexture::saveToFile(const std::string& path, bool withAlpha, int outputWidth, int outputHeight) {
    Image* image = createImageAtSize(outputWidth, outputHeight);
    return image && image->saveToFile(path, withAlpha);
}

// Has to run while the context still lives. The copy is dropped by the next begin, so it must be
// taken again after later drawing. Rows stay in stored order, ready to be loaded back unflipped.
void RenderTexture::keepContentsForContextLoss() {
    if (!isCurrent()) return;
    Image* pixels = readBack(PixelRect{0, 0, m_iPixelsWide, m_iPixelsHigh}, RowOrder::AsStored);
    if (pixels) assignRetained(m_pKeptPixels, pixels);
}

void RenderTexture::recreateGLObjects() {
    if (isCurrent() || !m_pSprite) return;
    m_uFramebuffer = 0;
    Texture2D* texture = getTexture();
    if (m_pKeptPixels) texture->reloadWithImage(m_pKeptPixels);
    else texture->recreateGLObjects();
    if (!makeFramebuffer(!m_pKeptPixels)) return;
    if (!m_pKeptPixels)
        ENGINE_LOGE("RenderTexture",
                    "%d x %d target: its pixels were not kept before the GL context was lost; it starts transparent",
                    m_iPixelsWide, m_iPixelsHigh);
    releaseAndClear(m_pKeptPixels);
}

// The sprite is not added as a child, so drawing and each stage event below are passed on to it by
// hand.
void RenderTexture::draw() {
    if (m_pSprite) m_pSprite->visit();
}

void RenderTexture::addOwnDrawingToSignature(uint64_t& signature) const {
    Node::addOwnDrawingToSignature(signature);
    if (!m_pSprite) return;
    const AffineTransform placed = m_pSprite->nodeToParentTransform();
    const bool visible = m_pSprite->isVisible();
    mixIntoSignature(signature, &placed, sizeof placed);
    mixIntoSignature(signature, &visible, sizeof visible);
    m_pSprite->addOwnDrawingToSignature(signature);
}

Rect RenderTexture::ownDrawnRect() const {
    if (!m_pSprite || !m_pSprite->isVisible()) return Rect();
    return m_pSprite->nodeToParentTransform().applyToRect(m_pSprite->ownDrawnRect());
}

bool RenderTexture::rectShowingTexels(const PixelRect& texels, Rect& rect) const {
    if (!m_pSprite || !m_pSprite->rectShowingTexels(texels, rect)) return false;
    if (rect.size.width > 0 && rect.size.height > 0) rect = m_pSprite->nodeToParentTransform().applyToRect(rect);
    return true;
}

void RenderTexture::onEnter() {
    Node::onEnter();
    if (m_pSprite) m_pSprite->onEnter();
}

void RenderTexture::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (m_pSprite) m_pSprite->onEnterTransitionDidFinish();
}

// On the way out the sprite goes before the node, the reverse of entering.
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

}   // namespace engine
