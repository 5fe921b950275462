#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"

namespace engine {

Texture2D* Texture2D::createWithImage(Image* image, float contentScale) {
    return createWith(&Texture2D::initWithImage, image, contentScale);
}

Texture2D* Texture2D::createEmpty(int pixelWidth, int pixelHeight, float contentScale) {
    return createWith(&Texture2D::initEmpty, pixelWidth, pixelHeight, contentScale);
}

Texture2D::~Texture2D() {
    if (m_uName && m_uGeneration == glstate::contextGeneration()) glstate::deleteTexture(m_uName);
    stats::addTextureBytes(-static_cast<int64_t>(m_uStorageBytes));
}

bool Texture2D::initWithImage(Image* image, float contentScale) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        ENGINE_LOGE("Texture2D", "cannot make a texture from an empty image");
        return false;
    }
    m_fContentScale = contentScale > 0 ? contentScale : 1.0f;
    m_bPremultiplied = image->isPremultipliedAlpha();
    return upload(image->getData(), image->getWidth(), image->getHeight());
}

bool Texture2D::initEmpty(int pixelWidth, int pixelHeight, float contentScale) {
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        ENGINE_LOGE("Texture2D", "texture of %d x %d pixels: both sides must be positive", pixelWidth, pixelHeight);
        return false;
    }
    m_fContentScale = contentScale > 0 ? contentScale : 1.0f;
    return upload(nullptr, pixelWidth, pixelHeight);
}

bool Texture2D::upload(const void* rgba, int pixelWidth, int pixelHeight) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (pixelWidth > maxSize || pixelHeight > maxSize) {
        ENGINE_LOGE("Texture2D", "texture of %d x %d pixels exceeds the GL limit of %d", pixelWidth, pixelHeight, maxSize);
        return false;
    }
    flushDraws();   // quads waiting in the batch were meant to show the old pixels
    if (!m_uName || m_uGeneration != glstate::contextGeneration()) {
        glGenTextures(1, &m_uName);
        m_uGeneration = glstate::contextGeneration();
    }
    glstate::bindTexture2D(m_uName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelWidth, pixelHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    size_t bytes = static_cast<size_t>(pixelWidth) * static_cast<size_t>(pixelHeight) * 4;
    if (rgba) stats::countTextureUpload(bytes);
    stats::addTextureBytes(static_cast<int64_t>(bytes) - static_cast<int64_t>(m_uStorageBytes));
    m_uStorageBytes = bytes;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_iPixelsWide = pixelWidth;
    m_iPixelsHigh = pixelHeight;
    applyFilter();
    return true;
}

void Texture2D::applyFilter() {
    GLint filter = m_bAntiAliased ? GL_LINEAR : GL_NEAREST;
    flushDraws();   // quads waiting in the batch were meant to be sampled the old way
    glstate::bindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void Texture2D::setAntiAliasTexParameters() {
    m_bAntiAliased = true;
    if (m_uName) applyFilter();
}

void Texture2D::setAliasTexParameters() {
    m_bAntiAliased = false;
    if (m_uName) applyFilter();
}

bool Texture2D::updateWithImage(Image* image) {
    if (!image || image->getWidth() != m_iPixelsWide || image->getHeight() != m_iPixelsHigh) {
        ENGINE_LOGE("Texture2D", "update needs an image of %d x %d pixels", m_iPixelsWide, m_iPixelsHigh);
        return false;
    }
    flushDraws();
    glstate::bindTexture2D(m_uName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_iPixelsWide, m_iPixelsHigh, GL_RGBA, GL_UNSIGNED_BYTE, image->getData());
    stats::countTextureUpload(static_cast<size_t>(m_iPixelsWide) * static_cast<size_t>(m_iPixelsHigh) * 4);
    return true;
}

bool Texture2D::reloadWithImage(Image* image) {
    m_uName = 0;   // the old name died with the old context
    if (!image) return false;
    m_bPremultiplied = image->isPremultipliedAlpha();
    return upload(image->getData(), image->getWidth(), image->getHeight());
}

}  // namespace engine
