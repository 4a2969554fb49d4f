/*
 * Checks how a UI rectangle turns anchors, pivot, position and size into a place on the screen,
 * and back again when it is moved. Anchors pick a region of the parent, the size delta is added to
 * that region's size, and the pivot is the point of the rectangle that the anchored position
 * places. Canvas scale and object scales then turn units into pixels, with y growing upwards.
 * Expected numbers assume a 1920 x 1080 screen, which is 960 x 540 units on a canvas at scale 2.
 */
#include "engine/ui/UIRect.h"

#include <gtest/gtest.h>

#include <vector>

#include "UITestScene.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

using uitest::UITestScene;

// Allows a thousandth on each axis, since the layout is float arithmetic, and puts the row name in
// the message because one test runs many rows.
void ExpectNear(glm::vec2 got, glm::vec2 want, const char* what, const char* row) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << row << ": " << what << ".x";
    EXPECT_NEAR(got.y, want.y, 1e-3f) << row << ": " << what << ".y";
}

// One layout case: what is set on the element, then what must come out. Size stays in canvas units
// and ignores the element's own scale, while the screen corners are pixels with every scale
// applied.
struct LayoutRow {
    const char* name;
    float canvasScale;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    glm::vec2 localScale;
    glm::vec2 size;       // in canvas units
    glm::vec2 screenMin;  // pixels
    glm::vec2 screenMax;
};

// Two rows worked through. Pivot (.25, 1) on the centre anchor: the pivot is at (960, 540), so the
// lower-left corner is (960 - 25, 540 - 40) = (935, 500). Centred at scale 2: the middle is (480,
// 270) units, the corner (430, 245), or (860, 490) pixels. In the mirrored row the box flips to
// the left of its pivot, and the bounds still give the smaller corner as min.
TEST(UIRectTest, AnElementOnACanvasIsPlacedByAnchorsPivotPositionAndSize) {
    const std::vector<LayoutRow> rows = {
        {"centred, fixed size",
         1,
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {1, 1},
         {100, 50},
         {910, 515},
         {1010, 565}},
        {"pinned lower-left, pivot at its corner",
         1,
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {1, 1},
         {100, 50},
         {10, 20},
         {110, 70}},
        {"pinned upper-right, pivot at its corner",
         1,
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 50},
         {1, 1},
         {100, 50},
         {1810, 1020},
         {1910, 1070}},
        {"centre anchor, pivot off-centre",
         1,
         {.5f, .5f},
         {.5f, .5f},
         {.25f, 1},
         {0, 0},
         {100, 40},
         {1, 1},
         {100, 40},
         {935, 500},
         {1035, 540}},
        {"stretched with margins",
         1,
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -40},
         {1, 1},
         {1900, 1040},
         {10, 20},
         {1910, 1060}},
        {"stretched across the top, fixed height",
         1,
         {0, 1},
         {1, 1},
         {.5f, 1},
         {0, 0},
         {0, 100},
         {1, 1},
         {1920, 100},
         {0, 980},
         {1920, 1080}},
        {"stretched, moved off the anchors",
         1,
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {30, -10},
         {0, 0},
         {1, 1},
         {1920, 1080},
         {30, -10},
         {1950, 1070}},
        {"canvas at scale 2, pinned lower-left",
         2,
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {1, 1},
         {100, 50},
         {20, 40},
         {220, 140}},
        {"canvas at scale 2, centred",
         2,
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {1, 1},
         {100, 50},
         {860, 490},
         {1060, 590}},
        {"canvas at scale 2, stretched",
         2,
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {0, 0},
         {1, 1},
         {960, 540},
         {0, 0},
         {1920, 1080}},
        {"scaled about its pivot",
         1,
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {0, 0},
         {100, 100},
         {2, .5f},
         {100, 100},
         {960, 540},
         {1160, 590}},
        {"mirrored about its pivot",
         1,
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {0, 0},
         {100, 100},
         {-1, 1},
         {100, 100},
         {860, 540},
         {960, 640}},
    };
    for (const LayoutRow& row : rows) {
        // A new scene for each row, so no canvas or scale is left over from the row before.
        UITestScene s;
        SceneObject* canvas = s.MakeCanvas("Canvas", row.canvasScale);
        SceneObject* o = s.t.Create("Element", canvas);
        o->SetLocalScale({row.localScale, 1.0f});
        auto* rect = o->AddComponentWith<UIRect>([&](UIRect& r) {
            r.anchorMin = row.anchorMin;
            r.anchorMax = row.anchorMax;
            r.pivot = row.pivot;
            r.anchoredPosition = row.anchoredPosition;
            r.sizeDelta = row.sizeDelta;
        });
        ExpectNear(rect->Size(), row.size, "size", row.name);
        EXPECT_FLOAT_EQ(rect->Width(), row.size.x) << row.name;
        EXPECT_FLOAT_EQ(rect->Height(), row.size.y) << row.name;
        ExpectNear(rect->ScreenBounds().min, row.screenMin, "min", row.name);
        ExpectNear(rect->ScreenBounds().max, row.screenMax, "max", row.name);
    }
}

