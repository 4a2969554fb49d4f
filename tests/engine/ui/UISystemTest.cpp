/*
 * Runs frames on small UI scenes and checks the draw list that UISystem builds from them for
 * whoever paints the screen. A frame walks the canvases, turns each graphic into an item with its
 * final rectangle, colour and content, and leaves the items in paint order. The items hold their
 * own data, so they stay readable after their graphic is gone. The list is only filled during a
 * step and only while drawing is switched on.
 */
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <memory>

#include "UITestScene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using uitest::UITestScene;

TEST(UISystemTest, TheDrawListHoldsWhatTheHostNeedsInPaintOrder) {
    UITestScene s;
    UISystem& ui = s.t.GetEngine().AddModule<UISystem>();
    auto sprite = std::make_shared<Sprite>();
    // The overlay is created first but has the higher sort order, so its veil must still come last
    // in the list.
    SceneObject* overlay = s.MakeCanvas("Overlay", 1.0f, 2);
    SceneObject* canvas = s.MakeCanvas("Canvas", 2.0f, 0);
    SceneObject* panel = s.MakeBox("Panel", canvas, {10, 20}, {100, 50});
    panel->GetComponent<Image>()->sprite = sprite;
    panel->GetComponent<Image>()->color = {1, 0, 0, 0.8f};
    panel->AddComponentWith<CanvasGroup>([](CanvasGroup& g) { g.alpha = 0.5f; });
    s.MakeBox("Label", panel, {0, 0}, {100, 50}, false)->AddComponentWith<Text>([](Text& t) {
        t.text = "Stage 3: the long road to the concert hall";
        t.fontSize = 24;
        t.alignment = TextAlignment::MiddleCenter;
    });
    s.MakeBox("Veil", overlay, {0, 0}, {1920, 1080});
    s.t.Step();

    const auto list = ui.DrawList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].kind, UIDrawItem::Kind::Image);
    EXPECT_EQ(list[0].sprite, sprite);
    // The canvas has scale factor 2, so the panel's corner (10, 20) lands at (20, 40). The far
    // corner is (10 + 100, 20 + 50) doubled, which is (220, 140).
    EXPECT_EQ(list[0].rect.min, glm::vec2(20, 40));
    EXPECT_EQ(list[0].rect.max, glm::vec2(220, 140));
    // The image's alpha 0.8 times the group's 0.5 gives 0.4. The group leaves red, green and blue
    // as they are.
    EXPECT_FLOAT_EQ(list[0].color.a, 0.4f);
    EXPECT_FLOAT_EQ(list[0].color.r, 1.0f);
    EXPECT_EQ(list[1].kind, UIDrawItem::Kind::Text);
    EXPECT_EQ(list[1].text, "Stage 3: the long road to the concert hall");
    EXPECT_EQ(list[1].fontSize, 24);
    EXPECT_EQ(list[1].alignment, TextAlignment::MiddleCenter);
    EXPECT_EQ(list[1].scale, glm::vec2(2, 2));
    // The label is a child of the panel, so the panel's group halves its opacity too.
    EXPECT_FLOAT_EQ(list[1].color.a, 0.5f);
    EXPECT_EQ(list[2].graphic.Get(), s.t->Find("Veil")->GetComponent<Image>());
    EXPECT_EQ(list[2].canvasSortOrder, 2);
}

TEST(UISystemTest, ADrawItemOutlivesAGraphicDestroyedInItsFrame) {
    UITestScene s;
    UISystem& ui = s.t.GetEngine().AddModule<UISystem>();
    SceneObject* label = s.MakeBox("Label", s.MakeCanvas(), {0, 0}, {100, 50}, false);
    label->AddComponentWith<Text>([](Text& t) { t.text = "Goodbye"; });
    // The object is destroyed in the coming frame, after that frame's list was built. The item
    // therefore stays for one more frame with an empty graphic handle and its text intact.
    s.t->Destroy(label);
    s.t.Step();
    ASSERT_EQ(ui.DrawList().size(), 1u);
    EXPECT_FALSE(ui.DrawList()[0].graphic);
    EXPECT_EQ(ui.DrawList()[0].text, "Goodbye");
    s.t.Step();
    EXPECT_TRUE(ui.DrawList().empty());
}

TEST(UISystemTest, WhenNothingDrawsTheListItIsNotBuiltAndLetsGoOfItsSprites) {
    UITestScene s;
    UISystem& ui = s.t.GetEngine().AddModule<UISystem>();
    auto sprite = std::make_shared<Sprite>();
    SceneObject* box = s.MakeBox("Panel", s.MakeCanvas(), {0, 0}, {100, 50});
    box->GetComponent<Image>()->sprite = sprite;
    s.t.Step();
    ASSERT_EQ(ui.DrawList().size(), 1u);
    ui.SetDrawn(false);
    EXPECT_TRUE(ui.DrawList().empty());
    // An item still holding the sprite would make this 3, so the count proves that switching off
    // empties the list at once, without a step.
    EXPECT_EQ(sprite.use_count(), 2);  // the image's and the test's
    s.MakeBox("Later", s.MakeCanvas("Other"), {0, 0}, {10, 10});
    // The box made meanwhile must not bring the list back, yet it has to be there on the first
    // frame after drawing is switched on.
    s.t.Step(2);
    EXPECT_TRUE(ui.DrawList().empty());
    ui.SetDrawn(true);
    s.t.Step();
    EXPECT_EQ(ui.DrawList().size(), 2u);
}

TEST(UISystemTest, OneEngineHasOneUISystem) {
    UITestScene s;
    UISystem& ui = s.t.GetEngine().AddModule<UISystem>();
    UISystem& second = s.t.GetEngine().AddModule<UISystem>();
    EXPECT_TRUE(
        s.t.Log().Has("a second module of one type was asked for; the engine keeps the first"));
    EXPECT_EQ(&second, &ui);
    EXPECT_EQ(s.t->Module<UISystem>(), &ui);
    s.MakeBox("Box", s.MakeCanvas(), {0, 0}, {10, 10});
    s.t.Step();
    EXPECT_EQ(ui.DrawList().size(), 1u);  // built once, not twice
}

}  // namespace
}  // namespace engine
