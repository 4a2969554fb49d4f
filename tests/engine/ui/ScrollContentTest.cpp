#include "engine/ui/ScrollContent.h"

#include <gtest/gtest.h>

#include <vector>

#include "UITestScene.h"
#include "engine/ui/Button.h"

namespace engine {
namespace {

using uitest::UITestScene;

// A list window from (100, 100) to (300, 400) px on a canvas at scale 2,
// holding content three windows tall whose top is at the window's top.
struct ScrollScene : UITestScene {
    ScrollScene() {
        SceneObject* list = MakeBox("List", MakeCanvas("Canvas", 2.0f), {50, 50}, {100, 150});
        content = MakeBox("Content", list, {0, -300}, {100, 450})->GetComponent<UIRect>();
        scroll =
            list->AddComponentWith<ScrollContent>([&](ScrollContent& s) { s.content = content; });
    }
    void Drag(glm::vec2 from, glm::vec2 to) {
        Down(from);
        MoveTo(to);
        Up();
    }
    UIRect* content;
    ScrollContent* scroll;
};

TEST(ScrollContentTest, TheContentFollowsADragAndStopsAtItsEnds) {
    struct Row {
        glm::vec2 from, to;
        float contentBottom;  // screen y of the content's lower edge afterwards
        float normalizedY;
    };
    const std::vector<Row> rows = {
        {{200, 200}, {200, 400}, -300, 2.0f / 3.0f},
        {{200, 200}, {200, 1100}, 100, 0},  // stops with its bottom at the window's bottom
        {{200, 300}, {200, 150}, -500, 1},  // already at the top: cannot go further down
        {{200, 200},
         {290, 260},
         -440,
         0.9f},  // x does not move: the content is as wide as the window
    };
    for (const Row& row : rows) {
        ScrollScene s;
        EXPECT_FLOAT_EQ(s.scroll->NormalizedPosition().y, 1.0f);
        s.Drag(row.from, row.to);
        EXPECT_FLOAT_EQ(s.content->ScreenBounds().min.y, row.contentBottom) << row.to.y;
        EXPECT_FLOAT_EQ(s.content->ScreenBounds().min.x, 100.0f) << row.to.y;
        EXPECT_NEAR(s.scroll->NormalizedPosition().y, row.normalizedY, 1e-5f) << row.to.y;
        EXPECT_FALSE(s.scroll->IsDragging());
    }
}

TEST(ScrollContentTest, TheContentMovesWithThePointerWhileTheDragLasts) {
    ScrollScene s;
    s.Down({200, 200});
    s.MoveTo({200, 250});
    EXPECT_TRUE(s.scroll->IsDragging());
    EXPECT_FLOAT_EQ(s.content->ScreenBounds().min.y, -450);
    s.MoveTo({200, 230});
    EXPECT_FLOAT_EQ(s.content->ScreenBounds().min.y, -470);
    EXPECT_FLOAT_EQ(s.content->anchoredPosition.y, -285);  // two pixels a unit
    s.Up();
}

TEST(ScrollContentTest, AnAxisThatIsSwitchedOffDoesNotMove) {
    ScrollScene s;
    s.scroll->vertical = false;
    s.Drag({200, 200}, {200, 400});
    EXPECT_FLOAT_EQ(s.content->ScreenBounds().min.y, -500);
}

TEST(ScrollContentTest, TheNormalizedPositionCanBeSet) {
    ScrollScene s;
    s.scroll->SetNormalizedPosition({0.3f, 0.5f});
    EXPECT_FLOAT_EQ(s.content->ScreenBounds().min.y, -200);
    EXPECT_FLOAT_EQ(s.content->ScreenBounds().min.x, 100);
    EXPECT_NEAR(s.scroll->NormalizedPosition().y, 0.5f, 1e-5f);
    s.scroll->SetNormalizedPosition({0.0f, -4.0f});
    EXPECT_FLOAT_EQ(s.content->ScreenBounds().min.y, 100);
}

TEST(ScrollContentTest, AButtonOnTheContentClicksWhenTappedButNotWhenItStartsADrag) {
    ScrollScene s;
    SceneObject* item = s.MakeBox("Item", &s.content->Object(), {10, 400}, {80, 40});
    int clicks = 0;
    item->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // The item covers x 120..280 and y 300..380 on screen.
    s.Tap({200, 340});
    EXPECT_EQ(clicks, 1);
    // Released over the item, which moved along with the content.
    s.Drag({200, 340}, {200, 380});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(s.content->ScreenBounds().min.y, -460);
}

TEST(ScrollContentTest, WithoutContentNothingHappens) {
    ScrollScene s;
    s.scroll->content = nullptr;
    s.Drag({200, 200}, {200, 400});
    EXPECT_EQ(s.scroll->NormalizedPosition(), glm::vec2(0, 0));
    s.scroll->SetNormalizedPosition({1, 1});
}

}  // namespace
}  // namespace engine
