// The world's meshes in the render system's lists: culling, what a draw
// carries, the light, and a run that draws nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshDisplay.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/TestEngine.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// A perspective camera at (0, 0, -10) looking along +z, 60 degrees high.
class WorldDrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The 16:9 shape makes the view wider than it is high, which decides what is culled at the
        // sides.
        Screen::SetSize(1920, 1080);
        SceneObject* o = t.Create("Main Camera");
        o->SetTag("MainCamera");
        o->SetPosition({0, 0, -10});
        camera = o->AddComponent<Camera>();
        camera->fieldOfView = 60.0f;
        camera->nearClip = 0.3f;
        // Measured from the camera at z = -10, so the view ends at z = 90.
        camera->farClip = 100.0f;
        // A colour unlike black, so a test can tell the camera's background from the one used
        // without a camera.
        camera->background = {0.2f, 0.4f, 0.6f, 1.0f};
    }

    // The position is relative to the parent, and without a parent it is the position in the
    // world.
    MeshDisplay* AddBox(const std::string& name, glm::vec3 position,
                        SceneObject* parent = nullptr) {
        SceneObject* o = t.Create(name, parent);
        o->SetLocalPosition(position);
        auto* display = o->AddComponent<MeshDisplay>();
        display->primitive = MeshPrimitive::Box;
        return display;
    }

    // Finds the name behind each draw by comparing the translation in its world matrix with the
    // objects' positions. The comparison is exact and lists every match, so the displays in a test
    // that uses it must all stand at different places.
    std::vector<std::string> DrawnNames() {
        std::vector<std::string> names;
        for (const MeshDraw& d : render.MeshDraws()) {
            const glm::vec3 at(d.world[3]);
            for (const auto& object : t.GetEngine().Objects())
                if (object->GetComponent<MeshDisplay>() && object->Position() == at)
                    names.push_back(object->Name());
        }
        return names;
    }

    TestEngine t;
    RenderSystem& render = t.GetEngine().AddModule<RenderSystem>();
    Camera* camera = nullptr;
};

TEST_F(WorldDrawListTest, OnlyMeshesTheCameraCanSeeAreListedInDiscoveryOrder) {
    AddBox("Ahead", {0, 0, 0});
    AddBox("Behind", {0, 0, -30});
    AddBox("FarLeft", {-80, 0, 0});
    AddBox("BeyondFar", {0, 0, 200});
    // The half height at depth 10 is 10 * tan(30 degrees) = 5.77, times 16 / 9 gives 10.26. The
    // centre at 10.6 is outside, so culling must take the extent of the mesh into account and not
    // only its position.
    AddBox("HalfInAtTheEdge", {-10.6f, 0, 0});  // the view is 10.26 wide either side here
    AddBox("Further", {1, 1, 40});
    t.Step();
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"Ahead", "HalfInAtTheEdge", "Further"}));
    // Counts all the displays found, including the three that are culled: being a member does not
    // depend on the view.
    EXPECT_EQ(render.MeshMembers(), 6u);
    EXPECT_EQ(render.Background(), camera->background);
}

TEST_F(WorldDrawListTest, ADrawCarriesItsMeshMaterialAndTheObjectsOwnTint) {
    auto material = std::make_shared<Material>();
    material->color = {1.0f, 0.5f, 0.5f, 1.0f};
    material->texture = std::make_shared<Texture>();
    material->tiling = {4, 2};
    material->textureOffset = {0.25f, 0};
    material->lit = false;
    MeshDisplay* display = AddBox("Tinted", {0, 0, 5});
    display->material = material;
    display->color = {0.5f, 1.0f, 0.5f, 0.5f};
    // Both the material and the display set an offset, so that the sum below differs from either
    // of them.
    display->textureOffset = {0.5f, 0.125f};
    t.Step();
    ASSERT_EQ(render.MeshDraws().size(), 1u);
    const MeshDraw& draw = render.MeshDraws()[0];
    EXPECT_EQ(draw.mesh.get(), MeshPrimitives::Get(MeshPrimitive::Box).get());
    EXPECT_EQ(draw.texture, material->texture);
    // The material's colour times the display's, channel by channel: 1 * 0.5, 0.5 * 1, 0.5 * 0.5
    // and 1 * 0.5 for alpha.
    EXPECT_EQ(draw.color, (Color{0.5f, 0.5f, 0.25f, 0.5f}));
    EXPECT_EQ(draw.tiling, glm::vec2(4, 2));
    // Offsets add up: 0.25 + 0.5 = 0.75 and 0 + 0.125.
    EXPECT_EQ(draw.textureOffset, glm::vec2(0.75f, 0.125f));
    EXPECT_FALSE(draw.lit);
    // From z = -10 to z = 5.
    EXPECT_NEAR(draw.depth, 15.0f, 1e-4f);
    EXPECT_FALSE(draw.mirrored);
    // A scrolling surface moves the material's offset: the next list has it.
    material->textureOffset.x = 0.5f;
    t.Step();
    // 0.5 + 0.5 gives 1.0, which is passed on and not wrapped back to 0. The list is fetched
    // afresh, since the step has rebuilt it.
    EXPECT_EQ(render.MeshDraws()[0].textureOffset, glm::vec2(1.0f, 0.125f));
}

