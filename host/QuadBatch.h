#pragma once

#include <array>
#include <memory>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "host/GlShaderProgram.h"

namespace KAV::Host {

// Textured, tinted quads in output pixels (origin top-left, y down), drawn
// in the order they are added and blended over what is there: the world's
// sprites, the UI and the host's overlays. Quads sharing a texture go to
// the driver together; a new texture sends what has gathered.
//
// A quad shows a rectangle of its texture (`rect`: left, top, width,
// height in texture coordinates 0..1, rows from the top). `shift` moves the
// image inside the quad in rect widths and heights; a shifted image wraps
// around inside its rect rather than showing the texture's neighbours.
class QuadBatch {
public:
    // Corners on the output: the image's bottom-left, bottom-right,
    // top-right and top-left as shown.
    using Corners = std::array<glm::vec2, 4>;

    // Made with the GL context current; Valid() is false (and Fault()
    // says why) when its shaders cannot be built.
    QuadBatch();
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    bool Valid() const { return program_.Valid(); }
    const std::string& Fault() const { return program_.Fault(); }

    // Starts drawing onto an output of `size` pixels; sets the blending.
    void Begin(glm::vec2 size);
    void Add(GLuint texture, const Corners& corners, const engine::Color& color,
             const glm::vec4& rect = {0.0f, 0.0f, 1.0f, 1.0f}, glm::vec2 shift = {0.0f, 0.0f});
    // A rectangle of plain colour.
    void AddPlain(const Corners& corners, const engine::Color& color) {
        Add(white_, corners, color);
    }
    // Sends what has gathered.
    void Flush();

private:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 local;  // across the rect, bottom-up, shift included
        glm::vec4 rect;
        glm::vec4 color;
        float wrap;
    };
    static constexpr std::size_t kMaxQuads = 4096;

    GlShaderProgram program_;
    GLint screenUniform_ = -1;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint white_ = 0;
    GLuint texture_ = 0;
    std::vector<Vertex> vertices_;
};

}  // namespace KAV::Host
