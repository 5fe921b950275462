// ShaderCache: the built-in shader programs, by name.
//
//   "ShaderPositionTextureColor"           textured quads tinted by vertex colour
//   "ShaderPositionTextureColorAlphaTest"  the same, discarding fragments whose
//                                          texture alpha is <= "CC_alpha_value"
//   "ShaderPositionColor"                  solid shapes in vertex colour
//
// The programs are built on first use with the current GL context. The cache
// is a GLObject: after a lost context it builds every program it holds again
// from its sources (programs outside the cache belong to whoever made them).
#pragma once

#include <map>
#include <string>

#include "engine/render/GLObjectRegistry.h"

namespace engine {

class GLProgram;

inline constexpr const char* kShaderPositionTextureColor = "ShaderPositionTextureColor";
inline constexpr const char* kShaderPositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
inline constexpr const char* kShaderPositionColor = "ShaderPositionColor";
inline constexpr const char* kUniformAlphaTestValue = "CC_alpha_value";

class ShaderCache : public GLObject {
public:
    static ShaderCache& shared();

    // Null (with a diagnostic) for a name that is neither built in nor added.
    GLProgram* programForKey(const std::string& name);
    void addProgram(GLProgram* program, const std::string& name);   // retains
    // Builds every held program again and the missing built-in ones (in a new GL context).
    void recreateGLObjects() override;
    // Releases every program (the GL context is about to go).
    void purge();

private:
    ShaderCache() = default;
    void loadDefaultShaders();

    std::map<std::string, GLProgram*> m_mapPrograms;   // retained
    unsigned m_uGeneration = 0;                        // the GL context generation the programs belong to
};

}   // namespace engine
