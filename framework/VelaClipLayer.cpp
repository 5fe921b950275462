#include "framework/VelaClipLayer.h"

#include "engine/render/Matrix.h"
#include "framework/VelaNodeLoaders.h"

using namespace engine;

VelaClipLayer* VelaClipLayer::create() { return createInitialised<VelaClipLayer>(); }

void VelaClipLayer::visit() {
    if (!m_bVisible) return;
    modelViewStack().push();
    transform();
    if (m_bUseBackgroundColor) drawColorFill();
    drawSubtree();
    modelViewStack().pop();
}

Node* VelaClipLayerLoader::createNode(Node*, LayoutReader*) { return VelaClipLayer::create(); }

bool VelaClipLayerLoader::onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& raw,
                                           LayoutReader* reader) {
    if (name != "useBackgroundColor") return LayerColorLoader::onHandleProperty(node, parent, name, raw, reader);
    return handleCheckProperty(reader, node, name, raw,
                               [node](bool use) { static_cast<VelaClipLayer*>(node)->setUseBackgroundColor(use); });
}
