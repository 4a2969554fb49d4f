#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitive.h"

namespace engine {

// The meshes of the built-in shapes (see MeshPrimitive), made on first use
// and shared for the life of the process; None gives null.
class MeshPrimitives {
public:
    static const std::shared_ptr<Mesh>& Get(MeshPrimitive shape);

    // Makes a fresh copy of a shape's mesh (the shared ones are made with it).
    static std::shared_ptr<Mesh> Make(MeshPrimitive shape);
};

}  // namespace engine
