// GLProgram: a linked vertex and fragment shader pair with its uniforms.
//
// Attributes are bound to the fixed slots of VertexAttrib before linking, so
// every program reads positions, colours and texture coordinates from the
// same arrays. `use` makes the program current and loads the built-in
// uniform "u_mvpMatrix" with the projection: the batch hands the program
// vertices already moved by the model-view (DrawPrimitives.h). The matrix is
// uploaded only when it differs from the one the program last received.
// Other uniforms are set by name; setting one first draws what waits in the
// batch, which was meant to be drawn with the old value. Programs are shared through the ShaderCache and retained by the
// nodes that draw with them.
#pragma once

#include <GLES2/gl2.h>

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

struct Mat4;

class GLProgram : public Ref {
public:
    // Compiles and links; null with a diagnostic naming `name` on failure.
    static GLProgram* create(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~GLProgram() override;

    const std::string& getName() const { return m_strName; }
    GLuint getProgram() const { return m_uProgram; }

    // Makes the program current and loads the projection on top of the stack.
    void use();
    // The same with a given projection (the batch's, which the stack may have left).
    void useWithProjection(const Mat4& projection);
    GLint getUniformLocation(const std::string& uniform);
    void setUniformFloat(const std::string& uniform, float value);
    void setUniformInt(const std::string& uniform, int value);

    // Compiles and links again from the kept sources (after a lost GL context).
    bool reload();

    bool init(const std::string& name, const char* vertexSource, const char* fragmentSource);

private:
    bool build();
    void destroyProgram();

    std::string m_strName;   // the cache key, e.g. "ShaderPositionColor"
    std::string m_strVertexSource;
    std::string m_strFragmentSource;
    GLuint m_uProgram = 0;                                  // 0 until linked
    GLint m_iMvpLocation = -1;                              // "u_mvpMatrix", -1 when the program has none
    float m_aUploadedMatrix[16] = {};                       // what "u_mvpMatrix" holds now
    bool m_bMatrixUploaded = false;                         // false until the first upload after linking
    std::unordered_map<std::string, GLint> m_mapUniforms;   // looked-up locations
};

}   // namespace engine
