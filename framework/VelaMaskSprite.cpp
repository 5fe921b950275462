#include "framework/VelaMaskSprite.h"

#include "engine/base/RefArray.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Matrix.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "framework/VelaNodeLoaders.h"
#include "framework/VelaStencil.h"

using namespace engine;

// Read in the constructor, so a change affects sprites made afterwards and not those that exist.
bool VelaMaskSprite::g_UseStencilByDefault = true;

namespace {
// The running scene's pool of render textures, made empty on first use.
RefArray* renderTexturePool() {
    Scene* scene = Director::shared().getRunningScene();
    if (!scene) return nullptr;
    // The cast gives null both when nothing is stored and when the object is of another type;
    // either way a new pool takes the key.
    auto* pool = dynamic_cast<RefArray*>(scene->getUserObject(VelaMaskSprite::kRenderTexturePoolKey));
    if (!pool) {
        pool = RefArray::create();
        scene->setUserObject(VelaMaskSprite::kRenderTexturePoolKey, pool);
    }
    return pool;
}

bool hasSize(const Node* node, int width, int height) {
    const Size& size = node->getContentSize();
    return static_cast<int>(size.width) == width && static_cast<int>(size.height) == height;
}
}   // namespace

// ---- construction ---------------------------------------------------------------------------------

VelaMaskSprite::VelaMaskSprite() : m_bUseStencil(g_UseStencilByDefault) {}

VelaMaskSprite::~VelaMaskSprite() { releaseAndClear(m_pMaskRenderTexture); }

VelaMaskSprite* VelaMaskSprite::create() { return createInitialised<VelaMaskSprite>(); }

VelaMaskSprite* VelaMaskSprite::create(const std::string& file) {
    return createWith<VelaMaskSprite, const std::string&>(&VelaMaskSprite::initWithFile, file);
}

VelaMaskSprite* VelaMaskSprite::create(const std::string& file, const Rect& rect) {
    return createWith<VelaMaskSprite, const std::string&, const Rect&>(&VelaMaskSprite::initWithFile, file, rect);
}

VelaMaskSprite* VelaMaskSprite::createWithTexture(Texture2D* texture) {
    return createWith<VelaMaskSprite, Texture2D*>(&VelaMaskSprite::initWithTexture, texture);
}

VelaMaskSprite* VelaMaskSprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWith<VelaMaskSprite, Texture2D*, const Rect&>(&VelaMaskSprite::initWithTexture, texture, rect);
}

VelaMaskSprite* VelaMaskSprite::createWithSpriteFrame(SpriteFrame* frame) {
    using InitWithFrame = bool (VelaMaskSprite::*)(SpriteFrame*);
    return frame ? createWith(static_cast<InitWithFrame>(&VelaMaskSprite::initWithSpriteFrame), frame) : nullptr;
}

VelaMaskSprite* VelaMaskSprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::shared().spriteFrameByName(name));
}

// ---- settings -------------------------------------------------------------------------------------

void VelaMaskSprite::setUseMask(bool use) {
    m_bUseMask = use;
    if (use) m_bMaskDirty = true;
    else releaseAndClear(m_pMaskRenderTexture);
}

void VelaMaskSprite::setUseStencilMask(bool use) {
    m_bUseStencil = use;
    if (use) releaseAndClear(m_pMaskRenderTexture);
}

void VelaMaskSprite::setTexture(Texture2D* texture) {
    // The flag does not cause a redraw, since the composite is drawn on every visit that uses it;
    // it lets visitComposited exchange the texture when its size no longer fits.
    m_bMaskDirty = true;
    Sprite::setTexture(texture);
}

void VelaMaskSprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_bMaskDirty = true;
    Sprite::setTextureRect(rect, rotated, untrimmedSize);
}

// ---- drawing ----------------------------------------------------------------------------------------

void VelaMaskSprite::visit() {
    if (!m_bVisible) return;
    modelViewStack().push();
    if (usesStencilTechnique()) {
        visitWithStencil();
    } else if (m_bUseMask) {
        visitComposited();
    } else {
        transform();
        drawSubtree();
    }
    modelViewStack().pop();
}

bool VelaMaskSprite::usesStencilTechnique() {
    if (m_bUseStencil) return true;
    if (m_vecChildren.empty()) return false;
    sortAllChildren();
    for (size_t i = 0; i < m_vecChildren.size(); ++i) {
        Node* child = m_vecChildren[i];
        if (!child || child->getZOrder() < 0) continue;
        // Even with the stencil setting off, a sprite that is the sole child of z >= 0 takes the
        // stencil path. For z values -1, 0 the child at 1 gives 1 + 1 == 2, so the answer is true
        // if it is a Sprite; for -1, 0, 1 it is 2 against 3, false.
        return i + 1 == m_vecChildren.size() && dynamic_cast<Sprite*>(child);
    }
    return false;
}

// Visits the leading children of negative z; `next` ends at the first other one.
void VelaMaskSprite::visitNegativeChildren(size_t& next) {
    for (next = 0; next < m_vecChildren.size() && m_vecChildren[next] && m_vecChildren[next]->getZOrder() < 0; ++next)
        m_vecChildren[next]->visit();
}

void VelaMaskSprite::visitWithStencil() {
    transform();
    sortAllChildren();
    size_t next = 0;
    visitNegativeChildren(next);
    VelaStencil stencil;
    // Nothing has to be undone on this exit, as visit pops the matrix.
    if (!stencil.begin_before_draw_mask()) return;
    drawImageWithAlphaTest();
    stencil.process_before_draw_child();
    sortAllChildren();
    for (Node* child : m_vecChildren)
        if (child && child->getZOrder() >= 0) child->visit();
    stencil.end();
}

