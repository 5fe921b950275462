#include "framework/VelaStencil.h"

#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLState.h"
#include "engine/render/Matrix.h"

using namespace engine;

int VelaStencil::g_currentLayer = -1;

bool VelaStencil::begin_before_draw_mask() {
    m_bActive = false;
    if (g_currentLayer >= kLayerCount - 1) return false;
    ++g_currentLayer;
    m_uLayerBit = 1u << g_currentLayer;
    m_uLowerBits = m_uLayerBit - 1;
    m_uLayerAndLowerBits = m_uLayerBit | m_uLowerBits;

    const StencilState saved = glstate::stencilState();
    m_bSavedTestEnabled = saved.testEnabled;
    m_uSavedWriteMask = saved.writeMask;
    m_eSavedFunc = saved.func;
    m_iSavedRef = saved.ref;
    m_uSavedValueMask = saved.valueMask;
    m_eSavedFailOp = saved.failOp;
    m_eSavedDepthFailOp = saved.depthFailOp;
    m_eSavedDepthPassOp = saved.depthPassOp;
    if (!m_bSavedTestEnabled) glstate::enableStencilTest(true);

    glstate::stencilMask(m_uLayerBit);
    m_bSavedDepthWriteMask = glstate::depthWriteMask();
    if (m_bSavedDepthWriteMask) glstate::setDepthWriteMask(false);

    // The bit is clear everywhere (the target's clear, then every user's end). From here on
    // every fragment fails (it never reaches the colour buffer) but sets the bit; the pixels
    // the mask reaches are tracked, for the scissor of the content and the clear at the end.
    glstate::stencilFunc(GL_NEVER, static_cast<GLint>(m_uLayerBit), m_uLayerBit);
    glstate::stencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    trackDrawnBounds();
    m_bMaskTracked = true;
    m_bActive = true;
    return true;
}

void VelaStencil::takeMaskBounds() {
    if (!m_bMaskTracked) return;
    m_bMaskTracked = false;
    m_maskBounds = takeDrawnBounds();
    // Outside the mask's bounds nothing can pass, so the content is cut to them as well.
    glstate::pushScissor(m_maskBounds);
}

void VelaStencil::process_before_draw_child() {
    if (!m_bActive) return;
    takeMaskBounds();
    glstate::setDepthWriteMask(m_bSavedDepthWriteMask);
    glstate::stencilFunc(GL_EQUAL, static_cast<GLint>(m_uLayerAndLowerBits), m_uLayerAndLowerBits);
    glstate::stencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void VelaStencil::end() {
    if (!m_bActive) return;
    takeMaskBounds();
    clearLayerBitInMaskBounds();
    glstate::popScissor();
    glstate::stencilFunc(m_eSavedFunc, m_iSavedRef, m_uSavedValueMask);
    glstate::stencilOp(m_eSavedFailOp, m_eSavedDepthFailOp, m_eSavedDepthPassOp);
    glstate::stencilMask(m_uSavedWriteMask);
    if (!m_bSavedTestEnabled) glstate::enableStencilTest(false);
    --g_currentLayer;
    m_bActive = false;
}

// Every fragment fails and zeroes this layer's bit, inside the mask's bounds (the scissor):
// the bit is clear everywhere again for the next user.
void VelaStencil::clearLayerBitInMaskBounds() {
    if (m_maskBounds.width <= 0 || m_maskBounds.height <= 0) return;
    glstate::setDepthWriteMask(false);
    glstate::stencilMask(m_uLayerBit);
    glstate::stencilFunc(GL_NEVER, static_cast<GLint>(m_uLayerBit), m_uLayerBit);
    glstate::stencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullScreenQuadClearStencil();
    glstate::setDepthWriteMask(m_bSavedDepthWriteMask);
}

void VelaStencil::drawFullScreenQuadClearStencil() {
    // The batch is drawn under the matrices it was queued with before they change.
    flushDraws();
    // Under identity matrices the corners -1 and 1 are clip-space limits, so the quad covers the
    // viewport wherever the node stands.
    projectionStack().push();
    projectionStack().loadIdentity();
    modelViewStack().push();
    modelViewStack().loadIdentity();
    drawSolidRect(Point(-1, -1), Point(1, 1), Color4F{1, 1, 1, 1});
    // Draws the quad while the identity matrices and the caller's stencil settings still hold.
    flushDraws();
    modelViewStack().pop();
    projectionStack().pop();
}
