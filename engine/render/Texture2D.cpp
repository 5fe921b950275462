#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"

namespace engine {

namespace {
constexpr size_t kBytesPerPixel = 4;
}

Texture2D* Texture2D::createWithImage(Image* image, float contentScale) {
    return createWith(&Texture2D::initWithImage, image, contentScale);
}

Texture2D* Texture2D::createEmpty(int pixelWidth, int pixelHeight, float contentScale) {
    return createWith(&Texture2D::initEmpty, pixelWidth, pixelHeight, contentScale);
}

Texture2D::~Texture2D() {
    // A name of a lost context is not deleted: the same number may name a new texture now.
    if (isCurrent()) glstate::deleteTexture(m_uName);
    // Taken back even when the name belongs to a lost context, since the bytes were added to the
    // figure when the storage was made.
    stats::addTextureBytes(-static_cast<int64_t>(m_uStorageBytes));
}

bool Texture2D::isCurrent() const { return m_uName && m_uGeneration == glstate::contextGeneration(); }

GLuint Texture2D::getName() const { return isCurrent() ? m_uName : 0; }

namespace {
// Stops at the first pixel that is not fully opaque: most images have one in their first row.
bool hasNoTransparentPixel(const Image& image) {
    const uint8_t* data = image.getData();
    for (size_t alpha = 3; alpha < image.getDataLen(); alpha += 4)
        if (data[alpha] != 255) return false;
    return true;
}
}   // namespace

bool Texture2D::initWithImage(Image* image, float contentScale) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        ENGINE_LOGE("Texture2D", "cannot make a texture from an empty image");
        return false;
    }
    m_fContentScale = contentScale > 0 ? contentScale : 1.0f;
    m_bPremultiplied = image->isPremultipliedAlpha();
    if (!allocate(image->getData(), image->getWidth(), image->getHeight())) return false;
    m_bOpaque = hasNoTransparentPixel(*image);
    m_strSourceFile = image->getFilePath();
    if (m_strSourceFile.empty()) m_vecKeptPixels.assign(image->getData(), image->getData() + image->getDataLen());
    return true;
}

bool Texture2D::initEmpty(int pixelWidth, int pixelHeight, float contentScale) {
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        ENGINE_LOGE("Texture2D", "texture of %d x %d pixels: both sides must be positive", pixelWidth, pixelHeight);
        return false;
    }
    m_fContentScale = contentScale > 0 ? contentScale : 1.0f;
    return allocate(nullptr, pixelWidth, pixelHeight);
}

bool Texture2D::allocate(const uint8_t* rgba, int pixelWidth, int pixelHeight) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (pixelWidth > maxSize || pixelHeight > maxSize) {
        ENGINE_LOGE("Texture2D", "texture of %d x %d pixels exceeds the GL limit of %d", pixelWidth, pixelHeight,
                    maxSize);
        return false;
    }
    if (!isCurrent()) {
        glGenTextures(1, &m_uName);
        m_uGeneration = glstate::contextGeneration();
    }
    upload(rgba, 0, 0, pixelWidth, pixelHeight, true);
    // A texture made again after a lost context adds nothing: only a change of size counts.
    size_t bytes = static_cast<size_t>(pixelWidth) * static_cast<size_t>(pixelHeight) * kBytesPerPixel;
    stats::addTextureBytes(static_cast<int64_t>(bytes) - static_cast<int64_t>(m_uStorageBytes));
    m_uStorageBytes = bytes;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_iPixelsWide = pixelWidth;
    m_iPixelsHigh = pixelHeight;
    applyFilter();
    return true;
}

