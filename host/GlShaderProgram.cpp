/*
 * Compiles a vertex and a fragment shader and links them into one GL program, which the object
 * owns until it is destroyed. The program id is stored as the last step, so any earlier failure
 * leaves it 0 and the reason in the fault text.
 */
#include "host/GlShaderProgram.h"

#include <vector>

namespace KAV::Host {

namespace {

// Shaders and programs have separate query calls, chosen by the flag. The reported length counts
// the closing null, so 1 means an empty log.
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1)
        return "no log";
    std::vector<char> text(static_cast<std::size_t>(length));
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

}  // namespace

GlShaderProgram::GlShaderProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    // The fragment shader is not tried after a vertex failure, so the fault text keeps the first
    // error.
    const GLuint fragment = vertex != 0 ? Compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0)
            glDeleteShader(vertex);
        return;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Linked, the program keeps what it needs; the shaders can go.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        // The log has to be read before the program is deleted, as it goes with it.
        fault_ = "linking: " + InfoLog(program, true);
        glDeleteProgram(program);
        return;
    }
    program_ = program;
}

GlShaderProgram::~GlShaderProgram() {
    if (program_ != 0)
        glDeleteProgram(program_);
}

// Gives the shader's id, which the caller must delete, or 0 with the fault text set and nothing
// left to free.
GLuint GlShaderProgram::Compile(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        fault_ = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                 " shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace KAV::Host
