/*
 * Settles which mesh a display shows and where its box lies in the world. The choice is made
 * afresh on each call from `mesh` and `primitive`, so DrawnMesh() and WorldBounds() follow a
 * change to either at once.
 */
#include "engine/render/MeshDisplay.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/WorldBox.h"

namespace engine {

const std::shared_ptr<Mesh>& MeshDisplay::DrawnMeshShared() const {
    // Handed on by reference: a caller that must keep this mesh across a change of `mesh` has to
    // copy the pointer.
    return mesh ? mesh : MeshPrimitives::Get(primitive);
}

const Mesh* MeshDisplay::DrawnMesh() const {
    return DrawnMeshShared().get();
}

// Relies on the bounds stored in the mesh being current. On false, min and max keep what the
// caller had in them.
bool MeshDisplay::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    const Mesh* drawn = DrawnMesh();
    if (drawn == nullptr)
        return false;
    WorldBox::Transform(Object().WorldMatrix(), drawn->boundsMin, drawn->boundsMax, min, max);
    return true;
}

KAV_REGISTER_ENUM(MeshPrimitive, "MeshPrimitive",
                  {{"None", 0},
                   {"Box", 1},
                   {"Sphere", 2},
                   {"Capsule", 3},
                   {"Cylinder", 4},
                   {"Plane", 5},
                   {"Ramp", 6}});

KAV_REGISTER(MeshDisplay, "MeshDisplay",
             .Field("primitive", &MeshDisplay::primitive)
                 .Field("mesh", &MeshDisplay::mesh)
                 .Field("material", &MeshDisplay::material)
                 .Field("color", &MeshDisplay::color)
                 .Field("textureOffset", &MeshDisplay::textureOffset)
                 .Operation("SetEnabled", &MeshDisplay::SetEnabled));

}  // namespace engine
