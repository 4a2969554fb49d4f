/*
 * Draws a list of meshes with one shader program in two runs, opaque and then see-through. Draw
 * sets the GL state and the values all meshes share, sorts indices into the list, and passes the
 * meshes one at a time to DrawOne, which sets what differs per mesh. The vertex array, texture and
 * winding last set are remembered between meshes to spare repeated GL calls, so these notes have
 * to agree with the real GL state whenever a run starts.
 */
#include "host/WorldPass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

namespace KAV::Host {

namespace {

// The attribute locations 0, 1 and 2 are fixed here, and the vertex arrays drawn with this program
// have to supply position, normal and uv in those places. Tiling comes before the offset: uv 1
// with tiling 3 and offset 0.5 gives 3.5.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
uniform mat4 viewProjection;
uniform mat4 model;
uniform mat3 normalMatrix;
uniform vec2 tiling;
uniform vec2 offset;
out vec3 vNormal;
out vec2 vUv;
void main() {
    gl_Position = viewProjection * model * vec4(position, 1.0);
    vNormal = normalMatrix * normal;
    vUv = uv * tiling + offset;
}
)";

// Texture coordinates start at the image's bottom-left; its rows are stored
// from the top, hence 1 - v. Lit: ambient plus the light on the side facing it.
const char* const kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D image;
uniform bool textured;
uniform vec4 color;
uniform bool lit;
uniform vec3 lightDirection;
uniform vec3 lightColor;
uniform vec3 ambient;
out vec4 fragment;
void main() {
    vec4 c = color;
    if (textured)
        c *= texture(image, vec2(vUv.x, 1.0 - vUv.y));
    if (lit) {
        float facing = max(dot(normalize(vNormal), -lightDirection), 0.0);
        c.rgb *= ambient + lightColor * facing;
    }
    fragment = c;
}
)";

// The engine's projections give clip depth 0..1 (near to far); GL 3.3 clips
// depth to -1..1. This takes one to the other: z' = 2z - w.
const glm::mat4 kDepthToGl{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};

// Only the material colour's alpha decides. A mesh with alpha 1 is drawn without blending even if
// its image has see-through pixels.
bool Opaque(const engine::MeshDraw& draw) {
    return draw.color.a >= 1.0f;
}

}  // namespace

// When the shaders fail, the constructor stops before making any GL object of its own; Draw then
// returns at once and the destructor finds zeros.
WorldPass::WorldPass() : program_(kVertexShader, kFragmentShader) {
    if (!program_.Valid())
        return;
    const GLuint p = program_.Id();
    uniforms_.viewProjection = glGetUniformLocation(p, "viewProjection");
    uniforms_.model = glGetUniformLocation(p, "model");
    uniforms_.normalMatrix = glGetUniformLocation(p, "normalMatrix");
    uniforms_.tiling = glGetUniformLocation(p, "tiling");
    uniforms_.offset = glGetUniformLocation(p, "offset");
    uniforms_.color = glGetUniformLocation(p, "color");
    uniforms_.lit = glGetUniformLocation(p, "lit");
    uniforms_.textured = glGetUniformLocation(p, "textured");
    uniforms_.lightDirection = glGetUniformLocation(p, "lightDirection");
    uniforms_.lightColor = glGetUniformLocation(p, "lightColor");
    uniforms_.ambient = glGetUniformLocation(p, "ambient");
    glUseProgram(p);
    // The image is read from texture unit 0, the unit Draw makes active. glUniform1i writes to the
    // program in use, so glUseProgram has to come first.
    glUniform1i(glGetUniformLocation(p, "image"), 0);
    // Images are kept clamped for sprites and the UI; on meshes they repeat.
    glGenSamplers(1, &repeatSampler_);
    // While a sampler object is bound to a unit, its settings replace the texture's own, so the
    // cached textures themselves stay clamped.
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // A single white pixel stands in for meshes without an image, so a complete texture is bound
    // while the shader leaves it unread.
    white_ = TextureCache::Upload(white, 1, 1, 4);
}

WorldPass::~WorldPass() {
    if (white_ != 0)
        glDeleteTextures(1, &white_);
    if (repeatSampler_ != 0)
        glDeleteSamplers(1, &repeatSampler_);
}