TEST_F(WorldDrawListTest, AMeshFileWinsOverTheShapeAndNoMeshAtAllIsNotDrawn) {
    MeshDisplay* withFile = AddBox("File", {0, 0, 0});
    // The primitive stays Box, so both sources are set and the mesh has to win.
    withFile->mesh = MeshPrimitives::Make(MeshPrimitive::Sphere);
    MeshDisplay* empty = AddBox("Nothing", {1, 0, 0});
    // With neither a mesh nor a shape there is nothing to draw, and the display is passed over.
    empty->primitive = MeshPrimitive::None;
    t.Step();
    ASSERT_EQ(render.MeshDraws().size(), 1u);
    EXPECT_EQ(render.MeshDraws()[0].mesh, withFile->mesh);
}

TEST_F(WorldDrawListTest, AMirroringScaleIsMarkedSoTheHostCullsTheOtherSide) {
    // One negative axis reverses the winding of the triangles. Two cancel out: -1 * -1 * 1 is
    // positive, which amounts to a half turn, so the second box is not marked.
    AddBox("Mirror", {0, 0, 0})->Object().SetLocalScale({-1, 1, 1});
    AddBox("Twice", {1, 0, 0})->Object().SetLocalScale({-1, -1, 1});
    t.Step();
    ASSERT_EQ(render.MeshDraws().size(), 2u);
    EXPECT_TRUE(render.MeshDraws()[0].mirrored);
    EXPECT_FALSE(render.MeshDraws()[1].mirrored);
}

TEST_F(WorldDrawListTest, TheFirstEnabledLightGivesTheWorldItsLight) {
    AddBox("Ahead", {0, 0, 0});
    t.Step();
    // No light: surfaces show their colours as they are.
    EXPECT_EQ(render.Lighting().color, Color::Black());
    // Black light with full white ambient leaves a surface's own colour unchanged.
    EXPECT_EQ(render.Lighting().ambient, Color::White());

    SceneObject* sun = t.Create("Sun");
    sun->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    auto* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.5f, 0.25f, 1.0f};
    light->intensity = 2.0f;
    light->ambient = {0.1f, 0.2f, 0.3f, 1.0f};
    SceneObject* other = t.Create("Other");
    // A second enabled light, created later, must not affect the result while the first is on.
    other->AddComponent<Light>()->color = Color::Black();
    t.Step();
    const WorldLight& lit = render.Lighting();
    EXPECT_NEAR(lit.direction.y, -1.0f, 1e-5f);  // turned 90 degrees about x: +z goes to -y
    // The colour times the intensity of 2, with alpha left at 1. The ambient colour is not
    // multiplied, as the next check shows.
    EXPECT_EQ(lit.color, (Color{2.0f, 1.0f, 0.5f, 1.0f}));
    EXPECT_EQ(lit.ambient, light->ambient);

    light->SetEnabled(false);
    t.Step();
    EXPECT_EQ(render.Lighting().color, Color::Black());  // the other light, black
}

