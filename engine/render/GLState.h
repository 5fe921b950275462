// GLState: a cache of the GL state the engine changes while drawing.
//
// The current program, the texture bound to unit 0, the blend function
// (colour and alpha factors apart), the enabled vertex arrays, the viewport,
// the scissor stack, the stencil state and the depth write mask are set
// through here, so repeated draws skip redundant GL calls. The engine batches
// quads (DrawPrimitives.h): every setter that really changes GL state first
// draws what waits in the batch, so a quad is always drawn under the state it
// was submitted with. Code that changes this state with GL directly calls
// `flushDraws` before and `invalidate` afterwards. A new GL context is
// announced through GLObjectRegistry::contextRecreated, which calls
// `markContextLost`.
//
// Threading: engine thread only.
#pragma once

#include <GLES2/gl2.h>

#include "engine/base/Geometry.h"

namespace engine {

// Source and destination factors for colour and, apart, for alpha.
//
// Render textures hold premultiplied pixels, so a blend that multiplies the
// colour by the source alpha (GL_SRC_ALPHA, a straight-alpha source) must not
// multiply alpha by itself again: unless alpha factors are given, alpha takes
// GL_ONE where colour takes GL_SRC_ALPHA, and the colour's factor otherwise.
// A straight texture then writes exactly what its premultiplied form would.
struct BlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;
    GLenum srcAlpha = src == GL_SRC_ALPHA ? GL_ONE : src;   // alpha's source factor
    GLenum dstAlpha = dst;                                  // alpha's destination factor
    constexpr bool operator==(const BlendFunc&) const = default;

    static constexpr BlendFunc premultiplied() { return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}; }
    // Colour multiplied by alpha as it blends; alpha written as coverage (see above).
    static constexpr BlendFunc straightAlpha() { return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc disabled() { return {GL_ONE, GL_ZERO}; }
};

// The stencil state, as GL_STENCIL_* queries would answer it.
struct StencilState {
    bool testEnabled = false;
    GLenum func = GL_ALWAYS;
    GLint ref = 0;
    GLuint valueMask = ~0u;
    GLenum failOp = GL_KEEP;
    GLenum depthFailOp = GL_KEEP;
    GLenum depthPassOp = GL_KEEP;
    GLuint writeMask = ~0u;
    GLint clearValue = 0;
    constexpr bool operator==(const StencilState&) const = default;
};

// A rectangle in frame-buffer pixels of the bound target, origin bottom left.
// Vertex attribute slots every built-in program binds its attributes to.
enum VertexAttrib : GLuint {
    kVertexAttribPosition = 0,
    kVertexAttribColor = 1,
    kVertexAttribTexCoords = 2,
};

namespace glstate {

void useProgram(GLuint program);
void bindTexture2D(GLuint texture);
// Forgets a deleted texture so a new one with the same name is bound again.
void deleteTexture(GLuint texture);
void deleteProgram(GLuint program);
void blendFunc(GLenum src, GLenum dst);
void blendFuncSeparate(GLenum src, GLenum dst, GLenum srcAlpha, GLenum dstAlpha);
inline void blendFunc(BlendFunc f) { blendFuncSeparate(f.src, f.dst, f.srcAlpha, f.dstAlpha); }
// Enables exactly the listed attribute arrays (a mask of 1 << VertexAttrib).
void enableVertexAttribs(unsigned mask);
// Stencil state, cached like the rest. Every setter first draws what is still
// waiting in the batch, so quads queued before a change are drawn under the old state.
StencilState stencilState();
void setStencilState(const StencilState& state);
void enableStencilTest(bool enabled);
void stencilFunc(GLenum func, GLint ref, GLuint valueMask);
void stencilOp(GLenum fail, GLenum depthFail, GLenum depthPass);
void stencilMask(GLuint writeMask);
void clearStencilValue(GLint value);
bool depthWriteMask();
void setDepthWriteMask(bool enabled);

// The viewport in frame-buffer pixels.
PixelRect viewport();
void setViewport(const PixelRect& rect);

// Scissor stack in frame-buffer pixels of the bound target. A push limits drawing to
// the rectangle's intersection with the enclosing scissor (an empty intersection
// draws nothing); a pop brings back the enclosing one, or no scissor at all.
// Beginning a render texture starts it with an empty stack; ending it brings the
// outer stack back.
void pushScissor(const PixelRect& pixels);
void popScissor();
bool isScissorActive();
PixelRect currentScissor();   // meaningful while a scissor is active
// Render textures bracket their pass with these (begin ... end).
void beginTargetScissor();
void endTargetScissor();

// Forgets everything cached; the next call of each kind reaches GL.
void invalidate();
// The GL context was made anew: names of textures, buffers and programs made
// before belong to the old context and must not be deleted in the new one,
// where the same numbers may name new objects. Objects compare the generation
// they were made in with the current one.
void markContextLost();
unsigned contextGeneration();
// Blending on, depth test off, the premultiplied blend function, unit 0 active.
void restoreDefaults();

}   // namespace glstate
}   // namespace engine
