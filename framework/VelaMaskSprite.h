// VelaMaskSprite: a sprite whose image masks its children of z >= 0.
//
// Two techniques:
//   - stencil (the default, `g_UseStencilByDefault`): the sprite's pixels of
//     alpha above 0 are drawn invisibly into a stencil layer (VelaStencil) and
//     the children of z >= 0 show only there. The image itself never shows.
//   - render-texture compositing (`setUseStencilMask(false)` and
//     `setUseMask(true)`): on every visit the children of z >= 0 are drawn,
//     in the sprite's own space, into a render texture of the sprite's size,
//     multiplied there by the image's alpha, and the result is drawn as the
//     sprite. With the stencil off and compositing off, it draws as a plain
//     sprite with its children, unless its last child is its only child of
//     z >= 0 and a sprite: then the stencil technique is used after all.
// Children of negative z are drawn unmasked under it either way.
//
// Render textures come from a pool kept by the running scene (its named
// user object "@sharedRenderTextureArray"): the first of the same integer
// size not in use by another mask sprite's pass (the owner mark in its user
// data) is taken, else a new one is made and pooled. Sprites drawn one after
// another share one; a mask sprite drawn inside another's pass gets its own.
// The pool keeps its textures as long as the scene lives. While compositing
// is on the sprite declares a clipping area (touches outside its rectangle
// are clipped).
//
// Layout files make it under the class name "VelaMaskSprite" (a Sprite plus
// the check "useMask").
//
// Threading: the engine (drawing) thread only; the pool and the default are unsynchronised.
//
//   VelaMaskSprite* frame = VelaMaskSprite::create("frame_mask.png");
//   frame->addChild(photo);   // shows only inside the mask's opaque pixels
#pragma once

#include <string>

#include "engine/layout/BuiltInLoaders.h"
#include "engine/nodes/Sprite.h"

namespace engine {
class RenderTexture;
}

class VelaMaskSprite : public engine::Sprite {
public:
    // What new mask sprites take for `m_bUseStencil`; true at start.
    static bool g_UseStencilByDefault;
    // The running scene's pool's key.
    static constexpr const char* kRenderTexturePoolKey = "@sharedRenderTextureArray";

    static VelaMaskSprite* create();
    static VelaMaskSprite* create(const std::string& file);
    static VelaMaskSprite* create(const std::string& file, const engine::Rect& rect);
    static VelaMaskSprite* createWithTexture(engine::Texture2D* texture);
    static VelaMaskSprite* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect);
    static VelaMaskSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    static VelaMaskSprite* createWithSpriteFrameName(const std::string& name);
    VelaMaskSprite();
    ~VelaMaskSprite() override;

    // Compositing on (marks the image dirty) or off (lets the held render texture go).
    virtual void setUseMask(bool use);
    virtual void setClearStart(bool clear) { m_bClearStart = clear; }
    // The stencil technique on (lets the held render texture go) or off.
    virtual void setUseStencilMask(bool use);
    bool isUseMask() const { return m_bUseMask; }
    bool isUseStencilMask() const { return m_bUseStencil; }
    // The pooled render texture in use; null before the first composite.
    engine::RenderTexture* getMaskRenderTexture() const { return m_pMaskRenderTexture; }

    void setTexture(engine::Texture2D* texture) override;
    void setTextureRect(const engine::Rect& rect, bool rotated, const engine::Size& untrimmedSize) override;
    using engine::Sprite::setTextureRect;
    // Null during the off-screen pass, so that the children's world space ends at the sprite.
    engine::Node* getParent() const override { return m_bRenderingMask ? nullptr : engine::Sprite::getParent(); }
    // Its children show only through its image, so it never covers what lies under it.
    bool coversDrawTargetOpaquely(int) override { return false; }
    bool hasClippingArea() const override { return m_bUseMask; }
    void draw() override;
    void visit() override;

private:
    bool usesStencilTechnique();
    void visitWithStencil();
    void visitComposited();
    void acquireRenderTexture(int width, int height);
    void renderOffScreen();
    void drawImageWithAlphaTest();
    void visitNegativeChildren(size_t& next);

    bool m_bMaskDirty = false;                               // image or size may have changed; cleared after each pass
    bool m_bUseMask = false;                                 // render-texture compositing on
    bool m_bRenderingMask = false;                           // true only during the off-screen pass
    engine::RenderTexture* m_pMaskRenderTexture = nullptr;   // retained, from the pool; null until acquired
    bool m_bClearStart = false;                              // clear the texture to transparent before each pass
    bool m_bUseStencil;   // the stencil technique; g_UseStencilByDefault at construction
};

// "VelaMaskSprite": the sprite's properties plus "useMask" (check).
class VelaMaskSpriteLoader : public engine::SpriteLoader {
public:
    static VelaMaskSpriteLoader* create() { return engine::createInitialised<VelaMaskSpriteLoader>(); }
    engine::Node* createNode(engine::Node* parent, engine::LayoutReader* reader) override;
    bool onHandleProperty(engine::Node* node, engine::Node* parent, const std::string& name, const Json::Value& value,
                          engine::LayoutReader* reader) override;
};
