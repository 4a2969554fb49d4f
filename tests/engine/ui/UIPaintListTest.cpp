/*
 * Checks the flat list a UI is painted and hit-tested from. Each test builds a small tree of
 * canvases and boxes, rebuilds a list from the engine, and looks at which elements are in it, in
 * what order, and with what opacity, rectangle and hit setting. The order runs from the bottom up,
 * so painting goes forwards through the list while the search for the top-most hit wants the last
 * match. A list shows the tree as it was at Rebuild, so it is built after the tree is finished.
 */
#include "engine/ui/UIPaintList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using uitest::UITestScene;

// Builds a new list on each call, so a test can change the tree and ask again. Names come back
// bottom-most first.
std::vector<std::string> PaintOrder(UITestScene& s) {
    UIPaintList list;
    list.Rebuild(s.t.GetEngine());
    std::vector<std::string> names;
    for (const UIElement& e : list.Elements())
        names.push_back(e.object->Name());
    return names;
}

using Names = std::vector<std::string>;

TEST(UIPaintListTest, ParentsPaintBeforeChildrenAndLaterSiblingsAboveEarlierOnes) {
    UITestScene s;
    SceneObject* canvas = s.MakeCanvas();
    SceneObject* back = s.MakeBox("Back", canvas, {0, 0}, {10, 10});
    s.MakeBox("BackChild", back, {0, 0}, {10, 10});
    s.MakeBox("Front", canvas, {0, 0}, {10, 10});
    EXPECT_EQ(PaintOrder(s), (Names{"Back", "BackChild", "Front"}));
    // Moving an object among its siblings takes its subtree along: BackChild still follows Back
    // directly.
    back->SetAsLastSibling();
    EXPECT_EQ(PaintOrder(s), (Names{"Front", "Back", "BackChild"}));
}

// Canvases are made in a different order from the one expected, so creation order alone cannot
// pass. Sort orders 5, 0, 0 and -1 give Under first and OnTop last; the two at 0 keep the order in
// which they were found.
TEST(UIPaintListTest, CanvasesPaintBySortOrderThenDiscoveryOrder) {
    UITestScene s;
    s.MakeBox("OnTop", s.MakeCanvas("Top", 1, 5), {0, 0}, {10, 10});
    s.MakeBox("FirstOfZero", s.MakeCanvas("A", 1, 0), {0, 0}, {10, 10});
    s.MakeBox("SecondOfZero", s.MakeCanvas("B", 1, 0), {0, 0}, {10, 10});
    s.MakeBox("Under", s.MakeCanvas("Under", 1, -1), {0, 0}, {10, 10});
    EXPECT_EQ(PaintOrder(s), (Names{"Under", "FirstOfZero", "SecondOfZero", "OnTop"}));
}

// Covers each way to be missing from the list: an inactive parent, a disabled image, a disabled
// nested canvas, an object with nothing to paint, and a disabled root canvas. Shown is the one
// control case that must remain.
TEST(UIPaintListTest, HiddenPartsAreLeftOut) {
    UITestScene s;
    SceneObject* canvas = s.MakeCanvas();
    SceneObject* inactive = s.MakeBox("Inactive", canvas, {0, 0}, {10, 10});
    s.MakeBox("UnderInactive", inactive, {0, 0}, {10, 10});
    inactive->SetActive(false);
    s.MakeBox("DisabledImage", canvas, {0, 0}, {10, 10})->GetComponent<Image>()->SetEnabled(false);
    // Made without an image, so only the disabled canvas on it can be the reason that its child is
    // left out.
    SceneObject* nested = s.MakeBox("NestedCanvas", canvas, {0, 0}, {10, 10}, false);
    nested->AddComponent<Canvas>()->SetEnabled(false);
    s.MakeBox("InNestedCanvas", nested, {0, 0}, {10, 10});
    s.MakeBox("NoImage", canvas, {0, 0}, {10, 10}, false);
    s.MakeBox("Shown", canvas, {0, 0}, {10, 10});
    SceneObject* offCanvas = s.MakeCanvas("Off");
    s.MakeBox("OnSwitchedOffCanvas", offCanvas, {0, 0}, {10, 10});
    offCanvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(PaintOrder(s), (Names{"Shown"}));
}

