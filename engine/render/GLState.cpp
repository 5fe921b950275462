#include "engine/render/GLState.h"

namespace engine::glstate {

namespace {
constexpr GLuint kUnknown = static_cast<GLuint>(-1);

struct Cache {
    GLuint program = kUnknown;
    GLuint texture = kUnknown;
    GLenum blendSrc = kUnknown;
    GLenum blendDst = kUnknown;
    GLenum blendSrcAlpha = kUnknown;
    GLenum blendDstAlpha = kUnknown;
    unsigned attribs = ~0u;   // unknown: forces every attribute to be set
};

Cache g_cache;
constexpr unsigned kAttribCount = 3;
}  // namespace

void useProgram(GLuint program) {
    if (g_cache.program == program) return;
    g_cache.program = program;
    glUseProgram(program);
}

void bindTexture2D(GLuint texture) {
    if (g_cache.texture == texture) return;
    g_cache.texture = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void deleteTexture(GLuint texture) {
    if (g_cache.texture == texture) g_cache.texture = kUnknown;
    glDeleteTextures(1, &texture);
}

void deleteProgram(GLuint program) {
    if (g_cache.program == program) g_cache.program = kUnknown;
    glDeleteProgram(program);
}

void blendFunc(GLenum src, GLenum dst) { blendFunc(BlendFunc{src, dst}); }

void blendFuncSeparate(GLenum src, GLenum dst, GLenum srcAlpha, GLenum dstAlpha) {
    if (g_cache.blendSrc == src && g_cache.blendDst == dst && g_cache.blendSrcAlpha == srcAlpha &&
        g_cache.blendDstAlpha == dstAlpha)
        return;
    g_cache.blendSrc = src;
    g_cache.blendDst = dst;
    g_cache.blendSrcAlpha = srcAlpha;
    g_cache.blendDstAlpha = dstAlpha;
    glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
}

void enableVertexAttribs(unsigned mask) {
    for (unsigned i = 0; i < kAttribCount; ++i) {
        unsigned bit = 1u << i;
        bool wanted = (mask & bit) != 0;
        bool known = g_cache.attribs != ~0u;
        if (known && ((g_cache.attribs & bit) != 0) == wanted) continue;
        if (wanted)
            glEnableVertexAttribArray(i);
        else
            glDisableVertexAttribArray(i);
    }
    g_cache.attribs = mask;
}

void invalidate() { g_cache = Cache{}; }

namespace {
unsigned g_uContextGeneration = 0;
}

void markContextLost() {
    ++g_uContextGeneration;
    invalidate();
}

unsigned contextGeneration() { return g_uContextGeneration; }

void restoreDefaults() {
    invalidate();
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    blendFunc(BlendFunc::premultiplied());
}

}  // namespace engine::glstate
