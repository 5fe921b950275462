#include "engine/render/GLProgram.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLState.h"
#include "engine/render/Matrix.h"

namespace engine {

namespace {

// Returns 0 on failure, which GL never gives out as a shader name, so build can test the result
// directly.
GLuint compileShader(GLenum type, const std::string& source, const std::string& programName) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;

    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero and is 0 when there is no log, so at least one
    // byte is kept for a valid empty string.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    ENGINE_LOGE("GLProgram", "%s: %s shader does not compile: %s", programName.c_str(),
                type == GL_VERTEX_SHADER ? "vertex" : "fragment", log.data());
    glDeleteShader(shader);
    return 0;
}

}   // namespace

GLProgram* GLProgram::create(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    return createWith(&GLProgram::init, name, vertexSource, fragmentSource);
}

bool GLProgram::init(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    m_strName = name;
    m_strVertexSource = vertexSource;
    m_strFragmentSource = fragmentSource;
    return build();
}

GLProgram::~GLProgram() { destroyProgram(); }

void GLProgram::destroyProgram() {
    // Going through glstate draws the waiting batch first and forgets the cached name, which GL
    // may give out again.
    if (m_uProgram) glstate::deleteProgram(m_uProgram);
    m_uProgram = 0;
    m_mapUniforms.clear();
    m_iMvpLocation = -1;
}

bool GLProgram::build() {
    GLuint vertex = compileShader(GL_VERTEX_SHADER, m_strVertexSource, m_strName);
    GLuint fragment = compileShader(GL_FRAGMENT_SHADER, m_strFragmentSource, m_strName);
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute slots take effect at the next link, so these calls must stay before glLinkProgram.
    glBindAttribLocation(program, kVertexAttribPosition, "a_position");
    glBindAttribLocation(program, kVertexAttribColor, "a_color");
    glBindAttribLocation(program, kVertexAttribTexCoords, "a_texCoord");
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);

    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[512] = {0};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        ENGINE_LOGE("GLProgram", "%s: program does not link: %s", m_strName.c_str(), log);
        glDeleteProgram(program);
        return false;
    }
    m_uProgram = program;
    m_iMvpLocation = glGetUniformLocation(program, "u_mvpMatrix");
    m_bMatrixUploaded = false;
    glstate::useProgram(program);
    GLint sampler = glGetUniformLocation(program, "u_texture");
    if (sampler >= 0) glUniform1i(sampler, 0);
    return true;
}

bool GLProgram::reload() {
    // The old program name belongs to a context that is gone: forget it without deleting.
    m_uProgram = 0;
    // A new link may assign other locations, so the old ones cannot be reused.
    m_mapUniforms.clear();
    m_iMvpLocation = -1;
    m_bMatrixUploaded = false;
    return build();
}

void GLProgram::use() { useWithProjection(projectionStack().top()); }

void GLProgram::useWithProjection(const Mat4& projection) {
    glstate::useProgram(m_uProgram);
    if (m_iMvpLocation < 0) return;
    if (m_bMatrixUploaded && std::equal(projection.m, projection.m + 16, m_aUploadedMatrix)) return;
    glUniformMatrix4fv(m_iMvpLocation, 1, GL_FALSE, projection.m);
    std::copy_n(projection.m, 16, m_aUploadedMatrix);
    m_bMatrixUploaded = true;
}

GLint GLProgram::getUniformLocation(const std::string& uniform) {
    auto found = m_mapUniforms.find(uniform);
    if (found != m_mapUniforms.end()) return found->second;
    GLint location = glGetUniformLocation(m_uProgram, uniform.c_str());
    // A location of -1 is stored too, so an unknown name is looked up in GL just once per link.
    m_mapUniforms.emplace(uniform, location);
    return location;
}

void GLProgram::setUniformFloat(const std::string& uniform, float value) {
    GLint location = getUniformLocation(uniform);
    if (location < 0) return;
    // An explicit flush is needed because useProgram returns early, without flushing, when this
    // program is already current.
    flushDraws();
    glstate::useProgram(m_uProgram);
    glUniform1f(location, value);
}

void GLProgram::setUniformInt(const std::string& uniform, int value) {
    GLint location = getUniformLocation(uniform);
    if (location < 0) return;
    flushDraws();
    glstate::useProgram(m_uProgram);
    glUniform1i(location, value);
}

}   // namespace engine
