// The 3D world through the GL renderer: depth order, culling, light,
// textures on meshes, and the UI over it all.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "GlTestSupport.h"
#include "SdlTestSupport.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshDisplay.h"
#include "engine/render/MeshLoader.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/UIDrawItem.h"
#include "host/GlRenderer.h"

namespace KAV::Host {
namespace {

using testing::GlTarget;
using testing::Rgba;
using testing::TempFolder;

bool Near(const Rgba& a, const Rgba& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A perspective camera at (0, 0, -10) looking along +z onto a 384 x 216
// target (a fifth of the game's screen); no light, so surfaces show their
// colours as they are, unless a test adds one.
class GlWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        KAV_REQUIRE_DISPLAY();
        ASSERT_TRUE(target.Ok()) << target.Fault();
        renderer = GlRenderer::Create({});
        ASSERT_NE(renderer, nullptr);
        engine::Screen::SetSize(1920, 1080);
        engine::SceneObject* o = t.Create("Main Camera");
        o->SetTag("MainCamera");
        o->SetPosition({0, 0, -10});
        camera = o->AddComponent<engine::Camera>();
        camera->fieldOfView = 60.0f;
        camera->background = {0.2f, 0.2f, 0.2f, 1.0f};
    }

    engine::MeshDisplay* Box(const std::string& name, glm::vec3 at, float size,
                             engine::Color color) {
        engine::SceneObject* o = t.Create(name);
        o->SetLocalPosition(at);
        o->SetLocalScale(glm::vec3(size));
        auto* display = o->AddComponent<engine::MeshDisplay>();
        display->primitive = engine::MeshPrimitive::Box;
        display->color = color;
        return display;
    }

    void Frame(std::span<const engine::UIDrawItem> overlay = {}) {
        t.Step();
        target.Bind();
        renderer->DrawFrame(t.GetEngine(), overlay, target.Width(), target.Height());
        target.Read();
    }

