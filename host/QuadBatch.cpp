/*
 * Gathers quads as vertices in memory and sends them to GL in as few draw calls as their order
 * allows. Begin must come first, since it selects the program, the output size and the blending.
 * Add then appends four vertices per quad, calling Flush by itself when the texture changes or the
 * list is full. The caller has to Flush after the last Add, because quads still waiting are
 * dropped by the next Begin.
 */
#include "host/QuadBatch.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "host/TextureCache.h"

namespace KAV::Host {

namespace {

// The y axis is turned over here: on a 1920x1080 output, pixel (0, 0) becomes (-1, 1) and (1920,
// 1080) becomes (1, -1).
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 local;
layout(location = 2) in vec4 rect;
layout(location = 3) in vec4 color;
layout(location = 4) in float wrap;
uniform vec2 outputSize;
out vec2 vLocal;
out vec4 vRect;
out vec4 vColor;
out float vWrap;
void main() {
    vec2 ndc = vec2(position.x / outputSize.x * 2.0 - 1.0, 1.0 - position.y / outputSize.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
    vLocal = local;
    vRect = rect;
    vColor = color;
    vWrap = wrap;
}
)";

// The rect's fraction at this point, bottom-up: wrapped for a shifted
// image, held to the rect's edges for the rest (so a texel of the image's
// neighbour never bleeds in at an edge).
const char* const kFragmentShader = R"(#version 330 core
in vec2 vLocal;
in vec4 vRect;
in vec4 vColor;
in float vWrap;
uniform sampler2D image;
out vec4 fragment;
void main() {
    vec2 f = vWrap > 0.5 ? fract(vLocal) : clamp(vLocal, 0.0, 1.0);
    vec2 uv = vec2(vRect.x + vRect.z * f.x, vRect.y + vRect.w * (1.0 - f.y));
    fragment = texture(image, uv) * vColor;
}
)";

}  // namespace

// When the shaders fail to build, the early return leaves every GL name at zero, which the
// destructor and the other methods rely on.
QuadBatch::QuadBatch() : program_(kVertexShader, kFragmentShader) {
    if (!program_.Valid())
        return;
    screenUniform_ = program_.Uniform("outputSize");
    glUseProgram(program_.Id());
    // Sampler values belong to the program, so setting it once is enough; Flush binds its texture
    // to the same unit 0.
    glUniform1i(program_.Uniform("image"), 0);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Room for 4096 * 4 = 16384 vertices, with no contents yet. Flush writes into this storage
    // without growing it, so Add must not gather more.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuads * 4 * sizeof(Vertex)), nullptr,
                 GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // The attribute pointer records whichever buffer is bound to GL_ARRAY_BUFFER at the call, so
    // vertexBuffer_ has to be bound before this runs.
    const auto attribute = [stride](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, local));
    attribute(2, 4, offsetof(Vertex, rect));
    attribute(3, 4, offsetof(Vertex, color));
    attribute(4, 1, offsetof(Vertex, wrap));
    // Every batch's quads are 0-1-2, 0-2-3 of their four corners: one index
    // list made once serves them all.
    std::vector<std::uint32_t> indices;
    indices.reserve(kMaxQuads * 6);
    // Quad 1, for example, gets the indices 4, 5, 6, 4, 6, 7.
    for (std::uint32_t q = 0; q < kMaxQuads; ++q)
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(q * 4 + i);
    glGenBuffers(1, &indexBuffer_);
    // The vertex array remembers this binding, so it must be made while vertexArray_ is bound;
    // Flush then needs no index buffer bind of its own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // One white texel multiplied by the tint gives the tint itself, which lets AddPlain share the
    // shader and the batching of textured quads.
    white_ = TextureCache::Upload(white, 1, 1, 4);
    vertices_.reserve(kMaxQuads * 4);
}

QuadBatch::~QuadBatch() {
    if (white_ != 0)
        glDeleteTextures(1, &white_);
    if (indexBuffer_ != 0)
        glDeleteBuffers(1, &indexBuffer_);
    if (vertexBuffer_ != 0)
        glDeleteBuffers(1, &vertexBuffer_);
    if (vertexArray_ != 0)
        glDeleteVertexArrays(1, &vertexArray_);
}

void QuadBatch::Begin(glm::vec2 size) {
    vertices_.clear();
    // With the list empty, the Flush that the first Add triggers through the texture change
    // returns at once.
    texture_ = 0;
    if (!Valid())
        return;
    glUseProgram(program_.Id());
    glUniform2f(screenUniform_, size.x, size.y);
    // Without a depth test later quads cover earlier ones, and without culling a mirrored quad
    // still shows.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Straight alpha over what is there; the target's alpha stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void QuadBatch::Add(GLuint texture, const Corners& corners, const engine::Color& color,
                    const glm::vec4& rect, glm::vec2 shift) {
    if (!Valid() || texture == 0)
        return;
    // This has to happen before texture_ changes, because Flush draws the waiting quads with the
    // texture stored there.
    if (texture != texture_ || vertices_.size() + 4 > kMaxQuads * 4)
        Flush();
    texture_ = texture;
    // Decided before the shift is reduced, so a whole shift such as 1.0 still counts as wrapped
    // though its fraction is zero. Below, 2.25 becomes 0.25 and -0.25 becomes 0.75.
    const bool wrap = shift.x != 0.0f || shift.y != 0.0f;
    // A huge shift would leave too few bits below the point for the
    // fraction; only the part within one image matters.
    shift -= glm::floor(shift);
    static constexpr std::array<glm::vec2, 4> kLocal{glm::vec2(0, 0), glm::vec2(1, 0),
                                                     glm::vec2(1, 1), glm::vec2(0, 1)};
    const glm::vec4 tint(color.r, color.g, color.b, color.a);
    // A shift of 0.25 makes the local coordinate run from 0.25 to 1.25 across the quad; the
    // fragment shader takes the fraction per pixel, so the image wraps partway.
    for (std::size_t i = 0; i < 4; ++i)
        vertices_.push_back({corners[i], kLocal[i] + shift, rect, tint, wrap ? 1.0f : 0.0f});
}

void QuadBatch::Flush() {
    if (vertices_.empty() || !Valid())
        return;
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                    vertices_.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Four vertices make six indices: 10 quads are 40 vertices and 60 indices. The null pointer is
    // an offset of zero into the bound index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_INT,
                   nullptr);
    glBindVertexArray(0);
    vertices_.clear();
}

}  // namespace KAV::Host
