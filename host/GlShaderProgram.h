#pragma once

#include <string>

#include <epoxy/gl.h>

namespace KAV::Host {

// One linked GLSL program from a vertex and a fragment shader's source. A
// shader that does not compile or link leaves the program invalid, with
// the driver's log in the fault text.
class GlShaderProgram {
public:
    GlShaderProgram(const char* vertexSource, const char* fragmentSource);
    ~GlShaderProgram();
    GlShaderProgram(const GlShaderProgram&) = delete;
    GlShaderProgram& operator=(const GlShaderProgram&) = delete;

    bool Valid() const { return program_ != 0; }
    const std::string& Fault() const { return fault_; }
    GLuint Id() const { return program_; }
    // A uniform's location (-1 when the program has none of that name,
    // which setting a uniform quietly ignores).
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint Compile(GLenum stage, const char* source);

    GLuint program_ = 0;
    std::string fault_;
};

}  // namespace KAV::Host
