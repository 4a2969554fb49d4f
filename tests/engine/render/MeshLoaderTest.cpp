/*
 * Feeds mesh text in the engine's JSON form and in OBJ form to MeshLoader and inspects the mesh
 * that comes back. Both readers return null on bad input and put the reason in the fault string,
 * so the good cases print that string when their null check fails. The OBJ tests also pin down the
 * change of handedness, the splitting of faces into triangles and the sharing of vertices between
 * corners.
 */
#include "engine/render/MeshLoader.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(MeshLoaderTest, AJsonMeshKeepsItsCornersWindingAndTextureCoordinates) {
    std::string fault;
    // The winding gives the expected normal: the first triangle's edges from corner 0 are (0, 1,
    // 0) and (1, 1, 0), whose cross product is (0, 0, -1).
    const auto mesh = MeshLoader::ReadJson(R"({
      "comment": "one square facing -z, corners clockwise seen from the front",
      "positions": [[0, 0, 0], [0, 1, 0], [1, 1, 0], [1, 0, 0]],
      "uvs": [[0, 0], [0, 1], [1, 1], [1, 0]],
      "triangles": [0, 1, 2, 0, 2, 3]})",
                                           fault);
    ASSERT_NE(mesh, nullptr) << fault;
    EXPECT_EQ(mesh->TriangleCount(), 2u);
    // A v coordinate flipped on reading would give (1, 0) here.
    EXPECT_EQ(mesh->vertices[2].uv, glm::vec2(1, 1));
    // No normals in the file: worked out from the faces, which face -z.
    for (const MeshVertex& v : mesh->vertices)
        EXPECT_NEAR(v.normal.z, -1.0f, 1e-5f);
    EXPECT_EQ(mesh->boundsMax, glm::vec3(1, 1, 0));
}

TEST(MeshLoaderTest, AnObjMeshIsMirroredIntoTheLeftHandedFrameAndStillFacesItsWay) {
    // A right-handed square in the x-y plane facing +z (counter-clockwise
    // seen from +z), with a normal, as modelling tools write one.
    std::string fault;
    // The one four-cornered face must come out as two triangles. Their six indices share four
    // vertices, because corners with the same position, uv and normal are one vertex.
    const auto mesh = MeshLoader::ReadObj(
        "# square\n"
        "o Square\n"
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
        "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
        "vn 0 0 1\n"
        "s off\n"
        "f 1/1/1 2/2/1 3/3/1 4/4/1\n",
        fault);
    ASSERT_NE(mesh, nullptr) << fault;
    EXPECT_EQ(mesh->TriangleCount(), 2u);
    EXPECT_EQ(mesh->vertices.size(), 4u);
    EXPECT_FLOAT_EQ(mesh->boundsMin.x, -1.0f);  // x mirrored
    // Negating x alone turns the winding round: (0, 0), (-1, 0), (-1, 1) has a cross product of z
    // -1. The reader must therefore also reverse the corner order, or the square would be culled
    // from the side it faces.
    for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
        const glm::vec3 a = mesh->vertices[mesh->indices[i]].position;
        const glm::vec3 b = mesh->vertices[mesh->indices[i + 1]].position;
        const glm::vec3 c = mesh->vertices[mesh->indices[i + 2]].position;
        // Still facing +z: the winding normal agrees with the file's normal.
        EXPECT_GT(glm::cross(b - a, c - a).z, 0.0f);
    }
    EXPECT_EQ(mesh->vertices[0].normal, glm::vec3(0, 0, 1));
}

TEST(MeshLoaderTest, ObjCornersMayLeaveOutPartsAndCountFromTheEnd) {
    std::string fault;
    // With three positions read so far, -3 -2 -1 name positions 1, 2 and 3, the same as the second
    // face.
    const auto mesh =
        MeshLoader::ReadObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\nf 1//  2 3\n", fault);
    // "1//" names position 1 with no uv or normal; the second face repeats
    // the first's corners and reuses their vertices.
    ASSERT_NE(mesh, nullptr) << fault;
    EXPECT_EQ(mesh->vertices.size(), 3u);
    EXPECT_EQ(mesh->TriangleCount(), 2u);
}

TEST(MeshLoaderTest, BrokenFilesAreRefusedWithTheirFault) {
    struct Case {
        const char* what;
        bool obj;
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {"not JSON", false, "{", "not a JSON object"},
        {"unknown key", false, R"({"positions": [], "triangles": [], "colour": 1})", "unknown key"},
        {"index out of range", false,
         R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 3]})",
         "an index names no vertex"},
        {"half a triangle", false,
         R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1]})",
         "an index names no vertex"},
        {"negative index", false, R"({"positions": [[0,0,0]], "triangles": [0, -1, 0]})",
         "vertex numbers"},
        {"short position", false, R"({"positions": [[0,0]], "triangles": []})", "positions/0"},
        {"normals count", false, R"({"positions": [[0,0,0]], "normals": [], "triangles": []})",
         "one entry per position"},
        {"no triangles", false, R"({"positions": [[0,0,0]], "triangles": []})", "no triangles"},
        {"obj face to nowhere", true, "v 0 0 0\nf 1 2 3\n", "line 2: face corner \"2\""},
        {"obj short vertex", true, "v 0 0\n", "line 1"},
        {"obj two corners", true, "v 0 0 0\nv 1 0 0\nf 1 2\n", "three corners"},
        {"obj empty", true, "# nothing\n", "no triangles"},
        {"obj index zero", true, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "names nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so a message left by an earlier one cannot satisfy the search
        // below.
        std::string fault;
        const auto mesh =
            c.obj ? MeshLoader::ReadObj(c.text, fault) : MeshLoader::ReadJson(c.text, fault);
        EXPECT_EQ(mesh, nullptr);
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

}  // namespace
}  // namespace engine
