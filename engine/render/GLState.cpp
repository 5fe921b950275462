#include "engine/render/GLState.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/DrawPrimitives.h"

namespace engine::glstate {

namespace {
// Zero cannot mean unknown here: it is a real value for a program, a texture and a blend factor
// (GL_ZERO).
constexpr GLuint kUnknown = static_cast<GLuint>(-1);
// Covers slots 0 to 2 of VertexAttrib; a slot added there needs a higher count, or
// enableVertexAttribs will not reach it.
constexpr unsigned kAttribCount = 3;

// What GL holds now, as far as the engine knows. `known` flags mark state that
// must be read from (or written to) GL before it can be trusted again.
struct Cache {
    GLuint program = kUnknown;
    GLuint texture = kUnknown;
    GLenum blendSrc = kUnknown;
    GLenum blendDst = kUnknown;
    GLenum blendSrcAlpha = kUnknown;
    GLenum blendDstAlpha = kUnknown;
    unsigned attribs = ~0u;   // unknown: forces every attribute to be set
    bool stencilKnown = false;
    StencilState stencil;
    bool depthWriteKnown = false;
    bool depthWrite = true;
    bool viewportKnown = false;
    PixelRect viewport;
    bool scissorKnown = false;   // whether scissorEnabled / scissorRect match GL
    bool scissorEnabled = false;
    PixelRect scissorRect;
};

// One scissor entry: a rectangle, or the start of a render-texture pass, which
// hides the enclosing target's scissors until its end.
struct ScissorEntry {
    PixelRect rect;
    bool targetStart = false;
};

Cache g_cache;
std::vector<ScissorEntry> g_vecScissors = [] {
    std::vector<ScissorEntry> stack;
    stack.reserve(32);   // deep nesting is rare; steady frames never grow it
    return stack;
}();
unsigned g_uContextGeneration = 0;

// A target start on top counts as no scissor, which is how a render-texture pass hides the outer
// rectangles without removing them.
bool scissorOnTop() { return !g_vecScissors.empty() && !g_vecScissors.back().targetStart; }

// Makes GL's scissor test match the top of the stack.
void applyScissor() {
    bool enabled = scissorOnTop();
    PixelRect rect = enabled ? g_vecScissors.back().rect : PixelRect{};
    // While the test is off the rectangle has no effect, so it is compared only when a scissor is
    // wanted.
    if (g_cache.scissorKnown && g_cache.scissorEnabled == enabled && (!enabled || g_cache.scissorRect == rect)) return;
    flushDraws();
    if (enabled) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(rect.x, rect.y, rect.width, rect.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    g_cache.scissorKnown = true;
    g_cache.scissorEnabled = enabled;
    g_cache.scissorRect = rect;
}

GLint queryInt(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

const StencilState& knownStencil() {
    if (!g_cache.stencilKnown) {
        StencilState& s = g_cache.stencil;
        s.testEnabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
        s.func = static_cast<GLenum>(queryInt(GL_STENCIL_FUNC));
        s.ref = queryInt(GL_STENCIL_REF);
        s.valueMask = static_cast<GLuint>(queryInt(GL_STENCIL_VALUE_MASK));
        s.failOp = static_cast<GLenum>(queryInt(GL_STENCIL_FAIL));
        s.depthFailOp = static_cast<GLenum>(queryInt(GL_STENCIL_PASS_DEPTH_FAIL));
        s.depthPassOp = static_cast<GLenum>(queryInt(GL_STENCIL_PASS_DEPTH_PASS));
        s.writeMask = static_cast<GLuint>(queryInt(GL_STENCIL_WRITEMASK));
        s.clearValue = queryInt(GL_STENCIL_CLEAR_VALUE);
        g_cache.stencilKnown = true;
    }
    return g_cache.stencil;
}
}   // namespace

// ---- program, texture, blend, attributes -------------------------------------

void useProgram(GLuint program) {
    if (g_cache.program == program) return;
    flushDraws();
    // Stored after the flush, because drawing the batch may itself make another program current
    // through this function.
    g_cache.program = program;
    glUseProgram(program);
}

void bindTexture2D(GLuint texture) {
    if (g_cache.texture == texture) return;
    flushDraws();
    g_cache.texture = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void deleteTexture(GLuint texture) {
    flushDraws();   // a waiting quad may still sample it
    // GL binds texture 0 in place of a deleted bound one, so the cached name no longer describes
    // the binding.
    if (g_cache.texture == texture) g_cache.texture = kUnknown;
    glDeleteTextures(1, &texture);
}

void deleteProgram(GLuint program) {
    flushDraws();
    // GL keeps a current program alive until another replaces it. Marking it unknown makes the
    // next useProgram reach GL even if the number is the same.
    if (g_cache.program == program) g_cache.program = kUnknown;
    glDeleteProgram(program);
}

// Lets BlendFunc choose the alpha factors: GL_SRC_ALPHA with GL_ONE_MINUS_SRC_ALPHA gives GL_ONE
// and GL_ONE_MINUS_SRC_ALPHA for alpha.
void blendFunc(GLenum src, GLenum dst) { blendFunc(BlendFunc{src, dst}); }

void blendFuncSeparate(GLenum src, GLenum dst, GLenum srcAlpha, GLenum dstAlpha) {
    // All four factors count, since two blends can agree on colour and differ on alpha.
    if (g_cache.blendSrc == src && g_cache.blendDst == dst && g_cache.blendSrcAlpha == srcAlpha &&
        g_cache.blendDstAlpha == dstAlpha)
        return;
    flushDraws();
    g_cache.blendSrc = src;
    g_cache.blendDst = dst;
    g_cache.blendSrcAlpha = srcAlpha;
    g_cache.blendDstAlpha = dstAlpha;
    glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
}

void enableVertexAttribs(unsigned mask) {
    if (g_cache.attribs == mask) return;
    flushDraws();
    bool known = g_cache.attribs != ~0u;
    for (unsigned i = 0; i < kAttribCount; ++i) {
        unsigned bit = 1u << i;
        bool wanted = (mask & bit) != 0;
        if (known && ((g_cache.attribs & bit) != 0) == wanted) continue;
        if (wanted) glEnableVertexAttribArray(i);
        else glDisableVertexAttribArray(i);
    }
    g_cache.attribs = mask;
}

// ---- stencil and depth writes ----------------------------------------------------

StencilState stencilState() { return knownStencil(); }

void setStencilState(const StencilState& state) {
    // Each call compares its own part, so putting back a saved state sends GL only the parts that
    // differ.
    enableStencilTest(state.testEnabled);
    stencilFunc(state.func, state.ref, state.valueMask);
    stencilOp(state.failOp, state.depthFailOp, state.depthPassOp);
    stencilMask(state.writeMask);
    clearStencilValue(state.clearValue);
}

void enableStencilTest(bool enabled) {
    StencilState s = knownStencil();
    if (s.testEnabled == enabled) return;
    flushDraws();
    if (enabled) glEnable(GL_STENCIL_TEST);
    else glDisable(GL_STENCIL_TEST);
    g_cache.stencil.testEnabled = enabled;
}

void stencilFunc(GLenum func, GLint ref, GLuint valueMask) {
    StencilState s = knownStencil();
    // One GL call sets all three values, so a change in any of them sends them all.
    if (s.func == func && s.ref == ref && s.valueMask == valueMask) return;
    flushDraws();
    glStencilFunc(func, ref, valueMask);
    g_cache.stencil.func = func;
    g_cache.stencil.ref = ref;
    g_cache.stencil.valueMask = valueMask;
}

void stencilOp(GLenum fail, GLenum depthFail, GLenum depthPass) {
    StencilState s = knownStencil();
    if (s.failOp == fail && s.depthFailOp == depthFail && s.depthPassOp == depthPass) return;
    flushDraws();
    glStencilOp(fail, depthFail, depthPass);
    g_cache.stencil.failOp = fail;
    g_cache.stencil.depthFailOp = depthFail;
    g_cache.stencil.depthPassOp = depthPass;
}

void stencilMask(GLuint writeMask) {
    if (knownStencil().writeMask == writeMask) return;
    flushDraws();
    glStencilMask(writeMask);
    g_cache.stencil.writeMask = writeMask;
}

void clearStencilValue(GLint value) {
    if (knownStencil().clearValue == value) return;
    glClearStencil(value);   // affects clears only, never a waiting draw
    g_cache.stencil.clearValue = value;
}

bool depthWriteMask() {
    if (!g_cache.depthWriteKnown) {
        GLboolean enabled = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &enabled);
        g_cache.depthWrite = enabled == GL_TRUE;
        g_cache.depthWriteKnown = true;
    }
    return g_cache.depthWrite;
}

void setDepthWriteMask(bool enabled) {
    if (depthWriteMask() == enabled) return;
    flushDraws();
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    g_cache.depthWrite = enabled;
}

// ---- viewport and scissor -------------------------------------------------------

PixelRect viewport() {
    if (!g_cache.viewportKnown) {
        GLint v[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, v);
        g_cache.viewport = {v[0], v[1], v[2], v[3]};
        g_cache.viewportKnown = true;
    }
    return g_cache.viewport;
}

void setViewport(const PixelRect& rect) {
    // Unlike the stencil setters this does not query GL when the state is unknown: one call
    // replaces the whole rectangle, so sending it is enough.
    if (g_cache.viewportKnown && g_cache.viewport == rect) return;
    flushDraws();
    glViewport(rect.x, rect.y, rect.width, rect.height);
    g_cache.viewport = rect;
    g_cache.viewportKnown = true;
}

void pushScissor(const PixelRect& pixels) {
    PixelRect rect = pixels;
    // A negative size becomes an empty scissor that draws nothing; GL would refuse it and keep the
    // previous rectangle.
    if (rect.width < 0) rect.width = 0;
    if (rect.height < 0) rect.height = 0;
    // The top entry is already cut to those below it, so intersecting with it alone respects the
    // whole nesting. The first push in a target is taken as it is.
    if (scissorOnTop()) rect = intersect(g_vecScissors.back().rect, rect);
    g_vecScissors.push_back({rect, false});
    applyScissor();
}

void popScissor() {
    // Also stops at a target start, so a surplus pop inside a pass cannot remove a scissor of the
    // enclosing target.
    if (!scissorOnTop()) {
        ENGINE_LOGE("GLState", "popScissor without a matching pushScissor in this target; ignored");
        return;
    }
    g_vecScissors.pop_back();
    applyScissor();
}

bool isScissorActive() { return scissorOnTop(); }

// An empty rectangle is returned both for no scissor and for an empty one; isScissorActive tells
// them apart.
PixelRect currentScissor() { return scissorOnTop() ? g_vecScissors.back().rect : PixelRect{}; }

void beginTargetScissor() {
    g_vecScissors.push_back({PixelRect{}, true});
    // With the marker on top this turns the scissor test off for the new target.
    applyScissor();
}

void endTargetScissor() {
    size_t unbalanced = 0;
    while (!g_vecScissors.empty() && !g_vecScissors.back().targetStart) {
        g_vecScissors.pop_back();
        ++unbalanced;
    }
    if (unbalanced)
        ENGINE_LOGE("GLState", "%zu scissor(s) pushed in a render-texture pass were never popped", unbalanced);
    if (!g_vecScissors.empty()) g_vecScissors.pop_back();
    applyScissor();
}

// ---- context ----------------------------------------------------------------------

void invalidate() {
    flushDraws();
    g_cache = Cache{};
}

void markContextLost() {
    ++g_uContextGeneration;
    g_cache = Cache{};   // what waits in the batch belongs to the old context too
    discardDraws();
}

unsigned contextGeneration() { return g_uContextGeneration; }

void restoreDefaults() {
    // Must come first: with stale cached values, the blendFunc and applyScissor calls below could
    // be skipped as redundant.
    invalidate();
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // bindTexture2D does not select a unit, so it relies on unit 0 staying active.
    glActiveTexture(GL_TEXTURE0);
    blendFunc(BlendFunc::premultiplied());
    applyScissor();
}

}   // namespace engine::glstate
