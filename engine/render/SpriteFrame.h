// SpriteFrame: a rectangle of a texture that a sprite shows.
//
// The rectangle is in points of the texture (pixels / content scale).
// A frame cut from a packed sheet may be rotated (stored 90 degrees
// clockwise) and trimmed: `offset` is where the trimmed rectangle's centre
// sits relative to the centre of the untrimmed `originalSize`.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& imageFile, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                          const Size& originalSize);
    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return m_pTexture; }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_bRotated; }
    const Point& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }

private:
    Texture2D* m_pTexture = nullptr;   // retained, never null after init
    Rect m_rect;                       // points of the texture
    bool m_bRotated = false;           // stored rotated 90 degrees clockwise in the sheet
    Point m_offset;                    // trim offset in points
    Size m_originalSize;               // untrimmed size in points
};

}   // namespace engine
