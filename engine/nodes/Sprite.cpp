#include "engine/nodes/Sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Signature.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/Matrix.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite* Sprite::create() { return createWith(&Sprite::init); }

Sprite* Sprite::create(const std::string& file) {
    return createWith<Sprite, const std::string&>(&Sprite::initWithFile, file);
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createWith<Sprite, const std::string&, const Rect&>(&Sprite::initWithFile, file, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createWith<Sprite, Texture2D*>(&Sprite::initWithTexture, texture);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWith<Sprite, Texture2D*, const Rect&>(&Sprite::initWithTexture, texture, rect);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) { return createWith(&Sprite::initWithSpriteFrame, frame); }

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWith(&Sprite::initWithSpriteFrameName, name);
}

Sprite::~Sprite() { releaseAndClear(m_pTexture); }

// Calls the overload with a rectangle because the one-argument form refuses a null texture. Such a
// sprite is valid but has an empty rectangle, so setTexture alone gives it no area; it also needs
// setTextureRect or setDisplayFrame.
bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::shared().addImage(file);
    if (!texture) return false;
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::shared().addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        ENGINE_LOGE("Sprite", "a sprite was made from a null texture");
        return false;
    }
    return initWithTexture(texture, Rect(Point(), texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    m_anchorPoint = Point(0.5f, 0.5f);
    m_bFlipX = m_bFlipY = false;
    setShaderProgram(ShaderCache::shared().programForKey(kShaderPositionTextureColor));
    releaseAndClear(m_pTexture);
    setTexture(texture);
    // With a null texture setTexture returns early, as the field is already null, so the blend
    // function is chosen here for that case too.
    updateBlendFunc();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        ENGINE_LOGE("Sprite", "a sprite was made from a null sprite frame");
        return false;
    }
    // This first pass sets the content size to the trimmed rectangle's; setDisplayFrame then
    // replaces it with the untrimmed size and applies the trim offset.
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(name);
    if (!frame) return false;
    return initWithSpriteFrame(frame);
}

void Sprite::updateBlendFunc() {
    bool premultiplied = !m_pTexture || m_pTexture->hasPremultipliedAlpha();
    m_tBlendFunc = premultiplied ? BlendFunc::premultiplied() : BlendFunc::straightAlpha();
    m_bOpacityModifyRGB = premultiplied;
    m_bQuadStale = true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == m_pTexture) return;
    assignRetained(m_pTexture, texture);
    updateBlendFunc();   // marks the quad stale
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_bRectRotated = rotated;
    m_bQuadStale = true;
    setContentSize(untrimmedSize);
    m_offsetPosition = Point((untrimmedSize.width - rect.size.width) / 2 + m_unflippedOffsetFromCentre.x,
                             (untrimmedSize.height - rect.size.height) / 2 + m_unflippedOffsetFromCentre.y);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Must be stored before setTextureRect runs, which reads it to place the rectangle; set later,
    // the new frame would sit at the previous frame's offset.
    m_unflippedOffsetFromCentre = frame->getOffset();
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

// Rotation, trim offset and untrimmed size are not compared, so two frames with the same texture
// and rectangle count as the same frame.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == m_pTexture && frame->getRect() == m_rect;
}

Quad Sprite::makeQuad(const AffineTransform& toTarget) const {
    Quad q{};
    float x1 = m_offsetPosition.x, y1 = m_offsetPosition.y;
    float x2 = x1 + m_rect.size.width, y2 = y1 + m_rect.size.height;
    Point bl = toTarget.apply({x1, y1}), br = toTarget.apply({x2, y1});
    Point tl = toTarget.apply({x1, y2}), tr = toTarget.apply({x2, y2});
    q.bl.x = bl.x;
    q.bl.y = bl.y;
    q.br.x = br.x;
    q.br.y = br.y;
    q.tl.x = tl.x;
    q.tl.y = tl.y;
    q.tr.x = tr.x;
    q.tr.y = tr.y;

    Color3B c = getDisplayedColor();
    uint8_t alpha = getDisplayedOpacity();
    Color4B colour{c.r, c.g, c.b, alpha};
    if (m_bOpacityModifyRGB) {
        colour.r = static_cast<uint8_t>(c.r * alpha / 255);
        colour.g = static_cast<uint8_t>(c.g * alpha / 255);
        colour.b = static_cast<uint8_t>(c.b * alpha / 255);
    }
    q.bl.color = q.br.color = q.tl.color = q.tr.color = colour;

    if (!m_pTexture) return q;
    // Texture rectangle in texture coordinates; v = 0 is the image's top row.
    float scale = m_pTexture->getContentScale();
    float texW = static_cast<float>(m_pTexture->getPixelsWide());
    float texH = static_cast<float>(m_pTexture->getPixelsHigh());
    float rx = m_rect.origin.x * scale, ry = m_rect.origin.y * scale;
    float rw = m_rect.size.width * scale, rh = m_rect.size.height * scale;
    if (m_bRectRotated) std::swap(rw, rh);
    float left = rx / texW, right = (rx + rw) / texW;
    float top = ry / texH, bottom = (ry + rh) / texH;

    if (!m_bRectRotated) {
        if (m_bFlipX) std::swap(left, right);
        if (m_bFlipY) std::swap(top, bottom);
        q.bl.u = left;
        q.bl.v = bottom;
        q.br.u = right;
        q.br.v = bottom;
        q.tl.u = left;
        q.tl.v = top;
        q.tr.u = right;
        q.tr.v = top;
    } else {
        // Stored turned 90 degrees clockwise: the image's left edge runs along the top.
        if (m_bFlipX) std::swap(top, bottom);
        if (m_bFlipY) std::swap(left, right);
        q.bl.u = left;
        q.bl.v = top;
        q.br.u = left;
        q.br.v = bottom;
        q.tl.u = right;
        q.tl.v = top;
        q.tr.u = right;
        q.tr.v = bottom;
    }
    return q;
}

