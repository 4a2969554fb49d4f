#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/render/MeshDraw.h"
#include "engine/render/WorldLight.h"
#include "host/GlShaderProgram.h"
#include "host/MeshCache.h"
#include "host/TextureCache.h"

namespace KAV::Host {

// Draws the world's meshes into the game's area with the depth buffer:
// back faces culled, one directional light plus the ambient, each mesh in
// its material's colour times its texture (repeated by the tiling, moved by
// the offset). Opaque meshes go nearest first (what is hidden costs less),
// then the see-through ones farthest first, blended, without writing depth.
class WorldPass {
public:
    struct View {
        glm::mat4 view{1.0f};
        glm::mat4 projection{1.0f};  // clip depth 0..1, as the engine's cameras give it
        engine::WorldLight light;
    };

    // Made with the GL context current; Valid() is false (and Fault() says
    // why) when its shaders cannot be built.
    WorldPass();
    ~WorldPass();
    WorldPass(const WorldPass&) = delete;
    WorldPass& operator=(const WorldPass&) = delete;

    bool Valid() const { return program_.Valid(); }
    const std::string& Fault() const { return program_.Fault(); }

    // Draws `meshes` seen through `view`. The caller has set the viewport
    // to the game's area and cleared its depth.
    void Draw(std::span<const engine::MeshDraw> meshes, const View& view, TextureCache& textures);
    // Ends a frame (see MeshCache::EndFrame).
    void EndFrame() { meshes_.EndFrame(); }

    std::size_t MeshesDrawn() const { return drawn_; }

private:
    struct Uniforms {
        GLint viewProjection = -1;
        GLint model = -1;
        GLint normalMatrix = -1;
        GLint tiling = -1;
        GLint offset = -1;
        GLint color = -1;
        GLint lit = -1;
        GLint textured = -1;
        GLint lightDirection = -1;
        GLint lightColor = -1;
        GLint ambient = -1;
    };

    void DrawOne(const engine::MeshDraw& draw, TextureCache& textures);

    GlShaderProgram program_;
    Uniforms uniforms_;
    GLuint repeatSampler_ = 0;
    GLuint white_ = 0;
    MeshCache meshes_;
    std::vector<std::uint32_t> order_;  // reused every frame
    GLuint boundArray_ = 0;
    GLuint boundTexture_ = 0;
    bool frontClockwise_ = true;
    std::size_t drawn_ = 0;
};

}  // namespace KAV::Host
