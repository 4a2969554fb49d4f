#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

// One mesh to draw this frame, with what the host needs copied out of its
// display and material, so the list stays good after the frame even when
// the display is destroyed at its end.
struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;        // kept alive until the list is rebuilt
    std::shared_ptr<const Texture> texture;  // null: the colour alone
    glm::mat4 world{1.0f};                   // the object's world matrix
    Color color;                             // material colour times the display's
    glm::vec2 tiling{1.0f};
    glm::vec2 textureOffset{0.0f};  // the material's plus the display's
    float depth = 0.0f;             // the box centre's distance along the camera's view
    bool lit = true;
    // A mirroring scale (an odd number of negative axes) turns the faces
    // inside out; the host flips which side it culls for it.
    bool mirrored = false;
};

}  // namespace engine
