#include "colouring/GameDrawFill.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "framework/strutil.h"

namespace {

// The integer part of a coordinate; -1 (outside every image) for one no image can reach.
int wholePixels(float value) {
    // The range is tested before the cast, because converting a NaN or a float too large for int
    // is undefined.
    if (!std::isfinite(value) || value < -1.0f || value > 1.0e6f) return -1;
    return static_cast<int>(value);
}

// Copies the rectangle's rows from one image to another of the same size.
void copyRect(const engine::Image* from, engine::Image* to, const ImageRect& rect) {
    const size_t rowBytes = static_cast<size_t>(rect.width) * 4;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        // One offset serves both images, which is why their widths must agree: at width 100, x 10
        // and y 2 it is (2 * 100 + 10) * 4 = 840 bytes.
        size_t offset = (static_cast<size_t>(y) * from->getWidth() + rect.x) * 4;
        std::memcpy(to->getData() + offset, from->getData() + offset, rowBytes);
    }
}

// The rectangle of the image as an image of its own.
engine::Image* cutRect(const engine::Image* image, const ImageRect& rect) {
    std::vector<uint8_t> rows(static_cast<size_t>(rect.width) * rect.height * 4);
    const size_t rowBytes = static_cast<size_t>(rect.width) * 4;
    for (int y = 0; y < rect.height; ++y)
        std::memcpy(rows.data() + y * rowBytes,
                    image->getData() + (static_cast<size_t>(rect.y + y) * image->getWidth() + rect.x) * 4, rowBytes);
    return engine::Image::createWithRawData(rows.data(), rect.width, rect.height, image->isPremultipliedAlpha());
}

// Clears the bound target to transparent inside the scissor only.
void clearInsideScissor() {
    GLfloat saved[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, saved);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(saved[0], saved[1], saved[2], saved[3]);
}

}   // namespace

GameDrawFill::~GameDrawFill() {
    engine::releaseAndClear(m_pLineImage);
    engine::releaseAndClear(m_pBlankMaskImage);
    engine::releaseAndClear(m_pFillImage);
    engine::releaseAndClear(m_pFillMaskTexture);
    engine::releaseAndClear(m_pFillMaskSprite);
}

void GameDrawFill::startPixel(const engine::Point& point, int lineHeight, int& x, int& y) {
    int wholeX = wholePixels(point.x);
    // The -1 is passed on unhalved, because integer division would turn -1 / 2 into 0, a column
    // inside the drawing.
    x = wholeX < 0 ? -1 : wholeX / 2;
    y = wholePixels(static_cast<float>(lineHeight) - point.y * 0.5f);
}

bool GameDrawFill::loadImages(int pictureId) {
    if (!m_pBlankMaskImage) {
        engine::Image* blank = engine::Image::createWithImageFile(kBlankMaskFile);
        if (!blank) return false;   // the image loader named the file
        engine::assignRetained(m_pBlankMaskImage, blank);
    }
    if (pictureId != m_iLinePictureId || !m_pLineImage) {
        engine::Image* line = engine::Image::createWithImageFile(strutil::format(kHalfLineFileFormat, pictureId));
        if (!line) return false;
        engine::assignRetained(m_pLineImage, line);
        m_iLinePictureId = pictureId;
    }
    if (!m_pFillImage) {
        engine::Image* copy =
            engine::Image::createWithRawData(m_pBlankMaskImage->getData(), m_pBlankMaskImage->getWidth(),
                                             m_pBlankMaskImage->getHeight(), m_pBlankMaskImage->isPremultipliedAlpha());
        engine::assignRetained(m_pFillImage, copy);
        m_rectFilled = {};
    }
    if (m_pLineImage->getWidth() != m_pFillImage->getWidth() ||
        m_pLineImage->getHeight() != m_pFillImage->getHeight()) {
        ENGINE_LOGW("GameDrawFill", "%s is %d x %d but %s is %d x %d; nothing is filled", kBlankMaskFile,
                    m_pFillImage->getWidth(), m_pFillImage->getHeight(), m_pLineImage->getFilePath().c_str(),
                    m_pLineImage->getWidth(), m_pLineImage->getHeight());
        return false;
    }
    return m_regionFill.setImages(m_pLineImage, m_pFillImage);
}

