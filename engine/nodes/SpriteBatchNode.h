// SpriteBatchNode: many sprites of one texture drawn with one draw call.
//
// Children must be sprites showing the batch's texture (others are refused
// with a diagnostic). The batch draws all visible descendants in visit
// order, each with its own transform, colour and texture rectangle, in one
// call with the batch's program and blend function; the children's own blend
// functions and programs are not used. `capacity` only reserves room.
//
//   SpriteBatchNode* dabs = SpriteBatchNode::createWithTexture(brush, 29);
//   for (...) { Sprite* dab = Sprite::createWithTexture(brush); dab->setPosition(p); dabs->addChild(dab); }
//   dabs->visit();   // inside a render texture's begin/end
#pragma once

#include <string>
#include <vector>

#include "engine/nodes/Node.h"
#include "engine/render/GLState.h"
#include "engine/render/Vertex.h"

namespace engine {

class Sprite;
class Texture2D;

class SpriteBatchNode : public Node {
public:
    static constexpr unsigned kDefaultCapacity = 29;

    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = kDefaultCapacity);
    static SpriteBatchNode* create(const std::string& file, unsigned capacity = kDefaultCapacity);
    ~SpriteBatchNode() override;

    bool initWithTexture(Texture2D* texture, unsigned capacity);
    bool initWithFile(const std::string& file, unsigned capacity);

    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void visit() override;
    void draw() override;

    Texture2D* getTexture() const { return m_pTexture; }
    BlendFunc getBlendFunc() const { return m_tBlendFunc; }
    void setBlendFunc(BlendFunc blend) { m_tBlendFunc = blend; }
    size_t getCapacity() const { return m_vecQuads.capacity(); }

private:
    void collectQuads(Node* node, const AffineTransform& toBatch);

    Texture2D* m_pTexture = nullptr;   // retained
    BlendFunc m_tBlendFunc = BlendFunc::premultiplied();
    std::vector<Quad> m_vecQuads;   // rebuilt on every draw
};

}   // namespace engine
