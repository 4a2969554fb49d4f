#include "engine/render/MeshPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

struct Shape {
    MeshPrimitive primitive;
    const char* name;
    glm::vec3 min;
    glm::vec3 max;
};

const Shape kShapes[] = {
    {MeshPrimitive::Box, "Box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {MeshPrimitive::Sphere, "Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {MeshPrimitive::Capsule, "Capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {MeshPrimitive::Cylinder, "Cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {MeshPrimitive::Plane, "Plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
    {MeshPrimitive::Ramp, "Ramp", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
};

constexpr float kTolerance = 1e-3f;

TEST(MeshPrimitivesTest, EachShapeHasItsDocumentedSize) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const std::shared_ptr<Mesh>& mesh = MeshPrimitives::Get(shape.primitive);
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(mesh->Drawable());
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(mesh->boundsMin[axis], shape.min[axis], kTolerance);
            EXPECT_NEAR(mesh->boundsMax[axis], shape.max[axis], kTolerance);
        }
    }
}

// Every shape is convex (the plane is flat), so a triangle faces out when
// its winding normal points away from the shape's middle; the renderer
// culls by winding, so one facing in would vanish from outside.
TEST(MeshPrimitivesTest, EveryTriangleRunsClockwiseSeenFromOutsideAndItsNormalsPointOut) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const Mesh& mesh = *MeshPrimitives::Get(shape.primitive);
        // A point inside: the box's centre, below the plane, and the
        // wedge's centroid (its box's centre lies on the slope).
        glm::vec3 middle = (shape.min + shape.max) * 0.5f;
        if (shape.primitive == MeshPrimitive::Plane)
            middle = {0.0f, -1.0f, 0.0f};
        if (shape.primitive == MeshPrimitive::Ramp)
            middle = {0.0f, -1.0f / 6.0f, 1.0f / 6.0f};
        int inward = 0;
        int badNormals = 0;
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            const MeshVertex& a = mesh.vertices[mesh.indices[i]];
            const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
            const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
            const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(face) < 1e-7f)
                continue;  // a sliver at a pole
            const glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
            inward += glm::dot(face, centroid - middle) <= 0.0f ? 1 : 0;
            for (const MeshVertex* v : {&a, &b, &c}) {
                const bool unit = std::abs(glm::length(v->normal) - 1.0f) < kTolerance;
                badNormals += (!unit || glm::dot(v->normal, face) <= 0.0f) ? 1 : 0;
            }
        }
        EXPECT_EQ(inward, 0);
        EXPECT_EQ(badNormals, 0);
    }
}

TEST(MeshPrimitivesTest, TheRampsSlopeRisesAlongForward) {
    const Mesh& ramp = *MeshPrimitives::Get(MeshPrimitive::Ramp);
    // The top edge is at the back (+z): no vertex is high at the front.
    for (const MeshVertex& v : ramp.vertices) {
        if (v.position.z < 0.0f) {
            EXPECT_LT(v.position.y, 0.0f);
        }
    }
}

TEST(MeshPrimitivesTest, NoneIsNoMeshAndTheSharedMeshesAreMadeOnce) {
    EXPECT_EQ(MeshPrimitives::Get(MeshPrimitive::None), nullptr);
    EXPECT_EQ(MeshPrimitives::Get(MeshPrimitive::Box).get(),
              MeshPrimitives::Get(MeshPrimitive::Box).get());
    EXPECT_NE(MeshPrimitives::Make(MeshPrimitive::Box).get(),
              MeshPrimitives::Get(MeshPrimitive::Box).get());
}

}  // namespace
}  // namespace engine
