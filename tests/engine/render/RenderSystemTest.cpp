/*
 * Steps a small test engine and compares the sprite draw list that the render system leaves behind
 * with expected names, order and pixel positions. The fixture sets the screen size, one camera and
 * one sprite; a test adds displays that share this sprite, calls Step and then reads the list, the
 * draw camera or the log. The list belongs to the render system and is rebuilt by a step, so
 * changes to displays or camera show up only after the next one. The last test also counts
 * allocations across steps.
 */
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteDisplay.h"
#include "engine/testing/TestEngine.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// A twentieth of a pixel leaves room for float rounding in the projection, yet still catches an
// error of one whole pixel.
constexpr float kPixelTolerance = 0.05f;

// An orthographic camera 10 units high on a 1920 x 1080 screen: 108 pixels
// per world unit, the origin at the centre.
class RenderSystemTest : public ::testing::Test {
protected:
    // The engine and the render system already exist here, because fixture members are constructed
    // before SetUp runs.
    void SetUp() override {
        Screen::SetSize(1920, 1080);
        SceneObject* o = t.Create("Main Camera");
        o->SetTag("MainCamera");
        // Ten units back, so a display at z = 0 has depth 10 in the tests below.
        o->SetPosition({0, 0, -10});
        camera = o->AddComponent<Camera>();
        camera->orthographic = true;
        // This is half the height of the view: 1080 pixels / (2 * 5) units gives the 108 pixels
        // per unit that the expected values use.
        camera->orthographicSize = 5.0f;
        sprite = std::make_shared<Sprite>();
        sprite->rect = {0, 0, 200, 100};  // 2 x 1 units
        sprite->imageWidth = 200;
        sprite->imageHeight = 100;
    }

    // The returned pointer is borrowed. The scene object keeps the component, so it must not be
    // used after that object is destroyed.
    SpriteDisplay* AddDisplay(const std::string& name, int sortingOrder,
                              glm::vec3 position = {0, 0, 0}) {
        SceneObject* o = t.Create(name);
        o->SetPosition(position);
        auto* display = o->AddComponent<SpriteDisplay>();
        display->sprite = sprite;
        display->sortingOrder = sortingOrder;
        return display;
    }

    // Reads the names in list order. A draw without a display becomes "(gone)", so a stale entry
    // shows up as a readable mismatch instead of a null dereference.
    std::vector<std::string> DrawnNames() const {
        std::vector<std::string> names;
        for (const SpriteDraw& d : render.SpriteDraws())
            names.push_back(d.display ? d.display->Object().Name() : "(gone)");
        return names;
    }

    // Must stay above the reference below it: members are initialised in declaration order, and
    // the module is added to this engine.
    TestEngine t;
    RenderSystem& render = t.GetEngine().AddModule<RenderSystem>();
    Camera* camera = nullptr;
    std::shared_ptr<Sprite> sprite;
};

TEST_F(RenderSystemTest, DrawsAreSortedBySortingOrderThenDiscoveryOrder) {
    AddDisplay("A", 2);
    AddDisplay("B", 0);
    AddDisplay("C", 0);
    AddDisplay("D", -1);
    SceneObject* e = t.Create("E");
    e->AddComponent<SpriteDisplay>()->sprite = sprite;  // two on one object keep their order
    e->AddComponent<SpriteDisplay>()->sprite = sprite;
    t.Step();
    // D at -1 comes first and A at 2 last, although A was created first. B and C tie at 0 and keep
    // their creation order.
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"D", "B", "C", "E", "E", "A"}));
    const auto& draws = render.SpriteDraws();
    // Both entries are named E, so the names cannot tell them apart; the sequence number has to
    // grow within a tie.
    EXPECT_LT(draws[3].sequence, draws[4].sequence);
}

TEST_F(RenderSystemTest, ADrawCarriesTheSpritesRectangleOnScreenAndItsLook) {
    SpriteDisplay* display = AddDisplay("Box", 3, {1, 1, 0});
    display->color = {1, 0.5f, 0.25f, 0.75f};
    display->textureOffset = {0.25f, -1.5f};
    t.Step();
    ASSERT_EQ(render.SpriteDraws().size(), 1u);
    // A reference into the current list, so it is read before any further step.
    const SpriteDraw& d = render.SpriteDraws()[0];
    EXPECT_EQ(render.DrawCamera(), camera);
    EXPECT_EQ(d.sprite, sprite);
    EXPECT_EQ(d.color, display->color);
    EXPECT_EQ(d.textureOffset, display->textureOffset);
    EXPECT_EQ(d.sortingOrder, 3);
    // The camera is at z = -10 and the box at z = 0, so the distance along the view is 10.
    EXPECT_NEAR(d.depth, 10.0f, 1e-4f);
    // Centre (1, 1) is 108 px right and up of (960, 540); the quad is
    // 216 x 108 px.
    EXPECT_NEAR(d.min.x, 960 + 108 - 108, kPixelTolerance);
    EXPECT_NEAR(d.max.x, 960 + 108 + 108, kPixelTolerance);
    // Screen y grows upwards: one unit up adds 108 to 540, and half the height is 54, so the quad
    // runs from 594 to 702.
    EXPECT_NEAR(d.min.y, 540 + 108 - 54, kPixelTolerance);
    EXPECT_NEAR(d.max.y, 540 + 108 + 54, kPixelTolerance);
    // Corner 0 is the bottom left and corner 2 the top right, so for an unturned, unflipped quad
    // they coincide with min and max.
    EXPECT_NEAR(d.corners[0].x, d.min.x, kPixelTolerance);
    EXPECT_NEAR(d.corners[0].y, d.min.y, kPixelTolerance);
    EXPECT_NEAR(d.corners[2].x, d.max.x, kPixelTolerance);
    EXPECT_NEAR(d.corners[2].y, d.max.y, kPixelTolerance);
}

