/*
 * Checks where a sprite display puts its picture in the world, as an axis-aligned box and as four
 * ordered corners, and what size a sprite reports. The values come from the sprite's rect, pivot
 * and pixels per unit, then the flips, then the object's world transform. No frame is stepped: the
 * bounds and corners are asked for straight after the setup. Both calls return false when there is
 * nothing to measure, so a test checks that result before reading the outputs.
 */
#include "engine/render/SpriteDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/TestEngine.h"

namespace engine {
namespace {

// Quarter turns go through sine and cosine, so a coordinate that should be 0 can come out slightly
// off.
constexpr float kTolerance = 1e-4f;

// Makes a sprite whose rect covers its whole image. The pivot is a fraction of the rect counted
// from the bottom left, and the size in world units is pixels / pixelsPerUnit.
std::shared_ptr<Sprite> MakeSprite(float w, float h, glm::vec2 pivot,
                                   float pixelsPerUnit = 100.0f) {
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, w, h};
    sprite->imageWidth = static_cast<int>(w);
    sprite->imageHeight = static_cast<int>(h);
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

TEST(SpriteDisplayTest, HasNoBoundsWithoutASprite) {
    TestEngine t;
    auto* display = t.Create("Empty")->AddComponent<SpriteDisplay>();
    // Filled with a value the bounds would not produce here, so that a write on the failing path
    // would be noticed.
    glm::vec3 min(7.0f), max(7.0f);
    EXPECT_FALSE(display->WorldBounds(min, max));
    EXPECT_EQ(min, glm::vec3(7.0f)) << "the outputs are left alone";
}

TEST(SpriteDisplayTest, BoundsAreTheSpritesRectInWorldUnitsAroundItsPivotThroughTheWorldMatrix) {
    // One placement with the bounds it should give. The flip mirrors the picture about its pivot,
    // not about its centre: with the pivot on the left edge, x from 0 to 2 becomes -2 to 0.
    struct Case {
        std::string name;
        glm::vec2 pivot;
        float pixelsPerUnit;
        glm::vec3 position;
        glm::vec3 eulerDegrees;
        glm::vec3 scale;
        bool flipX;
        glm::vec3 min;
        glm::vec3 max;
    };
    // A 200 x 100 pixel sprite: 2 x 1 units at 100 pixels per unit.
    // clang-format off
    const std::vector<Case> cases = {
        // name                      pivot         ppu  position   euler       scale      flipX
        {"centred",                  {0.5f, 0.5f}, 100, {0, 0, 0}, {0, 0, 0},  {1, 1, 1}, false,
         {-1, -0.5f, 0}, {1, 0.5f, 0}},
        {"pivot bottom-left",        {0, 0},       100, {0, 0, 0}, {0, 0, 0},  {1, 1, 1}, false,
         {0, 0, 0}, {2, 1, 0}},
        {"pivot top-right, moved",   {1, 1},       100, {3, 4, 5}, {0, 0, 0},  {1, 1, 1}, false,
         {1, 3, 5}, {3, 4, 5}},
        {"fewer pixels per unit",    {0.5f, 0.5f}, 50,  {0, 0, 0}, {0, 0, 0},  {1, 1, 1}, false,
         {-2, -1, 0}, {2, 1, 0}},
        {"scaled",                   {0.5f, 0.5f}, 100, {0, 0, 0}, {0, 0, 0},  {2, 3, 1}, false,
         {-2, -1.5f, 0}, {2, 1.5f, 0}},
        {"scaled off-centre",        {0, 0},       100, {1, 1, 0}, {0, 0, 0},  {2, 2, 1}, false,
         {1, 1, 0}, {5, 3, 0}},
        {"turned a quarter about z", {0.5f, 0.5f}, 100, {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, false,
         {-0.5f, -1, 0}, {0.5f, 1, 0}},
        {"turned a quarter about y", {0.5f, 0.5f}, 100, {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, false,
         {0, -0.5f, -1}, {0, 0.5f, 1}},
        {"flipped about the origin", {0, 0.5f},    100, {0, 0, 0}, {0, 0, 0},  {1, 1, 1}, true,
         {-2, -0.5f, 0}, {0, 0.5f, 0}},
    };
    // clang-format on
    TestEngine t;
    for (const auto& c : cases) {
        // The objects have no parent, so their local position, rotation and scale are also those
        // in the world.
        SceneObject* o = t.Create(c.name);
        o->SetLocalPosition(c.position);
        o->SetLocalEulerAngles(c.eulerDegrees);
        o->SetLocalScale(c.scale);
        auto* display = o->AddComponent<SpriteDisplay>();
        display->sprite = MakeSprite(200, 100, c.pivot, c.pixelsPerUnit);
        display->flipX = c.flipX;
        glm::vec3 min, max;
        // The outputs start without a value, so the test has to stop here if no bounds were
        // written.
        ASSERT_TRUE(display->WorldBounds(min, max)) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(min[i], c.min[i], kTolerance) << c.name << " min axis " << i;
            EXPECT_NEAR(max[i], c.max[i], kTolerance) << c.name << " max axis " << i;
        }
    }
}

TEST(SpriteDisplayTest, BoundsFollowTheParentsTransform) {
    TestEngine t;
    SceneObject* parent = t.Create("Parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalScale({2, 2, 2});
    SceneObject* child = t.Create("Child", parent);
    child->SetLocalPosition({1, 1, 0});
    auto* display = child->AddComponent<SpriteDisplay>();
    display->sprite = MakeSprite(100, 100, {0.5f, 0.5f});
    glm::vec3 min, max;
    // The parent's scale acts on the child's offset as well as on its size: the centre is 10 + 2 *
    // 1 = 12 in x and 2 in y, and the 1 x 1 sprite becomes 2 x 2, giving 11 to 13 and 1 to 3.
    ASSERT_TRUE(display->WorldBounds(min, max));
    EXPECT_NEAR(min.x, 11.0f, kTolerance);
    EXPECT_NEAR(max.x, 13.0f, kTolerance);
    EXPECT_NEAR(min.y, 1.0f, kTolerance);
    EXPECT_NEAR(max.y, 3.0f, kTolerance);
}

TEST(SpriteDisplayTest, CornersRunBottomLeftBottomRightTopRightTopLeftOfThePictureAsShown) {
    TestEngine t;
    auto* display = t.Create("Quad")->AddComponent<SpriteDisplay>();
    display->sprite = MakeSprite(200, 100, {0.5f, 0.5f});
    std::array<glm::vec3, 4> corners;
    ASSERT_TRUE(display->WorldCorners(corners));
    // Compared exactly: the object is not moved, turned or scaled, and 1 and 0.5 have exact float
    // values.
    EXPECT_EQ(corners[0], glm::vec3(-1, -0.5f, 0));
    EXPECT_EQ(corners[1], glm::vec3(1, -0.5f, 0));
    EXPECT_EQ(corners[2], glm::vec3(1, 0.5f, 0));
    EXPECT_EQ(corners[3], glm::vec3(-1, 0.5f, 0));
    // Flipped, the picture's left edge is on the right.
    display->flipX = true;
    // With both flips the picture is turned by half a circle, so its bottom-left corner lands at
    // the top right while the corner order still follows the picture.
    display->flipY = true;
    ASSERT_TRUE(display->WorldCorners(corners));
    EXPECT_EQ(corners[0], glm::vec3(1, 0.5f, 0));
    EXPECT_EQ(corners[2], glm::vec3(-1, -0.5f, 0));
}

TEST(SpriteDisplayTest, ASpriteWithABrokenScaleStillHasAFiniteSize) {
    // The size falls back to one pixel per unit for all three, giving 64 x 32. NaN is tried
    // separately because it fails every comparison, so a plain test for "0 or less" would let it
    // through.
    for (float ppu : {0.0f, -5.0f, NAN}) {
        auto sprite = MakeSprite(64, 32, {0.5f, 0.5f}, ppu);
        const glm::vec2 size = sprite->WorldSize();
        EXPECT_FLOAT_EQ(size.x, 64.0f) << ppu;
        EXPECT_FLOAT_EQ(size.y, 32.0f) << ppu;
    }
}

}  // namespace
}  // namespace engine