// The child's anchors cover the whole panel, so the offsets act as margins: 400 - 10 - 30 = 360
// wide and 300 - 20 - 40 = 240 high, in the panel's units.
TEST(UIRectTest, AStretchedChildFillsItsParentMinusItsOffsets) {
    UITestScene s;
    SceneObject* canvas = s.MakeCanvas("Canvas", 2.0f);
    SceneObject* panel = s.MakeBox("Panel", canvas, {100, 50}, {400, 300});
    panel->SetLocalScale({0.5f, 0.5f, 1.0f});
    SceneObject* child = s.t.Create("Child", panel);
    auto* rect = child->AddComponent<UIRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->SetOffsetMin({10, 20});
    rect->SetOffsetMax({-30, -40});
    // The panel's pivot (its lower-left corner) is at (200, 100) px; inside
    // it a unit is 2 * 0.5 = 1 px.
    EXPECT_EQ(rect->Size(), glm::vec2(360, 240));
    // At 1 pixel a unit the corner is (200 + 10, 100 + 20), and the size added to it gives (570,
    // 360).
    EXPECT_EQ(rect->ScreenBounds().min, glm::vec2(210, 120));
    EXPECT_EQ(rect->ScreenBounds().max, glm::vec2(570, 360));
}

// Moving one corner has to change both size and position, by an amount that depends on the pivot.
// With pivot (.5, .5) the offsets start at (-13, -21) and (27, 39); setting the minimum to (-15,
// -25) makes the size delta (42, 64) and the anchored position (6, 7), which leaves the
// upper-right corner where it was.
TEST(UIRectTest, SettingAnOffsetMovesThatCornerOnlyWhateverThePivot) {
    const std::vector<glm::vec2> pivots = {{0, 0}, {.5f, .5f}, {1, 1}, {.2f, .9f}};
    for (glm::vec2 pivot : pivots) {
        UITestScene s;
        SceneObject* canvas = s.MakeCanvas();
        auto* rect = s.t.Create("Element", canvas)->AddComponent<UIRect>();
        rect->anchorMin = {.25f, .5f};
        rect->anchorMax = {.75f, .5f};
        rect->pivot = pivot;
        rect->anchoredPosition = {7, 9};
        rect->sizeDelta = {40, 60};
        // Differs from pivot to pivot, so it is read before the change and not written as a
        // number.
        const glm::vec2 upperRight = rect->ScreenBounds().max;

        rect->SetOffsetMin({-15, -25});
        ExpectNear(rect->OffsetMin(), {-15, -25}, "offset min", "pivot row");
        // The anchor region runs from (480, 540) to (1440, 540).
        ExpectNear(rect->ScreenBounds().min, glm::vec2(480, 540) + glm::vec2(-15, -25), "min",
                   "pivot row");
        ExpectNear(rect->ScreenBounds().max, upperRight, "max kept", "pivot row");

        rect->SetOffsetMax({5, 35});
        ExpectNear(rect->OffsetMax(), {5, 35}, "offset max", "pivot row");
        // The lower-left corner is still the one set before: 480 - 15 and 540 - 25.
        ExpectNear(rect->ScreenBounds().min, glm::vec2(465, 515), "min kept", "pivot row");
        ExpectNear(rect->ScreenBounds().max, glm::vec2(1445, 575), "max", "pivot row");
    }
}

// The rectangle belongs to no object, so offsets need only its own fields: the position less the
// pivot's share of the size for the minimum, plus the rest of the size for the maximum.
TEST(UIRectTest, OffsetsAreReadFromPositionSizeAndPivot) {
    UIRect rect;
    rect.pivot = {.25f, .75f};
    rect.anchoredPosition = {10, 20};
    rect.sizeDelta = {100, 40};
    EXPECT_EQ(rect.OffsetMin(), glm::vec2(10 - 25, 20 - 30));
    EXPECT_EQ(rect.OffsetMax(), glm::vec2(10 + 75, 20 + 10));
}

