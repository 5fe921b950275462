// ShaderCache: the built-in shader programs, by name.
//
//   "ShaderPositionTextureColor"           textured quads tinted by vertex colour
//   "ShaderPositionTextureColorAlphaTest"  the same, discarding fragments whose
//                                          texture alpha is <= "CC_alpha_value"
//   "ShaderPositionColor"                  solid shapes in vertex colour
//
// The programs are built on first use with the current GL context.
// `reloadDefaultShaders` rebuilds them after the context was re-created.
#pragma once

#include <map>
#include <string>

namespace engine {

class GLProgram;

inline constexpr const char* kShaderPositionTextureColor = "ShaderPositionTextureColor";
inline constexpr const char* kShaderPositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
inline constexpr const char* kShaderPositionColor = "ShaderPositionColor";
inline constexpr const char* kUniformAlphaTestValue = "CC_alpha_value";

class ShaderCache {
public:
    static ShaderCache& shared();

    // Null (with a diagnostic) for a name that is neither built in nor added.
    GLProgram* programForKey(const std::string& name);
    void addProgram(GLProgram* program, const std::string& name);   // retains
    void reloadDefaultShaders();
    // Releases every program (the GL context is about to go).
    void purge();

private:
    ShaderCache() = default;
    void loadDefaultShaders();

    std::map<std::string, GLProgram*> m_mapPrograms;   // retained
};

}  // namespace engine
