// A paint list kept from one rebuild to the next walks the UI trees again
// only when the engine's structure changed. These hold it to showing every
// change on the very next rebuild, in paint order and in hit tests alike:
// changes of structure (order, activity, components, destruction) and
// changes of values (sort orders, rectangles, opacity, texts, sprites).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UITestScene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPaintList.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

using Names = std::vector<std::string>;

// Two overlapping boxes on one canvas, and one list kept across rebuilds.
struct KeptListScene : uitest::UITestScene {
    KeptListScene() {
        canvas = MakeCanvas();
        back = MakeBox("Back", canvas, {0, 0}, {100, 100});
        front = MakeBox("Front", canvas, {50, 0}, {100, 100});
        // This check is also the first rebuild, so each test starts with a list that already holds
        // a walked tree. Without it the first change would meet an empty list and prove nothing
        // about keeping one.
        EXPECT_EQ(Order(), (Names{"Back", "Front"}));
    }

    // Rebuilds the kept list and gives the object names in paint order, from the bottom element to
    // the top one. Every call is a rebuild of its own, so a change made just before it must
    // already show.
    Names Order() {
        list.Rebuild(t.GetEngine());
        Names names;
        for (const UIElement& e : list.Elements())
            names.push_back(e.object->Name());
        return names;
    }

    // The name of what a press at `point` would hit, after a rebuild.
    std::string HitAt(glm::vec2 point) {
        // The rebuild makes the hit test see the current state, so calling HitAt straight after a
        // change tests the same promise as Order does.
        list.Rebuild(t.GetEngine());
        const UIElement* hit = list.TopMostHit(point);
        return hit ? hit->object->Name() : "(nothing)";
    }

    UIPaintList list;
    SceneObject* canvas;
    SceneObject* back;
    SceneObject* front;
};

// Back covers x 0 to 100 and Front x 50 to 150, both with y 0 to 100, so this point lies in both
// and the hit tells which one is on top.
constexpr glm::vec2 kOverlap{75, 50};

TEST(UIStructureChangeTest, ASiblingReorderShowsInTheNextRebuild) {
    KeptListScene s;
    EXPECT_EQ(s.HitAt(kOverlap), "Front");
    // Siblings paint from first to last, so the last one ends up on top and takes the press.
    s.back->SetAsLastSibling();
    EXPECT_EQ(s.Order(), (Names{"Front", "Back"}));
    EXPECT_EQ(s.HitAt(kOverlap), "Back");
    s.back->SetAsFirstSibling();
    EXPECT_EQ(s.Order(), (Names{"Back", "Front"}));
    EXPECT_EQ(s.HitAt(kOverlap), "Front");
}

TEST(UIStructureChangeTest, DeactivatingAndActivatingShowInTheNextRebuild) {
    KeptListScene s;
    s.front->SetActive(false);
    EXPECT_EQ(s.Order(), (Names{"Back"}));
    EXPECT_EQ(s.HitAt(kOverlap), "Back");
    s.front->SetActive(true);
    EXPECT_EQ(s.Order(), (Names{"Back", "Front"}));
    EXPECT_EQ(s.HitAt(kOverlap), "Front");
    // Switching off the canvas object takes its whole tree out of the list, although both boxes
    // are still active themselves.
    s.canvas->SetActive(false);
    EXPECT_EQ(s.Order(), Names{});
    EXPECT_EQ(s.HitAt(kOverlap), "(nothing)");
}

TEST(UIStructureChangeTest, AGraphicAddedEnabledDisabledOrRemovedShowsInTheNextRebuild) {
    KeptListScene s;
    // Without an image the box gives no element and takes no hits, even though its 200 x 200
    // rectangle covers the overlap point.
    SceneObject* plain = s.MakeBox("Plain", s.canvas, {0, 0}, {200, 200}, false);
    EXPECT_EQ(s.Order(), (Names{"Back", "Front"}));
    EXPECT_EQ(s.HitAt(kOverlap), "Front");
    // Plain was created after the other two, so once it has a graphic it paints last and hides
    // them from presses.
    Image* image = plain->AddComponent<Image>();
    EXPECT_EQ(s.Order(), (Names{"Back", "Front", "Plain"}));
    EXPECT_EQ(s.HitAt(kOverlap), "Plain");
    image->SetEnabled(false);
    EXPECT_EQ(s.Order(), (Names{"Back", "Front"}));
    EXPECT_EQ(s.HitAt(kOverlap), "Front");
    image->SetEnabled(true);
    // HitAt alone does the rebuild here, so the enabled image has to be found without a call to
    // Order in between.
    EXPECT_EQ(s.HitAt(kOverlap), "Plain");
    s.t->Destroy(image);
    // Destroy only asks for the removal. The frame run here carries it out, so the lists are
    // compared after it.
    s.t.Step();
    EXPECT_EQ(s.Order(), (Names{"Back", "Front"}));
    EXPECT_EQ(s.HitAt(kOverlap), "Front");
}