// Each display but the first fails for one reason of its own, so a missing check would add exactly
// that name to the list.
TEST_F(RenderSystemTest, OnlyEnabledDisplaysWithASpriteInFrontOfTheCameraAreDrawn) {
    AddDisplay("Shown", 0);
    AddDisplay("Disabled", 0)->SetEnabled(false);
    AddDisplay("Inactive", 0)->Object().SetActive(false);
    AddDisplay("No sprite", 0)->sprite = nullptr;
    // The camera looks along +z from -10, so z = -20 is 10 units behind it.
    AddDisplay("Behind", 0, {0, 0, -20});
    AddDisplay("Beyond the far plane", 0, {0, 0, 2000});
    AddDisplay("Destroyed", 0);
    // Destroyed before the first step, so the display must never reach a list at all.
    t->Destroy(&t->Find("Destroyed")->GetComponent<SpriteDisplay>()->Object());
    t.Step();
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"Shown"}));
}

// Apparent size falls with 1 / depth: the depths are 10 and 20, so the far sprite is half as wide
// whatever the field of view is.
TEST_F(RenderSystemTest, APerspectiveCameraShrinksDistantSprites) {
    camera->orthographic = false;
    AddDisplay("Near", 0, {0, 0, 0});
    AddDisplay("Far", 0, {0, 0, 10});
    t.Step();
    ASSERT_EQ(render.SpriteDraws().size(), 2u);
    // Both have sorting order 0, so creation order decides which draw is which.
    const SpriteDraw& nearDraw = render.SpriteDraws()[0];
    const SpriteDraw& farDraw = render.SpriteDraws()[1];
    EXPECT_NEAR(farDraw.max.x - farDraw.min.x, (nearDraw.max.x - nearDraw.min.x) / 2,
                kPixelTolerance);
    EXPECT_NEAR(farDraw.depth, 20.0f, 1e-4f);
}

TEST_F(RenderSystemTest, WithoutACameraNothingIsDrawnAndOneWarningSaysSo) {
    AddDisplay("Box", 0);
    camera->SetEnabled(false);
    // Several frames in the same state, to show that the warning is not repeated each frame.
    t.Step(3);
    EXPECT_TRUE(render.SpriteDraws().empty());
    EXPECT_EQ(render.DrawCamera(), nullptr);
    EXPECT_EQ(t.Log().Count("no enabled camera: the world is not drawn"), 1);
    // The display was left untouched meanwhile, so turning the camera on is enough to bring its
    // draw back.
    camera->SetEnabled(true);
    t.Step();
    EXPECT_EQ(render.SpriteDraws().size(), 1u);
}

TEST_F(RenderSystemTest, AWorldWithoutSpritesNeedsNoCameraAndSaysNothing) {
    camera->SetEnabled(false);
    t.Step(3);
    EXPECT_EQ(t.Log().Count("no enabled camera: the world is not drawn"), 0);
    AddDisplay("Box", 0);  // the first sprite without a camera is worth a word
    t.Step();
    EXPECT_EQ(t.Log().Count("no enabled camera: the world is not drawn"), 1);
}

TEST_F(RenderSystemTest, TheListIsRebuiltEveryFrame) {
    SpriteDisplay* display = AddDisplay("Box", 0);
    t.Step();
    ASSERT_EQ(render.SpriteDraws().size(), 1u);
    display->sortingOrder = 9;
    display->Object().SetPosition({-1, 0, 0});
    t.Step();
    ASSERT_EQ(render.SpriteDraws().size(), 1u);
    EXPECT_EQ(render.SpriteDraws()[0].sortingOrder, 9);
    // The centre moved to x = -1, which is pixel 960 - 108 = 852; the left edge lies another 108
    // to the left, at 744.
    EXPECT_NEAR(render.SpriteDraws()[0].min.x, 960 - 108 - 108, kPixelTolerance);
    t->Destroy(&display->Object());
    t.Step(2);
    EXPECT_TRUE(render.SpriteDraws().empty());
}

TEST_F(RenderSystemTest, ASecondRenderSystemForTheSameEngineStaysIdle) {
    AddDisplay("Box", 0);
    RenderSystem& second = t.GetEngine().AddModule<RenderSystem>();
    EXPECT_TRUE(
        t.Log().Contains("a second module of one type was asked for; the engine keeps the first"));
    // The second request hands back the existing module, so both references name one object.
    EXPECT_EQ(&second, &render);
    t.Step();
    EXPECT_EQ(t->Module<RenderSystem>(), &render);
    EXPECT_EQ(render.SpriteDraws().size(), 1u);  // listed once, not twice
}

TEST_F(RenderSystemTest, BuildingTheListAllocatesNothingOnceItHasGrown) {
    // The orders cycle through 0 to 6, so there is real sorting to do and the sort may not
    // allocate either. The largest x is 4.9 units, well inside the 8.9 units visible on each side.
    for (int i = 0; i < 50; ++i)
        AddDisplay("Box" + std::to_string(i), i % 7, {0.1f * i, 0, 0});
    // Lets the lists reach their full size before counting starts; growth in these frames is
    // allowed.
    t.Step(2);
    kavtest::AllocationCounter counter;
    t.Step(10);
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(render.SpriteDraws().size(), 50u);
}

}  // namespace
}  // namespace engine
