/*
 * Walks the child list with a single index that splits it in three: leading children, the mask,
 * and the children clipped by it. VelaStencil brackets the last two parts, while visitMask lends
 * the mask's subtree an alpha-test program and then gives back its own programs. Every exit after
 * the push pops the model-view matrix.
 */
#include "framework/VelaClipNode.h"

#include <vector>

#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Matrix.h"
#include "engine/render/ShaderCache.h"
#include "framework/VelaStencil.h"
#include "framework/VelaUtil.h"

using namespace engine;

VelaClipNode* VelaClipNode::create() { return createInitialised<VelaClipNode>(); }

void VelaClipNode::visit() {
    if (!m_bVisible) return;
    modelViewStack().push();
    transform();
    const std::vector<Node*>& children = m_vecChildren;
    if (children.empty()) {
        modelViewStack().pop();
        return;
    }
    size_t i = 0;
    // With z values -2, -1, 0, 1 the loop ends at i = 2, so that child is the mask and the one at
    // 3 is clipped. A null entry also ends it.
    for (; i < children.size() && children[i] && children[i]->getZOrder() < 0; ++i) children[i]->visit();

    VelaStencil stencil;
    if (!stencil.begin_before_draw_mask()) {
        modelViewStack().pop();
        return;
    }
    if (i < children.size() && children[i]) visitMask(children[i++]);
    stencil.process_before_draw_child();
    for (; i < children.size(); ++i)
        if (children[i]) children[i]->visit();
    stencil.end();
    modelViewStack().pop();
}

// Draws the mask's subtree with its plain textured programs swapped for the alpha test.
void VelaClipNode::visitMask(Node* mask) {
    GLProgram* alphaTest = ShaderCache::shared().programForKey(kShaderPositionTextureColorAlphaTest);
    GLProgram* textured = ShaderCache::shared().programForKey(kShaderPositionTextureColor);
    std::vector<Node*> nodes;
    VelaUtil::findAllChildsByClass<Node>(mask, nodes, 9999, true);
    std::vector<GLProgram*> remembered;
    remembered.reserve(nodes.size());
    if (alphaTest) {
        flushDraws();   // the uniform changes under whatever is still queued
        alphaTest->use();
        alphaTest->setUniformFloat(kUniformAlphaTestValue, m_fAlphaThreshold);
    }
    for (Node* node : nodes) {
        GLProgram* program = node->getShaderProgram();
        // The extra reference keeps the program alive while the node uses another one; the
        // restoring loop releases it. Null programs are remembered too, so both lists keep the
        // same indexes.
        if (program) program->retain();
        remembered.push_back(program);
        if (alphaTest && program && program == textured) node->setShaderProgram(alphaTest);
    }
    mask->visit();
    for (size_t n = 0; n < nodes.size(); ++n) {
        nodes[n]->setShaderProgram(remembered[n]);
        if (remembered[n]) remembered[n]->release();
    }
}

Node* VelaClipNodeLoader::createNode(Node*, LayoutReader*) { return VelaClipNode::create(); }
