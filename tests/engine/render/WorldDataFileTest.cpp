// A 3D world authored in data files: perspective camera, light, mesh
// displays with built-in shapes and mesh files, materials with textures.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshDisplay.h"
#include "engine/render/MeshLoader.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/TestEngine.h"
#include "tests/support/DataFileFolder.h"

namespace engine {
namespace {

// Each test gets its own resource files, written in SetUp before anything is loaded, and then
// loads a scene or a mesh that refers to them by path without extension.
class WorldDataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1920, 1080);
        MeshLoader::Register();
        // Writing empty text creates the file and its folder and returns the full path, which the
        // PNG writer then overwrites with the image.
        const std::string png = files_.WriteResource("Textures/Road.png", "");
        // 8 wide, 4 high and 4 bytes per pixel. The tests look only at the size, so the contents
        // do not matter.
        const unsigned char pixels[8 * 4 * 4] = {};
        ASSERT_NE(stbi_write_png(png.c_str(), 8, 4, 4, pixels, 8 * 4), 0);
        files_.WriteResource("Materials/Road.json", R"({"type": "Material", "fields": {
          "color": "#808080", "texture": "Textures/Road", "tiling": [1, 8],
          "textureOffset": [0, 0.5], "lit": true}})");
        // OBJ faces count their vertices from 1, while the triangle list in the JSON mesh counts
        // from 0, so "1 2 3" here and [0,1,2] below both name the first three vertices.
        files_.WriteResource("Meshes/Wedge.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        files_.WriteResource("Meshes/Tri.json",
                             R"({"positions": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,2]})");
    }

    template <class T>
    T* Get(const std::string& path) {
        // Returns null both for a missing object and for a missing component, so callers assert
        // the pointer before they use it.
        SceneObject* object = t_->FindPath(path);
        return object ? object->GetComponent<T>() : nullptr;
    }

    // Declared first because the two members below take the engine from it; being destroyed in
    // reverse order, they also go before it does.
    TestEngine t_;
    DataFileFolder files_{t_.GetEngine()};
    RenderSystem& render_ = t_.GetEngine().AddModule<RenderSystem>();
};

// The order of the objects matters: the four mesh displays come out as Road, Crate, Wedge and Tri,
// and the test reads their draws by the indices 0 to 3.
const char* const kWorld = R"({
  "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 3, -10], "rotation": [10, 0, 0]},
     "components": [{"type": "Camera", "fields": {
       "fieldOfView": 50, "nearClip": 0.1, "farClip": 300, "background": "#87ceeb"}}]},
    {"name": "Sun", "transform": {"rotation": [50, -30, 0]},
     "components": [{"type": "Light", "fields": {"color": "#fff4e0", "intensity": 1.2, "ambient": [0.3, 0.3, 0.35]}}]},
    {"name": "Road", "transform": {"scale": [0.6, 1, 3]},
     "components": [{"type": "MeshDisplay", "fields": {"primitive": "Plane", "material": "Materials/Road"}}]},
    {"name": "Crate", "transform": {"position": [1, 0.5, 2]},
     "components": [{"type": "MeshDisplay", "fields": {"primitive": "Box", "color": [1, 0.2, 0.2]}}]},
    {"name": "Wedge", "components": [{"type": "MeshDisplay", "fields": {"mesh": "Meshes/Wedge"}}]},
    {"name": "Tri", "components": [{"type": "MeshDisplay", "fields": {"mesh": "Meshes/Tri", "textureOffset": [0.25, 0]}}]}
  ]
})";