void WorldPass::Draw(std::span<const engine::MeshDraw> meshes, const View& view,
                     TextureCache& textures) {
    drawn_ = 0;
    if (!Valid() || meshes.empty())
        return;
    glUseProgram(program_.Id());
    // The depth change works on clip coordinates, so it stands leftmost. With w = 10, a near point
    // at z = 0 becomes -10 and a far one at z = 10 stays 10.
    const glm::mat4 viewProjection = kDepthToGl * view.projection * view.view;
    glUniformMatrix4fv(uniforms_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const engine::WorldLight& light = view.light;
    glUniform3f(uniforms_.lightDirection, light.direction.x, light.direction.y, light.direction.z);
    glUniform3f(uniforms_.lightColor, light.color.r, light.color.g, light.color.b);
    glUniform3f(uniforms_.ambient, light.ambient.r, light.ambient.g, light.ambient.b);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, repeatSampler_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The engine's triangles run clockwise seen from the front.
    glFrontFace(GL_CW);
    frontClockwise_ = true;
    glDisable(GL_BLEND);
    // Other code may have bound its own objects since the last call; 0 makes the first mesh bind
    // its own again.
    boundArray_ = 0;
    boundTexture_ = 0;

    // Opaque ones nearest first, then the see-through ones farthest first.
    order_.clear();
    for (std::uint32_t i = 0; i < meshes.size(); ++i)
        order_.push_back(i);
    // Indices are sorted because the meshes are the caller's and read-only. Opaque depths 5 and 3
    // at indices 0 and 2, with see-through depths 2 and 9 at 1 and 3, give the order 2, 0, 3, 1.
    const auto firstSeeThrough = std::stable_partition(
        order_.begin(), order_.end(), [&](std::uint32_t i) { return Opaque(meshes[i]); });
    std::sort(order_.begin(), firstSeeThrough,
              [&](std::uint32_t a, std::uint32_t b) { return meshes[a].depth < meshes[b].depth; });
    std::sort(firstSeeThrough, order_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return meshes[a].depth > meshes[b].depth; });
    bool blending = false;
    for (auto it = order_.begin(); it != order_.end(); ++it) {
        // Reached once, at the first see-through mesh; with none in the list, blending stays off
        // for the whole pass.
        if (it == firstSeeThrough && !blending) {
            blending = true;
            glEnable(GL_BLEND);
            // Alpha has its own source factor, so covering an opaque pixel keeps it opaque: 0.5
            // over 1 gives 0.5 + 1 * 0.5 = 1, where the colour's factor would give 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            // The depth test stays on, so opaque meshes still hide these, but one see-through mesh
            // does not hide another behind it.
            glDepthMask(GL_FALSE);
        }
        DrawOne(meshes[*it], textures);
    }
    // Clearing the depth buffer obeys this mask, so it has to be on again before the next clear.
    // Unbinding the sampler gives other passes the textures' own clamping back. Depth testing and
    // culling stay on, as does blending after a see-through mesh.
    glDepthMask(GL_TRUE);
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
}

void WorldPass::DrawOne(const engine::MeshDraw& draw, TextureCache& textures) {
    // Written as a negated comparison so that an alpha that is not a number is skipped along with
    // 0 and below.
    if (!(draw.color.a > 0.0f))
        return;
    const MeshCache::Buffers* buffers = meshes_.Get(draw.mesh);
    if (buffers == nullptr)
        return;
    if (buffers->vertexArray != boundArray_) {
        glBindVertexArray(buffers->vertexArray);
        boundArray_ = buffers->vertexArray;
    }
    GLuint texture = 0;
    if (draw.texture)
        texture = textures.Get(draw.texture->image).texture;
    // A mesh whose image could not be loaded is drawn in its plain colour, like one that has no
    // image.
    const GLuint bind = texture != 0 ? texture : white_;
    if (bind != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, bind);
        boundTexture_ = bind;
    }
    glUniform1i(uniforms_.textured, texture != 0 ? 1 : 0);
    glUniformMatrix4fv(uniforms_.model, 1, GL_FALSE, glm::value_ptr(draw.world));
    // Normals go through the inverse transpose, so a squashed box still
    // lights its faces as faces.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(draw.world)));
    // A box squashed to half its height gets its upward normal doubled in length here; the
    // fragment shader normalizes it before lighting.
    glUniformMatrix3fv(uniforms_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform2f(uniforms_.tiling, draw.tiling.x, draw.tiling.y);
    // Only the part within one image matters; a large offset would lose
    // the fraction's bits in the shader.
    const glm::vec2 offset = draw.textureOffset - glm::floor(draw.textureOffset);
    // The repeating sampler makes whole steps invisible: an offset of 7.25 is sent as 0.25, and
    // -0.25 as 0.75.
    glUniform2f(uniforms_.offset, offset.x, offset.y);
    glUniform4f(uniforms_.color, draw.color.r, draw.color.g, draw.color.b, draw.color.a);
    glUniform1i(uniforms_.lit, draw.lit ? 1 : 0);
    // A mirroring scale turns the winding round.
    const bool clockwise = !draw.mirrored;
    // Back-face culling goes by the winding, so without this switch a mirrored mesh would show its
    // inside.
    if (clockwise != frontClockwise_) {
        glFrontFace(clockwise ? GL_CW : GL_CCW);
        frontClockwise_ = clockwise;
    }
    // The null pointer means the start of the index buffer recorded in the bound vertex array; the
    // indices are 32-bit.
    glDrawElements(GL_TRIANGLES, buffers->indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawn_;
}

}  // namespace KAV::Host