// The image's pixels of alpha above 0, drawn the plain sprite's way (into the stencil).
void VelaMaskSprite::drawImageWithAlphaTest() {
    GLProgram* alphaTest = ShaderCache::shared().programForKey(kShaderPositionTextureColorAlphaTest);
    GLProgram* own = m_pShaderProgram;
    // setShaderProgram may drop the node's reference, so this one keeps the program alive until it
    // is put back.
    if (own) own->retain();
    if (alphaTest) {
        flushDraws();   // the uniform changes under whatever is still queued
        alphaTest->use();
        // VelaClipNode writes its own threshold to the same uniform, so the value is set again
        // before each use.
        alphaTest->setUniformFloat(kUniformAlphaTestValue, 0);
        setShaderProgram(alphaTest);
    }
    // A call to draw() here would show the composite when m_bUseMask is set; the base version
    // draws the image itself.
    Sprite::draw();
    setShaderProgram(own);
    if (own) own->release();
}

void VelaMaskSprite::visitComposited() {
    const int width = static_cast<int>(m_contentSize.width);
    const int height = static_cast<int>(m_contentSize.height);
    if (!m_pMaskRenderTexture || (m_bMaskDirty && !hasSize(m_pMaskRenderTexture, width, height)))
        acquireRenderTexture(width, height);
    // This runs before transform(), so the composite is made without the sprite's own transform,
    // which is then applied once, when draw() shows it.
    if (m_pMaskRenderTexture) renderOffScreen();

    transform();
    sortAllChildren();
    size_t next = 0;
    visitNegativeChildren(next);
    draw();   // the children of z >= 0 are in the composite
}

void VelaMaskSprite::acquireRenderTexture(int width, int height) {
    RefArray* pool = renderTexturePool();
    // On this exit, and when creation fails, the sprite keeps whatever texture it had.
    if (!pool || width <= 0 || height <= 0) return;
    RenderTexture* found = nullptr;
    for (Ref* entry : *pool) {
        auto* texture = dynamic_cast<RenderTexture*>(entry);
        if (!texture) break;
        // User data marks a texture being drawn into, so a nested mask sprite that searches
        // meanwhile passes it over. Once renderOffScreen ends the mark is gone, and another sprite
        // of the same size may take the same texture; each redraws its content on every composited
        // visit.
        if (hasSize(texture, width, height) && !texture->getUserData()) {
            found = texture;
            break;
        }
    }
    if (!found) {
        // With a stencil buffer, so that stencil masks among the children work off screen too.
        found = RenderTexture::create(width, height, PixelFormat::RGBA8888, true);
        if (!found) return;
        // hasSize reads the content size, so without this later searches could miss the texture.
        found->setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
        pool->addObject(found);
    }
    assignRetained(m_pMaskRenderTexture, found);
}

// Draws the children of z >= 0 into the render texture in the sprite's own space and
// multiplies them there by the image's alpha.
void VelaMaskSprite::renderOffScreen() {
    RenderTexture* target = m_pMaskRenderTexture;
    m_bRenderingMask = true;
    target->setUserData(this);
    modelViewStack().push();
    if (m_bClearStart) target->beginWithClear(0, 0, 0, 0);
    else target->begin();
    sortAllChildren();
    for (Node* child : m_vecChildren)
        if (child && child->getZOrder() >= 0) child->visit();
    if (m_pTexture) m_pTexture->setAntiAliasTexParameters();
    BlendFunc own = m_tBlendFunc;
    // The result is source * 0 + target * image alpha. A child pixel (0.8, 0.4, 0, 1) under image
    // alpha 0.5 becomes (0.4, 0.2, 0, 0.5), and under alpha 0 it vanishes.
    m_tBlendFunc = {GL_ZERO, GL_SRC_ALPHA};
    Sprite::draw();
    m_tBlendFunc = own;
    target->end();
    m_bMaskDirty = false;
    modelViewStack().pop();
    target->setUserData(nullptr);
    if (Texture2D* composite = target->getTexture()) composite->setAntiAliasTexParameters();
    m_bRenderingMask = false;
}

void VelaMaskSprite::draw() {
    if (!m_bUseMask) {
        Sprite::draw();
        return;
    }
    if (!m_pMaskRenderTexture || !m_pMaskRenderTexture->getSprite()) return;
    // The render texture's sprite is flipped to show its bottom-up content upright and
    // covers (0, 0)-(w, h) of the space it is drawn in: the mask sprite's.
    Sprite* composite = m_pMaskRenderTexture->getSprite();
    // The composite's sprite belongs to the texture, which other mask sprites may use, so the
    // blend function is set at each draw.
    composite->setBlendFunc(m_tBlendFunc);
    composite->visit();
}

// ---- loader ---------------------------------------------------------------------------------------------

Node* VelaMaskSpriteLoader::createNode(Node*, LayoutReader*) { return VelaMaskSprite::create(); }

bool VelaMaskSpriteLoader::onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& raw,
                                            LayoutReader* reader) {
    if (name != "useMask") return SpriteLoader::onHandleProperty(node, parent, name, raw, reader);
    // The static cast relies on createNode, which makes a VelaMaskSprite for this loader.
    return handleCheckProperty(reader, node, name, raw,
                               [node](bool use) { static_cast<VelaMaskSprite*>(node)->setUseMask(use); });
}