TEST_F(WorldDrawListTest, MovingAParentMovesItsChildsDrawAndDisablingDropsIt) {
    SceneObject* holder = t.Create("Holder");
    MeshDisplay* child = AddBox("Child", {0, 1, 0}, holder);
    t.Step();
    ASSERT_EQ(render.MeshDraws().size(), 1u);
    holder->SetLocalPosition({2, 0, 0});
    t.Step();
    ASSERT_EQ(render.MeshDraws().size(), 1u);
    // The holder's (2, 0, 0) plus the child's local (0, 1, 0). Only the parent was moved, so the
    // child's matrix has to follow it.
    EXPECT_EQ(glm::vec3(render.MeshDraws()[0].world[3]), glm::vec3(2, 1, 0));
    child->SetEnabled(false);
    t.Step();
    EXPECT_TRUE(render.MeshDraws().empty());
    // Switched on again before the holder is switched off, so that the next empty list can only be
    // due to the inactive parent.
    child->SetEnabled(true);
    holder->SetActive(false);
    t.Step();
    EXPECT_TRUE(render.MeshDraws().empty());
    // Active again for the same reason: after this, only the destruction can keep the list empty.
    holder->SetActive(true);
    t->Destroy(&child->Object());
    t.Step(2);
    EXPECT_TRUE(render.MeshDraws().empty());
}

TEST_F(WorldDrawListTest, WithoutACameraNothingIsListedAndOneWarningSaysSo) {
    AddBox("Ahead", {0, 0, 0});
    camera->SetEnabled(false);
    t.Step(3);
    EXPECT_TRUE(render.MeshDraws().empty());
    // With no camera to ask, the background falls back to black instead of keeping the camera's
    // colour.
    EXPECT_EQ(render.Background(), Color::Black());
    EXPECT_EQ(t.Log().Count("no enabled camera: the world is not drawn"), 1);
}

TEST_F(WorldDrawListTest, ARunThatDrawsNothingBuildsNoListsAndAllocatesNothing) {
    // The boxes run from x = 0 to 9.9, inside the 10.26 visible at this depth, so none of the
    // hundred is culled.
    for (int i = 0; i < 100; ++i)
        AddBox("Box" + std::to_string(i), {i * 0.1f, 0, 0});
    t.Step();
    ASSERT_EQ(render.MeshDraws().size(), 100u);
    render.SetDrawn(false);
    // Read before any further step: switching drawing off empties the lists at once.
    EXPECT_TRUE(render.MeshDraws().empty());
    EXPECT_EQ(render.DrawCamera(), nullptr);
    // Added before the counter starts, because creating an object allocates by itself.
    AddBox("Late", {0, 0, 0});  // the structure moves: still no lookup
    kavtest::AllocationCounter counter;
    t.Step(5);
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_TRUE(render.MeshDraws().empty());
    EXPECT_EQ(render.MeshMembers(), 100u);  // not looked up again
    render.SetDrawn(true);
    t.Step();
    // Drawing again picks up the box added in the meantime: 100 + 1.
    EXPECT_EQ(render.MeshDraws().size(), 101u);
}

TEST_F(WorldDrawListTest, ASteadyWorldWithMovingMeshesAllocatesNothingPerFrame) {
    std::vector<SceneObject*> moving;
    for (int i = 0; i < 300; ++i) {
        // A grid of 20 columns and 15 rows: x from -10 to 9, and by integer division y from -7 to
        // 7. At depth 15 the view reaches 15.4 to each side and 8.66 up and down, so all 300 are
        // listed.
        MeshDisplay* box =
            AddBox("Box" + std::to_string(i), {(i % 20) - 10.0f, (i / 20) - 7.0f, 5});
        // Every fifth box moves, 60 in all, so each frame has changed matrices among many
        // unchanged ones.
        if (i % 5 == 0)
            moving.push_back(&box->Object());
    }
    // Warm-up frames in which the lists may still grow; the counter starts after them and after
    // the vector of moving objects is filled.
    t.Step(2);
    kavtest::AllocationCounter counter;
    for (int frame = 0; frame < 10; ++frame) {
        for (SceneObject* o : moving)
            o->Translate({0.01f, 0, 0});
        t.Step();
    }
    EXPECT_EQ(counter.Count(), 0u);
    // Ten frames shift a box by only 0.1, so none leaves the view.
    EXPECT_EQ(render.MeshDraws().size(), 300u);
}

}  // namespace
}  // namespace engine