    engine::TestEngine t;
    engine::RenderSystem& render = t.GetEngine().AddModule<engine::RenderSystem>();
    engine::Camera* camera = nullptr;
    GlTarget target{384, 216};
    std::unique_ptr<GlRenderer> renderer;
};

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kGrey{51, 51, 51, 255};

TEST_F(GlWorldTest, ANearBoxHidesAFarOneWhicheverIsListedFirst) {
    for (const bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near one first" : "far one first");
        engine::MeshDisplay* near = nullptr;
        engine::MeshDisplay* far = nullptr;
        if (nearFirst)
            near = Box("Near", {0, 0, 0}, 2.0f, {0, 1, 0, 1});
        far = Box("Far", {0, 0, 10}, 8.0f, {1, 0, 0, 1});
        if (!nearFirst)
            near = Box("Near", {0, 0, 0}, 2.0f, {0, 1, 0, 1});
        Frame();
        EXPECT_EQ(renderer->MeshesDrawn(), 2u);
        EXPECT_EQ(target.At(192, 108), kGreen);     // the near box, in front
        EXPECT_EQ(target.At(192 + 45, 108), kRed);  // beside it, the far one
        EXPECT_EQ(target.At(5, 5), kGrey);          // past both, the background
        t->Destroy(&near->Object());
        t->Destroy(&far->Object());
    }
}

TEST_F(GlWorldTest, TheUIIsDrawnOverTheWorld) {
    Box("Near", {0, 0, 0}, 3.0f, {0, 1, 0, 1});  // 56 target pixels high
    engine::UIDrawItem panel;
    panel.kind = engine::UIDrawItem::Kind::Image;
    panel.rect = {{900, 500}, {1020, 580}};  // over the box's middle
    panel.color = {0, 0, 1, 1};
    const std::vector<engine::UIDrawItem> overlay{panel};
    Frame(overlay);
    EXPECT_EQ(target.At(192, 108), kBlue);
    EXPECT_EQ(target.At(192, 108 + 22), kGreen);  // below the panel, the box
}

TEST_F(GlWorldTest, BackFacesAreNotDrawnSoTheInsideOfABoxIsSeeThrough) {
    Box("Around the camera", {0, 0, -10}, 4.0f, {1, 0, 0, 1});
    Frame();
    EXPECT_EQ(target.At(192, 108), kGrey);
    // A mirrored box is still drawn from outside (its winding turns round).
    Box("Mirrored", {0, 0, 0}, 2.0f, {0, 1, 0, 1})->Object().SetLocalScale({-2, 2, 2});
    Frame();
    EXPECT_EQ(target.At(192, 108), kGreen);
}

TEST_F(GlWorldTest, TheLightBrightensTheSideFacingItAndTheAmbientTheOthers) {
    Box("Lit", {0, 0, 0}, 2.0f, {1, 1, 1, 1});
    engine::SceneObject* sun = t.Create("Sun");
    auto* light = sun->AddComponent<engine::Light>();
    light->color = {0.5f, 0.5f, 0.5f, 1.0f};
    light->ambient = {0.25f, 0.25f, 0.25f, 1.0f};
    // Travelling along +z, the way the camera looks: straight onto the face
    // the camera sees.
    Frame();
    EXPECT_TRUE(Near(target.At(192, 108), {191, 191, 191, 255})) << target.At(192, 108);
    // Turned round, it lights the face away from the camera: ambient only.
    sun->SetLocalRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    Frame();
    EXPECT_TRUE(Near(target.At(192, 108), {64, 64, 64, 255})) << target.At(192, 108);
    // An unlit material ignores both.
    auto unlit = std::make_shared<engine::Material>();
    unlit->lit = false;
    t->Find("Lit")->GetComponent<engine::MeshDisplay>()->material = unlit;
    Frame();
    EXPECT_EQ(target.At(192, 108), (Rgba{255, 255, 255, 255}));
}

TEST_F(GlWorldTest, AMaterialsTextureIsTintedRepeatedAndMovedByItsOffset) {
    TempFolder folder;
    // Left half red, right half green.
    const std::string image = folder.File("halves.png");
    ASSERT_TRUE(testing::WritePng(image, 8, 8, [](int x, int) { return x < 4 ? kRed : kGreen; }));
    auto texture = std::make_shared<engine::Texture>();
    texture->image = image;
    texture->width = texture->height = 8;
    auto material = std::make_shared<engine::Material>();
    material->texture = texture;
    material->lit = false;
    // A square facing the camera, 4 units across, texture coordinates 0..1
    // from its left edge to its right.
    std::string fault;
    auto square = engine::MeshLoader::ReadJson(R"({
      "positions": [[-2, -2, 0], [-2, 2, 0], [2, 2, 0], [2, -2, 0]],
      "uvs": [[0, 0], [0, 1], [1, 1], [1, 0]],
      "triangles": [0, 1, 2, 0, 2, 3]})",
                                               fault);
    ASSERT_NE(square, nullptr) << fault;
    engine::SceneObject* o = t.Create("Sign");
    auto* display = o->AddComponent<engine::MeshDisplay>();
    display->mesh = square;
    display->material = material;
    Frame();
    const int left = 192 - 20;
    const int right = 192 + 20;
    EXPECT_EQ(target.At(left, 108), kRed);
    EXPECT_EQ(target.At(right, 108), kGreen);
    // Half an image along: the halves change places.
    material->textureOffset = {0.5f, 0.0f};
    Frame();
    EXPECT_EQ(target.At(left, 108), kGreen);
    EXPECT_EQ(target.At(right, 108), kRed);
    // The display's own offset adds to the material's; the tint multiplies.
    display->textureOffset = {0.5f, 0.0f};
    display->color = {0, 0, 1, 1};
    material->color = {1, 1, 1, 1};
    Frame();
    EXPECT_EQ(target.At(left, 108), (Rgba{0, 0, 0, 255}));  // blue times red
    // Tiled twice across: red, green, red, green over the square.
    display->textureOffset = {0.0f, 0.0f};
    display->color = engine::Color::White();
    material->textureOffset = {0.0f, 0.0f};
    material->tiling = {2.0f, 1.0f};
    Frame();
    // The square is 4 of the 11.5 units the view is high at its distance:
    // about 75 target pixels wide.
    EXPECT_EQ(target.At(192 - 28, 108), kRed);
    EXPECT_EQ(target.At(192 - 10, 108), kGreen);
    EXPECT_EQ(target.At(192 + 10, 108), kRed);
    EXPECT_EQ(target.At(192 + 28, 108), kGreen);
}

TEST_F(GlWorldTest, ASeeThroughMeshBlendsOverWhatIsBehindIt) {
    Box("Behind", {0, 0, 5}, 6.0f, {1, 0, 0, 1});
    Box("Glass", {0, 0, 0}, 2.0f, {0, 0, 1, 0.5f});
    Frame();
    const Rgba c = target.At(192, 108);
    EXPECT_NEAR(c.r, 128, 3);
    EXPECT_NEAR(c.b, 128, 3);
}

TEST_F(GlWorldTest, WithoutAWorldTheFrameIsTheBackgroundAndNoMeshIsDrawn) {
    Frame();
    EXPECT_EQ(renderer->MeshesDrawn(), 0u);
    EXPECT_EQ(target.At(192, 108), kGrey);
}

}  // namespace
}  // namespace KAV::Host
