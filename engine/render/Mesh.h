#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Resources.h"

namespace engine {

// One corner of a mesh's triangles.
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};  // texture coordinates, (0, 0) the image's bottom-left corner
};

// Triangles in an object's own frame, shared by every display that shows
// them. The engine's frame is left-handed (+x right, +y up, +z forward), and
// a triangle's corners run clockwise as seen from the side it faces (its
// front), so (b - a) x (c - a) points out of the surface; the renderer culls
// the backs. Built-in shapes come from MeshPrimitives, files from MeshLoader.
class Mesh : public Asset {
public:
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle, into `vertices`

    // The box around every vertex, in the mesh's frame (culling uses it).
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};

    // Works the bounds out from the vertices.
    void ComputeBounds();
    // Per-vertex normals as the area-weighted mean of the faces around each.
    void ComputeNormals();
    std::size_t TriangleCount() const { return indices.size() / 3; }
    // Something to draw: whole triangles whose indices all name a vertex.
    bool Drawable() const;
};

}  // namespace engine
