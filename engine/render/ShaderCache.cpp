#include "engine/render/ShaderCache.h"

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"

namespace engine {

namespace {

// Shared by the plain and the alpha-test program, so the varyings here must match those of both
// fragment shaders.
const char* kTexturedVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvpMatrix;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvpMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* kTexturedFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// The test uses the texture's alpha before the vertex colour is applied, so fading a sprite
// through its vertex colour does not change which fragments are cut. At a threshold of 0.5, a
// texel with alpha 0.5 is discarded.
const char* kAlphaTestFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float CC_alpha_value;
void main() {
    vec4 texColor = texture2D(u_texture, v_texCoord);
    if (texColor.a <= CC_alpha_value) discard;
    gl_FragColor = texColor * v_color;
}
)";

const char* kColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_mvpMatrix;
varying lowp vec4 v_color;
void main() {
    gl_Position = u_mvpMatrix * a_position;
    v_color = a_color;
}
)";

const char* kColorFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

struct BuiltIn {
    const char* name;
    const char* vertex;
    const char* fragment;
};

const BuiltIn kBuiltIns[] = {
    {kShaderPositionTextureColor, kTexturedVertex, kTexturedFragment},
    {kShaderPositionTextureColorAlphaTest, kTexturedVertex, kAlphaTestFragment},
    {kShaderPositionColor, kColorVertex, kColorFragment},
};

}   // namespace

ShaderCache& ShaderCache::shared() {
    // Never destroyed: what it holds may outlive the GL context at process exit.
    static ShaderCache* cache = new ShaderCache();
    return *cache;
}

// Fills gaps only: a program already held under a built-in name is kept. One that fails to build
// stays absent, so the next missed lookup tries it again.
void ShaderCache::loadDefaultShaders() {
    for (const BuiltIn& builtIn : kBuiltIns) {
        if (m_mapPrograms.count(builtIn.name)) continue;
        GLProgram* program = GLProgram::create(builtIn.name, builtIn.vertex, builtIn.fragment);
        if (program) addProgram(program, builtIn.name);
    }
}

GLProgram* ShaderCache::programForKey(const std::string& name) {
    auto found = m_mapPrograms.find(name);
    if (found == m_mapPrograms.end()) {
        loadDefaultShaders();
        found = m_mapPrograms.find(name);
    }
    if (found == m_mapPrograms.end()) {
        ENGINE_LOGE("ShaderCache", "no shader program named \"%s\"", name.c_str());
        return nullptr;
    }
    return found->second;
}

void ShaderCache::addProgram(GLProgram* program, const std::string& name) {
    if (!program) return;
    // Retained before the old entry is released, so adding the same program again under its name
    // cannot destroy it in between.
    program->retain();
    auto [it, inserted] = m_mapPrograms.emplace(name, program);
    if (!inserted) {
        it->second->release();
        it->second = program;
    }
}

void ShaderCache::recreateGLObjects() {
    // A second call within the same context generation does nothing, which avoids compiling
    // everything twice.
    if (m_uGeneration == glstate::contextGeneration()) return;
    m_uGeneration = glstate::contextGeneration();
    for (auto& [name, program] : m_mapPrograms)
        if (!program->reload()) ENGINE_LOGE("ShaderCache", "reloading \"%s\" failed", name.c_str());
    // Runs after the reloads, so programs built here are not compiled a second time.
    loadDefaultShaders();
}

// The built-in programs come back at the next missed lookup; programs added by callers have to be
// added again.
void ShaderCache::purge() {
    for (auto& [name, program] : m_mapPrograms) program->release();
    m_mapPrograms.clear();
}

}   // namespace engine