TEST(UIStructureChangeTest, AnElementAddedUnderAnObjectThatShowedNothingIsPlacedThroughIt) {
    KeptListScene s;
    // Holder has a rectangle but no graphic, so it is missing from the list while still deciding
    // where its children go.
    SceneObject* holder = s.MakeBox("Holder", s.canvas, {500, 500}, {100, 100}, false);
    EXPECT_EQ(s.Order(), (Names{"Back", "Front"}));
    s.MakeBox("Inside", holder, {10, 10}, {20, 20});
    EXPECT_EQ(s.Order(), (Names{"Back", "Front", "Inside"}));
    // The holder's corner at 500 plus the child's offset of 10 gives 510 on each axis. A child
    // placed straight on the canvas would sit at 10.
    EXPECT_EQ(s.list.Elements()[2].rect.min, glm::vec2(510, 510));
    EXPECT_EQ(s.HitAt({515, 515}), "Inside");
}

TEST(UIStructureChangeTest, AnObjectDestroyedIsGoneFromTheNextRebuild) {
    KeptListScene s;
    s.t->Destroy(s.front);
    s.t.Step();
    EXPECT_EQ(s.Order(), (Names{"Back"}));
    EXPECT_EQ(s.HitAt(kOverlap), "Back");
}

TEST(UIStructureChangeTest, AnObjectMovedToAnotherCanvasPaintsWithIt) {
    KeptListScene s;
    // Sort order 5 is above the first canvas's 0, so everything on Top paints after Front,
    // whatever the order of creation.
    SceneObject* top = s.MakeCanvas("Top", 1.0f, 5);
    s.MakeBox("OnTop", top, {0, 0}, {10, 10});
    EXPECT_EQ(s.Order(), (Names{"Back", "Front", "OnTop"}));
    // Back becomes the last child of Top and so paints after OnTop. Its rectangle still covers the
    // overlap point, where it now beats Front because its canvas is higher.
    s.back->SetParent(top);
    EXPECT_EQ(s.Order(), (Names{"Front", "OnTop", "Back"}));
    EXPECT_EQ(s.HitAt(kOverlap), "Back");
    EXPECT_EQ(s.list.Elements()[2].canvasSortOrder, 5);
}

TEST(UIStructureChangeTest, ACanvasSortOrderChangeShowsInTheNextRebuild) {
    KeptListScene s;
    // A sort order of -1 puts this canvas below the first one, although it was created later.
    SceneObject* other = s.MakeCanvas("Other", 1.0f, -1);
    s.MakeBox("Cover", other, {0, 0}, {200, 200});
    EXPECT_EQ(s.Order(), (Names{"Cover", "Back", "Front"}));
    EXPECT_EQ(s.HitAt(kOverlap), "Front");
    // A field, not a structure change: it is read afresh at every rebuild.
    other->GetComponent<Canvas>()->sortOrder = 1;
    EXPECT_EQ(s.Order(), (Names{"Back", "Front", "Cover"}));
    EXPECT_EQ(s.HitAt(kOverlap), "Cover");
    EXPECT_EQ(s.list.Elements()[2].canvasSortOrder, 1);
    // The first canvas now has 2 against the other's 1, so the two trees swap places again while
    // the order inside each stays as it was.
    s.canvas->GetComponent<Canvas>()->sortOrder = 2;
    EXPECT_EQ(s.Order(), (Names{"Cover", "Back", "Front"}));
    EXPECT_EQ(s.list.Elements()[1].canvasSortOrder, 2);
}