TEST(UIPaintListTest, ANestedCanvasIsPartOfItsParentCanvas) {
    UITestScene s;
    SceneObject* canvas = s.MakeCanvas("Root", 2.0f, 0);
    SceneObject* nested = s.MakeBox("Nested", canvas, {10, 10}, {100, 100}, false);
    // A sort order of 99 would put Inside above After if it counted. On a nested canvas it does
    // not, so the order of siblings decides.
    nested->AddComponentWith<Canvas>([](Canvas& c) { c.sortOrder = 99; });
    s.MakeBox("Inside", nested, {5, 5}, {10, 10});
    s.MakeBox("After", canvas, {0, 0}, {10, 10});
    UIPaintList list;
    list.Rebuild(s.t.GetEngine());
    ASSERT_EQ(list.Elements().size(), 2u);
    EXPECT_EQ(list.Elements()[0].object->Name(), "Inside");
    // The positions add up to 10 + 5 = 15 units, and the root's scale of 2 makes that 30 pixels.
    EXPECT_EQ(list.Elements()[0].rect.min, glm::vec2(30, 30));
    EXPECT_EQ(list.Elements()[1].object->Name(), "After");
}

// Elements come in the order Outer, Inner, Deep, SwitchedOffGroup, Unseen. A group counts for its
// own object as well as for what is below it, so Inner and Deep both get 0.5 * 0.5 = 0.25 and
// refuse hits. A disabled group is passed over: its alpha of 0 does not hide the element, which
// keeps 1.
TEST(UIPaintListTest, CanvasGroupsMultiplyOpacityAndCanRefuseHitsForTheirSubtree) {
    UITestScene s;
    SceneObject* canvas = s.MakeCanvas();
    SceneObject* outer = s.MakeBox("Outer", canvas, {0, 0}, {10, 10});
    outer->AddComponentWith<CanvasGroup>([](CanvasGroup& g) { g.alpha = 0.5f; });
    SceneObject* inner = s.MakeBox("Inner", outer, {0, 0}, {10, 10});
    inner->AddComponentWith<CanvasGroup>([](CanvasGroup& g) {
        g.alpha = 0.5f;
        g.takesPointerHits = false;
    });
    s.MakeBox("Deep", inner, {0, 0}, {10, 10});
    SceneObject* off = s.MakeBox("SwitchedOffGroup", canvas, {0, 0}, {10, 10});
    off->AddComponentWith<CanvasGroup>([](CanvasGroup& g) {
        g.alpha = 0.0f;
        g.takesPointerHits = false;
    });
    off->GetComponent<CanvasGroup>()->SetEnabled(false);
    s.MakeBox("Unseen", canvas, {0, 0}, {10, 10})->GetComponent<Image>()->takesPointerHits = false;

    UIPaintList list;
    list.Rebuild(s.t.GetEngine());
    const auto& e = list.Elements();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_FLOAT_EQ(e[0].alpha, 0.5f);
    EXPECT_TRUE(e[0].takesHits);
    EXPECT_FLOAT_EQ(e[1].alpha, 0.25f);
    EXPECT_FALSE(e[1].takesHits);
    EXPECT_FLOAT_EQ(e[2].alpha, 0.25f);
    EXPECT_FALSE(e[2].takesHits);
    EXPECT_FLOAT_EQ(e[3].alpha, 1.0f);
    EXPECT_TRUE(e[3].takesHits);
    // The image refuses hits by itself, without a group, yet it stays in the list, since it still
    // has to be painted.
    EXPECT_FALSE(e[4].takesHits);
}

// Bottom covers x 0 to 100 and Middle x 50 to 150. Label lies over both and is painted last, but
// refuses hits, so the search has to go on to what is under it.
TEST(UIPaintListTest, TheTopMostHitIsTheLastPaintedElementUnderThePointThatTakesHits) {
    UITestScene s;
    SceneObject* canvas = s.MakeCanvas();
    s.MakeBox("Bottom", canvas, {0, 0}, {100, 100});
    s.MakeBox("Middle", canvas, {50, 0}, {100, 100});
    s.MakeBox("Label", canvas, {0, 0}, {200, 100}, false)->AddComponentWith<Text>([](Text& t) {
        t.takesPointerHits = false;
    });
    UIPaintList list;
    list.Rebuild(s.t.GetEngine());
    ASSERT_NE(list.TopMostHit({75, 50}), nullptr);
    EXPECT_EQ(list.TopMostHit({75, 50})->object->Name(), "Middle");
    EXPECT_EQ(list.TopMostHit({25, 50})->object->Name(), "Bottom");
    // Above all three boxes, which end at y 100: with no element under the point the result is
    // null.
    EXPECT_EQ(list.TopMostHit({175, 150}), nullptr);
}

}  // namespace
}  // namespace engine