Sprite::QuadInputs Sprite::currentQuadInputs() const {
    QuadInputs inputs;
    inputs.colour = getDisplayedColor();
    inputs.opacity = getDisplayedOpacity();
    if (m_pTexture) {
        inputs.textureWidth = m_pTexture->getPixelsWide();
        inputs.textureHeight = m_pTexture->getPixelsHigh();
        inputs.textureScale = m_pTexture->getContentScale();
    }
    return inputs;
}

const Quad& Sprite::ownQuad() const {
    QuadInputs inputs = currentQuadInputs();
    if (m_bQuadStale || !(inputs == m_ownQuadInputs)) {
        m_ownQuad = makeQuad(AffineTransform::identity());
        m_ownQuadInputs = inputs;
        m_bQuadStale = false;
    }
    return m_ownQuad;
}

void Sprite::addOwnDrawingToSignature(uint64_t& signature) const {
    const Quad& quad = ownQuad();
    GLuint name = m_pTexture ? m_pTexture->getName() : 0;
    mixIntoSignature(signature, &quad, sizeof quad);
    mixIntoSignature(signature, &m_pTexture, sizeof m_pTexture);
    mixIntoSignature(signature, &name, sizeof name);
    mixIntoSignature(signature, &m_tBlendFunc, sizeof m_tBlendFunc);
    mixIntoSignature(signature, &m_pShaderProgram, sizeof m_pShaderProgram);
    Node::addOwnDrawingToSignature(signature);
}

Rect Sprite::ownDrawnRect() const {
    if (!m_pTexture) return Rect();
    const Quad& q = ownQuad();
    PointBounds box;
    for (const V2F_C4B_T2F* corner : {&q.bl, &q.br, &q.tl, &q.tr}) box.add(corner->x, corner->y);
    return box.rect();
}

// The quad maps texture coordinates to its own space by an affine map (its corners are a
// parallelogram): solved from three corners, it carries the texels' box into the quad.
bool Sprite::rectShowingTexels(const PixelRect& texels, Rect& rect) const {
    if (!m_pTexture || texels.isEmpty()) return false;
    const Quad& q = ownQuad();
    const float du1 = q.br.u - q.bl.u, dv1 = q.br.v - q.bl.v, du2 = q.tl.u - q.bl.u, dv2 = q.tl.v - q.bl.v;
    const float det = du1 * dv2 - du2 * dv1;
    if (std::fabs(det) < 1e-12f) return false;
    const float width = static_cast<float>(m_pTexture->getPixelsWide());
    const float height = static_cast<float>(m_pTexture->getPixelsHigh());
    // One texel more each way: linear sampling reaches the neighbours of a changed texel.
    float u0 = (texels.x - 1) / width, u1 = (texels.x + texels.width + 1) / width;
    float v0 = (texels.y - 1) / height, v1 = (texels.y + texels.height + 1) / height;
    u0 = std::max(u0, std::min({q.bl.u, q.br.u, q.tl.u, q.tr.u}));
    u1 = std::min(u1, std::max({q.bl.u, q.br.u, q.tl.u, q.tr.u}));
    v0 = std::max(v0, std::min({q.bl.v, q.br.v, q.tl.v, q.tr.v}));
    v1 = std::min(v1, std::max({q.bl.v, q.br.v, q.tl.v, q.tr.v}));
    if (u1 <= u0 || v1 <= v0) {
        rect = Rect();   // the changed texels are not the ones the quad shows
        return true;
    }
    auto place = [&](float u, float v) {
        const float alpha = ((u - q.bl.u) * dv2 - (v - q.bl.v) * du2) / det;
        const float beta = (du1 * (v - q.bl.v) - dv1 * (u - q.bl.u)) / det;
        return Point(q.bl.x + alpha * (q.br.x - q.bl.x) + beta * (q.tl.x - q.bl.x),
                     q.bl.y + alpha * (q.br.y - q.bl.y) + beta * (q.tl.y - q.bl.y));
    };
    PointBounds box;
    for (const Point& corner : {place(u0, v0), place(u1, v0), place(u0, v1), place(u1, v1)}) box.add(corner);
    rect = box.rect();
    return true;
}

bool Sprite::coversDrawTargetOpaquely(int levels) {
    if (!m_bVisible || hasClippingArea()) return false;
    return paintsTargetOpaquely() || Node::coversDrawTargetOpaquely(levels);
}

bool Sprite::paintsTargetOpaquely() {
    if (!m_pTexture || !m_pTexture->isOpaque() || getDisplayedOpacity() != 255) return false;
    if (!replacesWhenOpaque(m_tBlendFunc) || !isPlainProgram(m_pShaderProgram)) return false;
    const Quad& quad = ownQuad();
    const Point corners[4] = {
        {quad.bl.x, quad.bl.y}, {quad.br.x, quad.br.y}, {quad.tr.x, quad.tr.y}, {quad.tl.x, quad.tl.y}};
    modelViewStack().push();
    transform();
    bool covers = coversDrawTarget(corners);
    modelViewStack().pop();
    return covers;
}

void Sprite::draw() {
    if (!m_pTexture) return;
    drawTexturedQuads(&ownQuad(), 1, m_pTexture, m_pShaderProgram, m_tBlendFunc);
}

}   // namespace engine
