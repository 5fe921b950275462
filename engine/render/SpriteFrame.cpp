#include "engine/render/SpriteFrame.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& imageFile, const Rect& rect) {
    Texture2D* texture = TextureCache::shared().addImage(imageFile);
    // An image that does not load gives a null frame.
    return texture ? createWithTexture(texture, rect) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // An untrimmed, upright frame: no offset, and the original size equals the rectangle's.
    return createWithTexture(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                            const Size& originalSize) {
    return createWith(&SpriteFrame::initWithTexture, texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                  const Size& originalSize) {
    // Checked before any field is set, so a refused call leaves the frame as it was.
    if (!texture) return false;
    assignRetained(m_pTexture, texture);
    m_rect = rect;
    m_bRotated = rotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

SpriteFrame::~SpriteFrame() { releaseAndClear(m_pTexture); }

}   // namespace engine