TEST(UIStructureChangeTest, ANestedCanvasSwitchedOffOrAddedAboveARootShowsInTheNextRebuild) {
    KeptListScene s;
    SceneObject* nested = s.MakeBox("Nested", s.canvas, {0, 0}, {500, 500}, false);
    Canvas* nestedCanvas = nested->AddComponent<Canvas>();
    s.MakeBox("InNested", nested, {0, 0}, {10, 10});
    EXPECT_EQ(s.Order(), (Names{"Back", "Front", "InNested"}));
    // The object and its box stay active here. Switching off the Canvas component alone is enough
    // to hide everything under it.
    nestedCanvas->SetEnabled(false);
    EXPECT_EQ(s.Order(), (Names{"Back", "Front"}));
    nestedCanvas->SetEnabled(true);
    EXPECT_EQ(s.Order(), (Names{"Back", "Front", "InNested"}));

    // A root canvas put under another canvas stops being a root: it paints
    // inside that one's tree, in its place among the children.
    SceneObject* loose = s.MakeCanvas("Loose", 1.0f, 9);
    s.MakeBox("OnLoose", loose, {0, 0}, {10, 10});
    EXPECT_EQ(s.Order(), (Names{"Back", "Front", "InNested", "OnLoose"}));
    loose->SetParent(s.canvas);
    // The move to the front shows that sibling order now places OnLoose. As a root with sort order
    // 9 it painted last.
    loose->SetAsFirstSibling();
    EXPECT_EQ(s.Order(), (Names{"OnLoose", "Back", "Front", "InNested"}));
    // The element reports the sort order of the root canvas it now belongs to, 0, and no longer
    // the 9 of its own canvas.
    EXPECT_EQ(s.list.Elements()[0].canvasSortOrder, 0);
}

TEST(UIStructureChangeTest, PlacesOpacityAndHitFlagsAreReadAfreshAtEveryRebuild) {
    KeptListScene s;
    s.list.Rebuild(s.t.GetEngine());
    // Front now covers x 300 to 400 and leaves the overlap point to Back. No structure changed, so
    // the kept walk has to be paired with fresh rectangles.
    s.front->GetComponent<UIRect>()->anchoredPosition = {300, 0};
    EXPECT_EQ(s.HitAt(kOverlap), "Back");
    EXPECT_EQ(s.list.Elements()[1].rect.min, glm::vec2(300, 0));
    s.front->GetComponent<UIRect>()->anchoredPosition = {50, 0};
    // The pivot is the lower-left corner, so doubling the scale grows the box from (50, 0) to
    // (250, 200). The point (240, 150) is inside only at the new size.
    s.front->SetLocalScale({2, 2, 1});
    EXPECT_EQ(s.HitAt({240, 150}), "Front");
    EXPECT_EQ(s.list.Elements()[1].rect.max, glm::vec2(250, 200));
    // Front is still painted on top but lets the press through to Back.
    s.front->GetComponent<Image>()->takesPointerHits = false;
    EXPECT_EQ(s.HitAt(kOverlap), "Back");

    // Back is 100 units wide, which at two pixels per unit reaches 200.
    s.canvas->GetComponent<Canvas>()->scaleFactor = 2.0f;
    s.list.Rebuild(s.t.GetEngine());
    EXPECT_EQ(s.list.Elements()[0].rect.max, glm::vec2(200, 200));
    // Stretched over the whole canvas, the box follows the screen's size.
    UIRect* backRect = s.back->GetComponent<UIRect>();
    // The anchors now run from 0 to 1 with no extra size, so the box equals the canvas: 1920 x
    // 1080 pixels even at scale factor 2.
    backRect->anchorMax = glm::vec2(1.0f);
    backRect->sizeDelta = glm::vec2(0.0f);
    s.list.Rebuild(s.t.GetEngine());
    EXPECT_EQ(s.list.Elements()[0].rect.max, glm::vec2(1920, 1080));
    Screen::SetSize(960, 540);
    s.list.Rebuild(s.t.GetEngine());
    EXPECT_EQ(s.list.Elements()[0].rect.max, glm::vec2(960, 540));
    // The screen size is set through a static call and is not part of the scene, so it is put back
    // before the checks that follow.
    Screen::SetSize(1920, 1080);

    CanvasGroup* group = s.canvas->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    s.list.Rebuild(s.t.GetEngine());
    EXPECT_FLOAT_EQ(s.list.Elements()[0].alpha, 0.5f);
    group->alpha = 0.25f;
    // One flag on the group turns off hits for everything below it, so not even Back answers.
    group->takesPointerHits = false;
    s.list.Rebuild(s.t.GetEngine());
    EXPECT_FLOAT_EQ(s.list.Elements()[0].alpha, 0.25f);
    EXPECT_EQ(s.HitAt(kOverlap), "(nothing)");
    // A disabled group counts for nothing: the opacity returns to 1 and hits work again. Back
    // takes this one, being stretched over the screen while Front's own flag is still off.
    group->SetEnabled(false);
    s.list.Rebuild(s.t.GetEngine());
    EXPECT_FLOAT_EQ(s.list.Elements()[0].alpha, 1.0f);
    EXPECT_EQ(s.HitAt(kOverlap), "Back");
}

