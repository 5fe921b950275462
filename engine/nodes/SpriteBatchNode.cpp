#include "engine/nodes/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/Matrix.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    return createWith(&SpriteBatchNode::initWithTexture, texture, capacity);
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    return createWith(&SpriteBatchNode::initWithFile, file, capacity);
}

SpriteBatchNode::~SpriteBatchNode() { releaseAndClear(m_pTexture); }

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned capacity) {
    if (!texture) {
        ENGINE_LOGE("SpriteBatchNode", "a sprite batch needs a texture");
        return false;
    }
    if (!Node::init()) return false;
    assignRetained(m_pTexture, texture);
    m_tBlendFunc = texture->hasPremultipliedAlpha() ? BlendFunc::premultiplied() : BlendFunc::straightAlpha();
    m_vecQuads.reserve(capacity);
    setShaderProgram(ShaderCache::shared().programForKey(kShaderPositionTextureColor));
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& file, unsigned capacity) {
    Texture2D* texture = TextureCache::shared().addImage(file);
    return texture && initWithTexture(texture, capacity);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        ENGINE_LOGE("SpriteBatchNode", "only sprites can join a sprite batch (child tag %d)",
                    child ? child->getTag() : tag);
        return;
    }
    if (sprite->getTexture() != m_pTexture) {
        ENGINE_LOGE("SpriteBatchNode", "sprite with tag %d shows another texture than its batch", sprite->getTag());
        return;
    }
    Node::addChild(child, zOrder, tag);
}

void SpriteBatchNode::visit() {
    // The children are drawn by draw(), in one call, not visited one by one.
    if (!m_bVisible) return;
    modelViewStack().push();
    transform();
    draw();
    modelViewStack().pop();
}

// Adds the quads of `node` and its descendants in drawing order: children with negative z, the
// node itself, then the rest. Children at z -1, 0 and 2 give -1, node, 0, 2. A hidden child takes
// its whole subtree with it.
void SpriteBatchNode::collectQuads(Node* node, const AffineTransform& toBatch) {
    // The split at z 0 below relies on the children being in ascending z order.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    auto visitChild = [&](Node* child) {
        if (!child->isVisible()) return;
        collectQuads(child, toBatch.concat(child->nodeToParentTransform()));
    };
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) visitChild(children[i]);
    auto* sprite = node == this ? nullptr : dynamic_cast<Sprite*>(node);
    // Checked again because addChild tests direct children only, and a sprite may change its
    // texture after joining. One with another texture adds no quad, but its children are still
    // walked.
    if (sprite && sprite->getTexture() == m_pTexture) m_vecQuads.push_back(sprite->makeQuad(toBatch));
    for (; i < children.size(); ++i) visitChild(children[i]);
}

void SpriteBatchNode::draw() {
    // Clearing keeps the vector's capacity, so the room reserved at init is used again from frame
    // to frame.
    m_vecQuads.clear();
    collectQuads(this, AffineTransform::identity());
    drawTexturedQuads(m_vecQuads.data(), m_vecQuads.size(), m_pTexture, m_pShaderProgram, m_tBlendFunc);
}

}   // namespace engine
