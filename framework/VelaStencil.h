// VelaStencil: one bit of the stencil buffer per nesting level, for drawing
// a subtree only where a mask drew.
//
// A user keeps one on the stack for the draw of one node:
//   1. `begin_before_draw_mask()` takes the next of the 8 layers and sets GL
//      up so that what is drawn next only sets its bit (nothing reaches the
//      colour buffer, depth writes off). False when all 8 layers are in use:
//      then nothing was changed.
//   2. Draw the mask; the pixels it reaches are tracked (trackDrawnBounds).
//   3. `process_before_draw_child()`: from now on drawing passes only where
//      this mask and every enclosing one drew, and is cut by a scissor to the
//      mask's bounds, outside which nothing could pass.
//   4. Draw the masked content.
//   5. `end()` clears the bit again inside the mask's bounds, brings back the
//      stencil and depth-write state saved at step 1 and frees the layer.
//
// A layer's bit is clear everywhere between users: the frame's clear and a
// render texture's first clear start it so, and every end leaves it so. So
// no user clears the whole viewport: a stencil clear covers only the pixels
// its mask reached.
// Steps 3 and 5 do nothing unless step 1 succeeded. Every successful begin
// has its end in the same visit, so `g_currentLayer` is -1 between frames.
//
// GL state goes through the engine's cache (glstate::), whose setters draw
// the queued batch first, so what was queued before a step is drawn under the
// state it was queued in.
//
// Threading: the engine (drawing) thread only; `g_currentLayer` is a plain static.
//
//   VelaStencil stencil;
//   if (stencil.begin_before_draw_mask()) {
//       mask->visit();
//       stencil.process_before_draw_child();
//       content->visit();
//       stencil.end();
//   }
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/render/GLState.h"

class VelaStencil {
public:
    static constexpr int kLayerCount = 8;
    // The index of the innermost layer in use; -1 when none is.
    static int g_currentLayer;

    bool begin_before_draw_mask();
    void process_before_draw_child();
    void end();
    // A solid quad over the whole viewport, drawn with identity matrices (the scissor cuts it).
    static void drawFullScreenQuadClearStencil();

    bool isActive() const { return m_bActive; }

private:
    uint32_t m_uLayerBit = 0;               // 1 << the layer index
    uint32_t m_uLowerBits = 0;              // the bits of every enclosing layer (layer bit - 1)
    uint32_t m_uLayerAndLowerBits = 0;      // both
    bool m_bSavedTestEnabled = false;       // GL_STENCIL_TEST before begin
    GLuint m_uSavedWriteMask = ~0u;         // GL_STENCIL_WRITEMASK
    GLenum m_eSavedFunc = GL_ALWAYS;        // GL_STENCIL_FUNC
    GLint m_iSavedRef = 0;                  // GL_STENCIL_REF
    GLuint m_uSavedValueMask = ~0u;         // GL_STENCIL_VALUE_MASK
    GLenum m_eSavedFailOp = GL_KEEP;        // GL_STENCIL_FAIL
    GLenum m_eSavedDepthFailOp = GL_KEEP;   // GL_STENCIL_PASS_DEPTH_FAIL
    GLenum m_eSavedDepthPassOp = GL_KEEP;   // GL_STENCIL_PASS_DEPTH_PASS
    bool m_bSavedDepthWriteMask = true;     // GL_DEPTH_WRITEMASK
    bool m_bActive = false;                 // begin succeeded; the later steps act only then
    bool m_bMaskTracked = false;            // the mask's bounds are being tracked (steps 1 to 3)
    engine::PixelRect m_maskBounds;         // target pixels the mask reached; empty until step 3

    void takeMaskBounds();
    void clearLayerBitInMaskBounds();
};
