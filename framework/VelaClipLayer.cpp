#include "framework/VelaClipLayer.h"

#include "engine/base/Signature.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/Matrix.h"
#include "framework/VelaNodeLoaders.h"
#include "framework/VelaScissorLayer.h"
#include "framework/VelaStencil.h"

using namespace engine;

VelaClipLayer* VelaClipLayer::create() { return createInitialised<VelaClipLayer>(); }

void VelaClipLayer::addOwnDrawingToSignature(uint64_t& signature) const {
    mixIntoSignature(signature, &m_bUseBackgroundColor, sizeof m_bUseBackgroundColor);
    LayerColor::addOwnDrawingToSignature(signature);
}

void VelaClipLayer::visit() {
    if (!m_bVisible) return;
    modelViewStack().push();
    transform();
    bool rectangular = VelaScissorLayer::isVisitedRectAxisAligned(m_contentSize);
    PixelRect rect = VelaScissorLayer::visitedRectInPixels(m_contentSize);
    modelViewStack().pop();
    if (rectangular) {
        glstate::pushScissor(rect);
        drawClipped();
        glstate::popScissor();
        return;
    }
    VelaStencil stencil;
    if (!stencil.begin_before_draw_mask()) return;
    modelViewStack().push();
    transform();
    drawSolidRect(Point(0, 0), Point(m_contentSize.width, m_contentSize.height), Color4F{1, 1, 1, 1});
    modelViewStack().pop();
    stencil.process_before_draw_child();
    drawClipped();
    stencil.end();
}

void VelaClipLayer::drawClipped() {
    if (m_bUseBackgroundColor) {
        modelViewStack().push();
        transform();
        drawColorFill();
        modelViewStack().pop();
    }
    LayerColor::visit();
}

Node* VelaClipLayerLoader::createNode(Node*, LayoutReader*) { return VelaClipLayer::create(); }

bool VelaClipLayerLoader::onHandleProperty(Node* node, Node* parent, const std::string& name, const Json::Value& raw,
                                           LayoutReader* reader) {
    if (name != "useBackgroundColor") return LayerColorLoader::onHandleProperty(node, parent, name, raw, reader);
    return handleCheckProperty(reader, node, name, raw,
                               [node](bool use) { static_cast<VelaClipLayer*>(node)->setUseBackgroundColor(use); });
}
