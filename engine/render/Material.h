#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"

namespace engine {

// How a mesh's surface looks: a colour, and optionally a texture laid over
// the mesh's texture coordinates, repeated `tiling` times and shifted by
// `textureOffset` (in whole images; the texture wraps around). A data asset
// ("type": "Material"), shared by every display that names it: moving the
// offset at run time (a scrolling road, a conveyor) moves it on all of them
// at once; MeshDisplay has an offset of its own for one object alone.
class Material : public Asset {
public:
    Color color = Color::White();      // multiplies the texture
    std::shared_ptr<Texture> texture;  // null: the colour alone
    glm::vec2 tiling{1.0f, 1.0f};
    glm::vec2 textureOffset{0.0f, 0.0f};
    // Unlit surfaces show their colour as it is (a sky, a glowing sign);
    // lit ones take the scene's directional light and ambient.
    bool lit = true;

    // The material displays without one of their own use: plain white, lit.
    static const std::shared_ptr<Material>& Default();
};

}  // namespace engine
