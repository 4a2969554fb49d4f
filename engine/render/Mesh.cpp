/*
 * Derives a mesh's box and normals from its triangles and tells whether they can be drawn. Results
 * do not follow later edits, so recompute after changing vertices. ComputeNormals() needs every
 * index in range, which Drawable() establishes.
 */
#include "engine/render/Mesh.h"

#include <cmath>

namespace engine {

void Mesh::ComputeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    // Starting from a real vertex, not from zero, keeps the origin out of a box that lies away
    // from it.
    boundsMin = boundsMax = vertices.front().position;
    for (const MeshVertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

void Mesh::ComputeNormals() {
    for (MeshVertex& v : vertices)
        v.normal = glm::vec3(0.0f);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        MeshVertex& a = vertices[indices[i]];
        MeshVertex& b = vertices[indices[i + 1]];
        MeshVertex& c = vertices[indices[i + 2]];
        // Not normalised: larger faces weigh more.
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += face;
        b.normal += face;
        c.normal += face;
    }
    for (MeshVertex& v : vertices) {
        const float length = glm::length(v.normal);
        // A vertex without faces, or whose faces cancel out, points up instead of dividing by
        // zero.
        v.normal = length > 1e-12f ? v.normal / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

bool Mesh::Drawable() const {
    if (indices.empty() || indices.size() % 3 != 0)
        return false;
    for (std::uint32_t index : indices)
        if (index >= vertices.size())
            return false;
    return true;
}

}  // namespace engine
