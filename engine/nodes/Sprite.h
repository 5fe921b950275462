// Sprite: a textured rectangle, optionally a frame of a sprite sheet.
//
// The sprite shows its texture rectangle (points of the texture) at its
// content size; a trimmed frame keeps its untrimmed size as content size and
// places the trimmed rectangle at its offset. Flips mirror the texture
// coordinates only, so the sprite keeps its place. The vertex colour is the
// displayed colour and opacity, with red, green and blue multiplied by the
// opacity when the texture is premultiplied ("opacity modifies colour").
//
// Setting a different texture resets the blend function to the one its
// alpha calls for: (one, one minus source alpha) for premultiplied
// textures, (source alpha, one minus source alpha) otherwise.
//
//   Sprite* star = Sprite::create("star.png");
//   star->setPosition(100, 100);             // its centre: the anchor is (0.5, 0.5)
//   star->setBlendFunc({GL_DST_ALPHA, GL_ZERO});
#pragma once

#include <string>

#include "engine/nodes/Node.h"
#include "engine/render/GLState.h"
#include "engine/render/Vertex.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    bool isColorNode() const override { return true; }

    Texture2D* getTexture() const { return m_pTexture; }
    virtual void setTexture(Texture2D* texture);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_bRectRotated; }
    void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    // Shows a frame: its texture, rectangle, rotation and trim offset.
    void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;

    bool isFlipX() const { return m_bFlipX; }
    bool isFlipY() const { return m_bFlipY; }
    void setFlipX(bool flip) {
        m_bFlipX = flip;
        m_bQuadStale = true;
    }
    void setFlipY(bool flip) {
        m_bFlipY = flip;
        m_bQuadStale = true;
    }

    BlendFunc getBlendFunc() const { return m_tBlendFunc; }
    void setBlendFunc(BlendFunc blend) { m_tBlendFunc = blend; }
    void setBlendFunc(GLenum src, GLenum dst) { m_tBlendFunc = {src, dst}; }
    bool isOpacityModifyRGB() const { return m_bOpacityModifyRGB; }
    void setOpacityModifyRGB(bool modify) {
        m_bOpacityModifyRGB = modify;
        m_bQuadStale = true;
    }

    void draw() override;
    // Its quad (corners, colours, texture coordinates), texture and blend too.
    void addOwnDrawingToSignature(uint64_t& signature) const override;
    // Its quad's box, and the part of it that shows given texels (through the texture
    // coordinates of its corners, one texel wider each way for linear sampling).
    Rect ownDrawnRect() const override;
    Texture2D* shownTexture() const override { return m_pTexture; }
    bool rectShowingTexels(const PixelRect& texels, Rect& rect) const override;
    // An opaque texture at full opacity under a replacing blend, over the whole target.
    bool coversDrawTargetOpaquely(int levels = kCoverSearchLevels) override;
    // The sprite's four corners in the space given by `toTarget` (the
    // sprite's own space under the identity), with texture coordinates and
    // vertex colour. Sprite batches collect their children's quads this way.
    Quad makeQuad(const AffineTransform& toTarget) const;
    // Whether its own quad, as it stands, paints the whole target opaquely.
    bool paintsTargetOpaquely();

protected:
    void updateBlendFunc();
    // Its quad in its own space, made once and kept while what it is made from stays the
    // same: the frame's signature and its draw share one.
    const Quad& ownQuad() const;

    Texture2D* m_pTexture = nullptr;     // retained; null draws nothing
    Rect m_rect;                         // texture rectangle in points
    bool m_bRectRotated = false;         // rectangle stored turned 90 degrees clockwise
    Point m_offsetPosition;              // where the trimmed rectangle starts in the content
    Point m_unflippedOffsetFromCentre;   // the frame's trim offset
    bool m_bFlipX = false;
    bool m_bFlipY = false;
    BlendFunc m_tBlendFunc = BlendFunc::premultiplied();
    bool m_bOpacityModifyRGB = true;   // follows the texture's premultiplication

private:
    // What the kept quad was made from besides the sprite's own fields (whose setters mark it
    // stale): the colour and opacity its ancestors give it, and the texture's pixel size.
    struct QuadInputs {
        Color3B colour;
        uint8_t opacity = 0;
        int textureWidth = 0, textureHeight = 0;
        float textureScale = 0;
        bool operator==(const QuadInputs&) const = default;
    };
    QuadInputs currentQuadInputs() const;

    mutable Quad m_ownQuad{};
    mutable QuadInputs m_ownQuadInputs;
    mutable bool m_bQuadStale = true;
};

}   // namespace engine
