#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitive.h"

namespace engine {

// Shows a mesh on its object in the world, in the object's frame (its world
// matrix places, turns and scales it), with a material. The mesh is a file
// by resource path (`mesh`) or, without one, a built-in shape
// (`primitive`). The render system draws every enabled display whose mesh
// box is inside the camera's view.
class MeshDisplay : public Component {
public:
    // Authored settings.
    MeshPrimitive primitive = MeshPrimitive::None;
    std::shared_ptr<Mesh> mesh;          // wins over `primitive` when set
    std::shared_ptr<Material> material;  // null: Material::Default()
    Color color = Color::White();        // multiplies the material's colour, this object only
    // Added to the material's offset, this object only (in whole images).
    glm::vec2 textureOffset{0.0f, 0.0f};

    // For editor-bound events.
    void SetPrimitive(int shape) { primitive = static_cast<MeshPrimitive>(shape); }

    // The mesh drawn: the file's, else the built-in shape's, else null.
    const Mesh* DrawnMesh() const;
    const std::shared_ptr<Mesh>& DrawnMeshShared() const;
    const Material& DrawnMaterial() const { return material ? *material : *Material::Default(); }
    // The world-space box around the drawn mesh's box. False without a mesh.
    bool WorldBounds(glm::vec3& min, glm::vec3& max) const;
};

}  // namespace engine