void Texture2D::upload(const uint8_t* rgba, int x, int y, int width, int height, bool newStorage) {
    flushDraws();   // quads waiting in the batch were meant to show the old pixels
    notePixelsChanged(PixelRect{x, y, width, height});
    if (rgba) stats::countTextureUpload(static_cast<size_t>(width) * static_cast<size_t>(height) * kBytesPerPixel);
    glstate::bindTexture2D(m_uName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (newStorage) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    else glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

PixelRect Texture2D::changedSince(uint64_t version) const {
    if (version >= m_uPixelsVersion) return PixelRect{};
    if (version < m_uForgottenVersion) return PixelRect{0, 0, m_iPixelsWide, m_iPixelsHigh};
    PixelRect changed;
    for (const Change& change : m_aChanges)
        if (change.version > version) changed = unite(changed, change.area);
    return changed;
}

void Texture2D::notePixelsChanged(const PixelRect& area) {
    static uint64_t lastVersion = 0;   // engine thread only, like every texture
    m_uPixelsVersion = ++lastVersion;
    Change& slot = m_aChanges[m_uChanges++ % kRememberedChanges];
    m_uForgottenVersion = std::max(m_uForgottenVersion, slot.version);
    slot = Change{m_uPixelsVersion, area};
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
    // Without a current name only the flag changes; allocate applies it when the texture is made
    // again.
    if (isCurrent()) applyFilter();
}

void Texture2D::setAliasTexParameters() {
    m_bAntiAliased = false;
    if (isCurrent()) applyFilter();
}

bool Texture2D::checkUpdate(const Image* image, int x, int y) const {
    if (!image) {
        ENGINE_LOGE("Texture2D", "update of a %d x %d texture without an image", m_iPixelsWide, m_iPixelsHigh);
        return false;
    }
    if (x < 0 || y < 0 || image->getWidth() > m_iPixelsWide - x || image->getHeight() > m_iPixelsHigh - y) {
        ENGINE_LOGE("Texture2D", "update of %d x %d pixels at (%d, %d) does not fit a %d x %d texture",
                    image->getWidth(), image->getHeight(), x, y, m_iPixelsWide, m_iPixelsHigh);
        return false;
    }
    if (image->isPremultipliedAlpha() != m_bPremultiplied) {
        ENGINE_LOGE("Texture2D", "update of %d x %d pixels at (%d, %d): the pixels are %s but the texture is %s",
                    image->getWidth(), image->getHeight(), x, y,
                    image->isPremultipliedAlpha() ? "premultiplied" : "straight",
                    m_bPremultiplied ? "premultiplied" : "straight");
        return false;
    }
    if (!isCurrent()) {
        ENGINE_LOGE("Texture2D", "update of a %d x %d texture whose GL context was lost and not made anew",
                    m_iPixelsWide, m_iPixelsHigh);
        return false;
    }
    return true;
}

bool Texture2D::updateWithImage(Image* image) {
    // A null image skips this test and is reported by checkUpdate.
    if (image && (image->getWidth() != m_iPixelsWide || image->getHeight() != m_iPixelsHigh)) {
        ENGINE_LOGE("Texture2D", "update needs an image of %d x %d pixels, got %d x %d", m_iPixelsWide, m_iPixelsHigh,
                    image->getWidth(), image->getHeight());
        return false;
    }
    return updateWithImage(image, 0, 0);
}

bool Texture2D::updateWithImage(Image* image, int x, int y) {
    if (!checkUpdate(image, x, y)) return false;
    upload(image->getData(), x, y, image->getWidth(), image->getHeight(), false);
    m_bOpaque = false;
    keepRect(image->getData(), x, y, image->getWidth(), image->getHeight());
    return true;
}

void Texture2D::keepRect(const uint8_t* rgba, int x, int y, int width, int height) {
    if (m_vecKeptPixels.empty()) {
        // From now on the file no longer holds the picture: the copy does.
        Image* original = m_strSourceFile.empty() ? nullptr : Image::createWithImageFile(m_strSourceFile);
        if (original && original->getWidth() == m_iPixelsWide && original->getHeight() == m_iPixelsHigh)
            m_vecKeptPixels.assign(original->getData(), original->getData() + original->getDataLen());
        else m_vecKeptPixels.assign(static_cast<size_t>(m_iPixelsWide) * m_iPixelsHigh * kBytesPerPixel, 0);
        m_strSourceFile.clear();
    }
    size_t rowBytes = static_cast<size_t>(width) * kBytesPerPixel;
    for (int row = 0; row < height; ++row) {
        size_t at = (static_cast<size_t>(y + row) * m_iPixelsWide + x) * kBytesPerPixel;
        std::memcpy(&m_vecKeptPixels[at], rgba + row * rowBytes, rowBytes);
    }
}

// May change the size as well as the pixels. The kept copy and the source path are left alone, so
// the caller stays responsible for supplying the picture after another context loss.
bool Texture2D::reloadWithImage(Image* image) {
    if (!image) return false;
    m_bPremultiplied = image->isPremultipliedAlpha();
    return allocate(image->getData(), image->getWidth(), image->getHeight());
}

void Texture2D::keepPixels(const Image* pixels) {
    // A copy of another size could not be uploaded with this texture's dimensions, so it is
    // ignored.
    if (!pixels || pixels->getWidth() != m_iPixelsWide || pixels->getHeight() != m_iPixelsHigh) return;
    m_vecKeptPixels.assign(pixels->getData(), pixels->getData() + pixels->getDataLen());
    m_strSourceFile.clear();
}

void Texture2D::recreateGLObjects() {
    // Nothing to do when the name is still good, or when no storage was ever made and the width is
    // still 0.
    if (isCurrent() || m_iPixelsWide <= 0) return;
    // The copy comes first because it includes updates.
    if (!m_vecKeptPixels.empty()) {
        allocate(m_vecKeptPixels.data(), m_iPixelsWide, m_iPixelsHigh);
        return;
    }
    if (m_strSourceFile.empty()) {
        allocate(nullptr, m_iPixelsWide, m_iPixelsHigh);
        return;
    }
    // The size is taken from the file as decoded now, so an image whose dimensions changed on disk
    // gives the texture its new ones.
    Image* image = Image::createWithImageFile(m_strSourceFile);
    if (!image || !allocate(image->getData(), image->getWidth(), image->getHeight()))
        ENGINE_LOGE("Texture2D", "%s: could not be made again after the GL context was lost", m_strSourceFile.c_str());
}

}   // namespace engine