// The box covers 100 to 150 by 100 to 120. With the upper and right edges left out, two boxes that
// touch never both contain a point on their shared edge.
TEST(UIRectTest, APointIsInsideFromTheLowerLeftEdgeUpToButNotIncludingTheUpperRightEdge) {
    UITestScene s;
    auto* rect = s.MakeBox("Box", s.MakeCanvas(), {100, 100}, {50, 20})->GetComponent<UIRect>();
    struct Row {
        glm::vec2 point;
        bool inside;
    };
    const std::vector<Row> rows = {
        {{100, 100}, true},  {{125, 110}, true},    {{149.9f, 119.9f}, true}, {{150, 110}, false},
        {{125, 120}, false}, {{99.9f, 110}, false}, {{125, 99.9f}, false}};
    for (const Row& row : rows)
        EXPECT_EQ(rect->ContainsScreenPoint(row.point), row.inside)
            << row.point.x << ", " << row.point.y;
}

TEST(UIRectTest, MovingByScreenPixelsFollowsThePointerThroughCanvasAndParentScales) {
    UITestScene s;
    SceneObject* canvas = s.MakeCanvas("Canvas", 2.0f);
    SceneObject* panel = s.MakeBox("Panel", canvas, {0, 0}, {500, 500});
    panel->SetLocalScale({2.0f, 2.0f, 1.0f});
    auto* icon = s.MakeBox("Icon", panel, {10, 10}, {20, 20})->GetComponent<UIRect>();
    const glm::vec2 before = icon->ScreenPosition();
    // A unit is 2 * 2 = 4 pixels here, so (40, -8) pixels are (10, -2) units, added to the
    // authored (10, 10).
    icon->MoveByScreenPixels({40, -8});
    EXPECT_EQ(icon->ScreenPosition(), before + glm::vec2(40, -8));
    EXPECT_EQ(icon->anchoredPosition, glm::vec2(20, 8));  // four pixels a unit
    icon->SetScreenPosition({300, 200});
    EXPECT_EQ(icon->ScreenPosition(), glm::vec2(300, 200));
}

// A factor of 0 would shrink everything to a point, so 1 is used in its place. The layout is
// worked out again for each read and over three more steps, and the warning must still be logged
// just once.
TEST(UIRectTest, AnUnusableCanvasScaleFactorLaysOutAtOneWithOneWarning) {
    UITestScene s;
    SceneObject* canvas = s.MakeCanvas("Broken", 0.0f);
    auto* rect = s.MakeBox("Box", canvas, {10, 10}, {10, 10})->GetComponent<UIRect>();
    EXPECT_EQ(rect->ScreenBounds().min, glm::vec2(10, 10));
    EXPECT_EQ(rect->ScreenBounds().max, glm::vec2(20, 20));
    s.t.Step(3);
    EXPECT_EQ(s.t.Log().Count("canvas \"Broken\": scale factor 0 cannot be used; laid out at 1"),
              1);
}

// Without a canvas there is no scale factor, so a unit is one pixel and the position is read off
// directly.
TEST(UIRectTest, AnElementOutsideEveryCanvasIsPlacedOnTheWholeScreen) {
    UITestScene s;
    auto* rect = s.MakeBox("Loose", nullptr, {5, 6}, {10, 10})->GetComponent<UIRect>();
    EXPECT_EQ(rect->ScreenBounds().min, glm::vec2(5, 6));
}

// Group has no rectangle of its own and passes its parent's on. Inner has size 0 and is stretched
// from corner to corner, so its bounds show exactly the region it was given, which is the panel's.
TEST(UIRectTest, AnObjectWithoutARectangleFillsItsParents) {
    UITestScene s;
    SceneObject* panel = s.MakeBox("Panel", s.MakeCanvas(), {100, 200}, {300, 100});
    SceneObject* group = s.t.Create("Group", panel);
    auto* rect = s.MakeBox("Inner", group, {0, 0}, {0, 0})->GetComponent<UIRect>();
    rect->anchorMax = {1, 1};
    EXPECT_EQ(rect->ScreenBounds().min, glm::vec2(100, 200));
    EXPECT_EQ(rect->ScreenBounds().max, glm::vec2(400, 300));
}

}  // namespace
}  // namespace engine