bool GameDrawFill::fillRegionAt(const engine::Point& point, int pictureId, int64_t r, int64_t g, int64_t b) {
    if (!loadImages(pictureId)) return false;
    int x, y;
    startPixel(point, m_pLineImage->getHeight(), x, y);
    // Tested before clearLastRegion, so a refused tap leaves the mask and m_rectFilled as they
    // were.
    if (!m_regionFill.isFillableAt(x, y)) return false;   // a line, or outside the drawing
    clearLastRegion();
    m_regionFill.setFillColor(r, g, b);
    m_regionFill.floodFillNonRecursive(x, y);
    const ImageRect& filled = m_regionFill.getFilledBounds();
    // m_rectFilled still names the restored area here: if the last fill covered columns 10 to 30
    // and this one 50 to 60, columns 10 to 60 are uploaded. It may be overwritten only afterwards.
    showMask(m_rectFilled.united(filled));
    m_rectFilled = filled;
    return true;
}

void GameDrawFill::clearLastRegion() {
    if (!m_rectFilled.isEmpty()) copyRect(m_pBlankMaskImage, m_pFillImage, m_rectFilled);
}

void GameDrawFill::showMask(const ImageRect& changed) {
    // The first upload sends the whole mask, so `changed` is not needed; after a failure the
    // texture is still null and the next fill comes this way again.
    if (!m_pFillMaskTexture) {
        engine::Texture2D* texture = engine::Texture2D::createWithImage(m_pFillImage);
        if (!texture) return;   // the texture named what failed
        texture->setAntiAliasTexParameters();
        engine::assignRetained(m_pFillMaskTexture, texture);
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setScale(2.0f);
        engine::assignRetained(m_pFillMaskSprite, sprite);
        return;
    }
    if (!changed.isEmpty()) m_pFillMaskTexture->updateWithImage(cutRect(m_pFillImage, changed), changed.x, changed.y);
}

engine::Rect GameDrawFill::getFilledArea() const {
    if (!m_pFillMaskSprite || m_rectFilled.isEmpty()) return engine::Rect();
    // The mask's rows count from the top; the sprite's points from the bottom.
    const engine::Rect box = m_pFillMaskSprite->boundingBox();
    const float scale = m_pFillMaskSprite->getScale();
    const float top = box.getMaxY() - m_rectFilled.y * scale;
    return engine::Rect(box.getMinX() + m_rectFilled.x * scale, top - m_rectFilled.height * scale,
                        m_rectFilled.width * scale, m_rectFilled.height * scale);
}

void GameDrawFill::composeFill(engine::RenderTexture* compose, engine::Sprite* mask, engine::Sprite* reveal,
                               engine::RenderTexture* source, engine::RenderTexture* canvas,
                               const engine::PixelRect* area) {
    engine::Texture2D* sourceTexture = source->getSprite()->getTexture();
    reveal->setTexture(sourceTexture);
    reveal->setTextureRect(engine::Rect(engine::Point(0, 0), sourceTexture->getContentSize()));
    reveal->setBlendFunc({GL_DST_ALPHA, GL_ZERO});
    compose->begin();
    if (area) engine::glstate::pushScissor(*area);
    clearInsideScissor();   // the whole texture without an area
    mask->visit();
    reveal->visit();
    if (area) engine::glstate::popScissor();
    compose->end();
    canvas->begin();
    if (area) engine::glstate::pushScissor(*area);
    for (int i = 0; i < 5; ++i) compose->visit();
    if (area) engine::glstate::popScissor();
    canvas->end();
}

void GameDrawFill::fillWholePage(engine::RenderTexture* canvas, engine::Color3B toolColor, engine::Sprite* colorImage) {
    engine::Color4F colour = engine::Color4F::fromBytes(toolColor, 255);
    canvas->beginWithClear(colour.r, colour.g, colour.b, 1.0f);
    colorImage->visit();
    canvas->end();
}
