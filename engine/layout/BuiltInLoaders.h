// The loaders of the engine's own node classes, and the sub-file node.
//
//   "Layer"          + touchEnabled, keypadEnabled (check)
//   "LayerColor"     + color, opacity, blendFunc
//   "Sprite"         + displayFrame (an image file or {"frame": name} / {"file": f}), flip, blendFunc, color, opacity
//   "Label"          + string, fontName, fontSize, dimensions, horizontalAlignment, verticalAlignment, color, opacity
//   "Menu"           + enabled
//   "MenuItemImage"  + normalImage, selectedImage, disabledImage, block ({"selector": name, "target": "owner"|"root"}), enabled
//   "ParticleSystem" + texture, blendFunc, totalParticles, emissionRate, duration, life, lifeVar, speed, speedVar,
//                      angle, angleVar, gravity, posVar, startSize, startSizeVar, endSize, endSizeVar,
//                      startColor, startColorVar, endColor, endColorVar ([r, g, b, a] floats 0-1),
//                      startSpin, endSpin, radialAccel, tangentialAccel, positionType ("free", "relative", "grouped")
//   "SubFile"        + file: an embedded layout, which replaces the node when it is read
//
// Every loader also takes what its base takes (see NodeLoader.h).
#pragma once

#include "engine/layout/NodeLoader.h"
#include "engine/nodes/Node.h"

namespace engine {

class LayerLoader : public NodeLoaderBase {
public:
    static LayerLoader* create() { return createInitialised<LayerLoader>(); }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& value,
                          LayoutReader* reader) override;
};

class LayerColorLoader : public LayerLoader {
public:
    static LayerColorLoader* create() { return createInitialised<LayerColorLoader>(); }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& value,
                          LayoutReader* reader) override;
};

class SpriteLoader : public NodeLoaderBase {
public:
    static SpriteLoader* create() { return createInitialised<SpriteLoader>(); }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& value,
                          LayoutReader* reader) override;
};

class LabelLoader : public SpriteLoader {
public:
    static LabelLoader* create() { return createInitialised<LabelLoader>(); }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& value,
                          LayoutReader* reader) override;
};

class MenuLoader : public LayerLoader {
public:
    static MenuLoader* create() { return createInitialised<MenuLoader>(); }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& value,
                          LayoutReader* reader) override;
};

class MenuItemImageLoader : public NodeLoaderBase {
public:
    static MenuItemImageLoader* create() { return createInitialised<MenuItemImageLoader>(); }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& value,
                          LayoutReader* reader) override;
};

class ParticleSystemLoader : public NodeLoaderBase {
public:
    static ParticleSystemLoader* create() { return createInitialised<ParticleSystemLoader>(); }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& value,
                          LayoutReader* reader) override;
};

// The node that stands for an embedded layout file until the reader replaces it with the embedded root.
class LayoutSubFileNode : public Node {
public:
    static LayoutSubFileNode* create();
    ~LayoutSubFileNode() override;
    Node* getEmbeddedRoot() const { return m_pEmbeddedRoot; }
    void setEmbeddedRoot(Node* root) { assignRetained(m_pEmbeddedRoot, root); }
    const std::string& getFile() const { return m_strFile; }
    void setFile(const std::string& file) { m_strFile = file; }

private:
    Node* m_pEmbeddedRoot = nullptr;   // retained until the reader puts it in the node's place
    std::string m_strFile;             // the embedded layout file
};

class SubFileLoader : public NodeLoaderBase {
public:
    static SubFileLoader* create() { return createInitialised<SubFileLoader>(); }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& value,
                          LayoutReader* reader) override;
};

}   // namespace engine