TEST_F(WorldDataFileTest, AWorldAuthoredInASceneFileIsListedThroughItsPerspectiveCamera) {
    ASSERT_TRUE(DataFileFolder::RegistrationsAreClean());
    // A refused scene leaves its reason in the last log line, which is shown if this fails.
    ASSERT_TRUE(files_.LoadSceneText(kWorld)) << t_.Log().Lines().back().text;

    auto* camera = Get<Camera>("Main Camera");
    ASSERT_NE(camera, nullptr);
    // The scene does not set this field, so the camera is perspective by default.
    EXPECT_FALSE(camera->orthographic);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50.0f);
    EXPECT_FLOAT_EQ(camera->farClip, 300.0f);
    auto* sun = Get<Light>("Sun");
    ASSERT_NE(sun, nullptr);
    EXPECT_FLOAT_EQ(sun->intensity, 1.2f);
    EXPECT_EQ(Light::Main(), sun);

    auto* road = Get<MeshDisplay>("Road");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->primitive, MeshPrimitive::Plane);
    ASSERT_NE(road->material, nullptr);
    // The same pointer, not just equal values: the display shares the material that the resource
    // cache hands out for this path.
    EXPECT_EQ(road->material, Resources::Load<Material>("Materials/Road"));
    ASSERT_NE(road->material->texture, nullptr);
    EXPECT_EQ(road->material->texture->width, 8);
    EXPECT_EQ(road->material->texture->height, 4);
    EXPECT_EQ(road->material->tiling, glm::vec2(1, 8));
    auto* wedge = Get<MeshDisplay>("Wedge");
    ASSERT_NE(wedge, nullptr);
    ASSERT_NE(wedge->mesh, nullptr);
    // The OBJ text has a single face of three vertices, so exactly one triangle.
    EXPECT_EQ(wedge->mesh->TriangleCount(), 1u);

    // Loading only builds the objects; the draw and light lists are filled by a step.
    t_.Step();
    ASSERT_EQ(render_.MeshDraws().size(), 4u);
    const MeshDraw& roadDraw = render_.MeshDraws()[0];
    EXPECT_EQ(roadDraw.mesh, MeshPrimitives::Get(MeshPrimitive::Plane));
    EXPECT_EQ(roadDraw.texture, road->material->texture);
    // The road's display sets no offset of its own, so the material's (0, 0.5) arrives unchanged.
    EXPECT_EQ(roadDraw.textureOffset, glm::vec2(0, 0.5f));
    // Hex 80 is 128, so "#808080" gives 128 / 255, about 0.502, and the display's untouched tint
    // leaves it so.
    EXPECT_NEAR(roadDraw.color.r, 128 / 255.0f, 1e-5f);
    EXPECT_EQ(render_.MeshDraws()[1].texture, nullptr);  // the crate: the default material
    // Here the offset comes from the display, since this object names no material.
    EXPECT_EQ(render_.MeshDraws()[3].textureOffset, glm::vec2(0.25f, 0));
    // Red is ff in "#fff4e0", which is 1.0, and the intensity of 1.2 multiplies it. The result may
    // exceed 1 and is not clamped.
    EXPECT_NEAR(render_.Lighting().color.r, 1.2f, 1e-5f);
}

TEST_F(WorldDataFileTest, UnknownShapesAndMissingMeshesOrMaterialsRefuseTheScene) {
    struct Case {
        const char* fields;
        // The place in the scene text where the fault lies, written as a path of keys and indices
        // counted from 0.
        const char* fault;
    };
    // "Cube" is well-formed text but no known shape name; the scene above uses "Box". The other
    // two name resources that were never written.
    const Case cases[] = {
        {R"({"primitive": "Cube"})", "/objects/0/components/0/fields/primitive"},
        {R"({"mesh": "Meshes/Nowhere"})", "/objects/0/components/0/fields/mesh"},
        {R"({"material": "Materials/Nowhere"})", "/objects/0/components/0/fields/material"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // Only the fields differ between the cases, so the faulty component is at the same place
        // in each.
        const std::string scene = std::string(R"({"objects": [{"name": "Thing",
          "components": [{"type": "MeshDisplay", "fields": )") +
                                  c.fields + "}]}]}";
        EXPECT_FALSE(files_.LoadSceneText(scene));
        // The object itself is valid, but one bad field refuses the whole scene, so no half-built
        // object may remain.
        EXPECT_EQ(t_->FindPath("Thing"), nullptr);
        // The log is not cleared between the cases; that works because each expected path ends in
        // a different field.
        EXPECT_TRUE(t_.Log().Contains(c.fault));
    }
}

TEST_F(WorldDataFileTest, ABrokenMeshFileIsReportedWithItsFault) {
    // With one vertex, 0 is the only valid index. The first two entries pass, so the 9 alone
    // causes the refusal.
    files_.WriteResource("Meshes/Broken.json",
                         R"({"positions": [[0,0,0]], "triangles": [0, 0, 9]})");
    EXPECT_EQ(Resources::Load<Mesh>("Meshes/Broken"), nullptr);
    EXPECT_TRUE(t_.Log().Contains("an index names no vertex"));
}

}  // namespace
}  // namespace engine