TEST(UIStructureChangeTest, AListKeptPastItsEngineShowsTheNextEnginesUI) {
    // Declared outside the inner block so that it outlives the first scene and its engine, which
    // are destroyed at the closing brace.
    UIPaintList list;
    {
        uitest::UITestScene first;
        first.MakeBox("Old", first.MakeCanvas(), {0, 0}, {10, 10});
        list.Rebuild(first.t.GetEngine());
        ASSERT_EQ(list.Elements().size(), 1u);
    }
    uitest::UITestScene second;
    second.MakeBox("New", second.MakeCanvas(), {0, 0}, {10, 10});
    list.Rebuild(second.t.GetEngine());
    ASSERT_EQ(list.Elements().size(), 1u);
    // Both engines hold one canvas with one box, so the element count is 1 either way. Only the
    // name shows that the list left the first engine's tree.
    EXPECT_EQ(list.Elements()[0].object->Name(), "New");
}

TEST(UIStructureChangeTest, APressSeesWhatAHandlerChangedEarlierInTheSameFrame) {
    // These presses go to the pointer system's HitTest and not through the scene's own list, whose
    // last rebuild was in the constructor.
    KeptListScene s;
    EXPECT_EQ(s.pointers.HitTest(kOverlap), s.front);
    // No frame runs between these: the pointer system's own list must see
    // each change at once, as a second finger pressed after a handler would.
    s.front->SetActive(false);
    EXPECT_EQ(s.pointers.HitTest(kOverlap), s.back);
    s.front->SetActive(true);
    // Front is active again but now lies under Back, so the expected hit is the same as before for
    // a different reason.
    s.front->SetAsFirstSibling();
    EXPECT_EQ(s.pointers.HitTest(kOverlap), s.back);
    // At its old place Front began at x 50. Moved to the origin and back on top, it covers (25,
    // 50), which only Back covered until now.
    s.front->GetComponent<UIRect>()->anchoredPosition = {0, 0};
    s.front->SetAsLastSibling();
    EXPECT_EQ(s.pointers.HitTest({25, 50}), s.front);
}

TEST(UIStructureChangeTest, TheDrawListShowsTextsSpritesAndColoursTheFrameTheyChange) {
    uitest::UITestScene s;
    UISystem& ui = s.t.GetEngine().AddModule<UISystem>();
    SceneObject* canvas = s.MakeCanvas();
    Image* image = s.MakeBox("Picture", canvas, {0, 0}, {10, 10})->GetComponent<Image>();
    Text* label = s.MakeBox("Label", canvas, {0, 0}, {10, 10}, false)->AddComponent<Text>();
    label->text = "one";
    auto first = std::make_shared<Sprite>();
    auto second = std::make_shared<Sprite>();
    image->sprite = first;
    // The draw list is built while a frame runs, so each group of changes below needs a step
    // before it is checked.
    s.t.Step();
    ASSERT_EQ(ui.DrawList().size(), 2u);
    EXPECT_EQ(ui.DrawList()[0].sprite, first);
    EXPECT_EQ(ui.DrawList()[1].kind, UIDrawItem::Kind::Text);
    EXPECT_EQ(ui.DrawList()[1].text, "one");

    image->sprite = second;
    image->color = {0, 1, 0, 1};
    label->text = "two";
    label->fontSize = 30;
    s.t.Step();
    EXPECT_EQ(ui.DrawList()[0].sprite, second);
    EXPECT_EQ(ui.DrawList()[0].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(ui.DrawList()[1].text, "two");
    EXPECT_EQ(ui.DrawList()[1].fontSize, 30);

    // An image without a sprite still gives a draw item, at the same index and with an empty
    // sprite.
    image->sprite = nullptr;
    s.t.Step();
    EXPECT_EQ(ui.DrawList()[0].sprite, nullptr);

    // The text goes; the image's item now sits where the text's was kept.
    s.t->Destroy(label);
    image->sprite = first;
    image->Object().SetAsLastSibling();
    // The first step can still list the label, as it is destroyed within that frame: the text at
    // index 0 and the image at 1. In the second the image moves down to index 0, where the text
    // was.
    s.t.Step();
    s.t.Step();
    ASSERT_EQ(ui.DrawList().size(), 1u);
    EXPECT_EQ(ui.DrawList()[0].kind, UIDrawItem::Kind::Image);
    EXPECT_EQ(ui.DrawList()[0].sprite, first);
    // The item at this index last held "two", so this catches a reused item that keeps the text of
    // its former owner.
    EXPECT_TRUE(ui.DrawList()[0].text.empty());
}

}  // namespace
}  // namespace engine
