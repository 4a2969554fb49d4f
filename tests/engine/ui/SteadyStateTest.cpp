// The UI costs nothing per frame once it has settled: no pointer activity
// means no work, and hit tests, drags and draw lists reuse their memory.

#include <gtest/gtest.h>

#include <string>

#include "UITestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollContent.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

using kavtest::AllocationCounter;
using uitest::UITestScene;

// A menu of many buttons with long labels on a scrolling list.
struct MenuScene : UITestScene {
    MenuScene() {
        SceneObject* list = MakeBox("List", MakeCanvas(), {100, 100}, {400, 800});
        content = MakeBox("Content", list, {0, -4200}, {400, 5000})->GetComponent<UIRect>();
        list->AddComponentWith<ScrollContent>([&](ScrollContent& s) { s.content = content; });
        for (int i = 0; i < 100; ++i) {
            SceneObject* item =
                MakeBox("Item " + std::to_string(i), &content->Object(), {0, 50.0f * i}, {400, 50});
            item->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
            MakeBox("Label", item, {0, 0}, {400, 50}, false)->AddComponentWith<Text>([i](Text& t) {
                t.text =
                    "Song number " + std::to_string(i) + ", a label longer than any short string";
            });
        }
    }
    UISystem& ui = t.GetEngine().AddModule<UISystem>();
    UIRect* content;
    int clicks = 0;
};

TEST(SteadyStateTest, FramesWithoutPointerActivityAllocateNothing) {
    MenuScene s;
    s.t.Step(3);
    AllocationCounter counter;
    s.t.Step(30);
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(s.ui.DrawList().size(),
              202u);  // the list, its content, and a button and a label per item
}

TEST(SteadyStateTest, DraggingAndDrawingReuseTheirMemory) {
    MenuScene s;
    s.Down({300, 500});
    for (int i = 1; i <= 5; ++i)
        s.MoveTo({300, 500.0f + 20 * i});  // the drag has begun and settled
    AllocationCounter counter;
    for (int i = 6; i <= 30; ++i)
        s.MoveTo({300, 500.0f + 20 * i});
    EXPECT_EQ(counter.Count(), 0u);
    s.Up();
    EXPECT_EQ(s.clicks, 0);
    EXPECT_FLOAT_EQ(s.content->ScreenBounds().min.y, -4100 + 600);
}

}  // namespace
}  // namespace engine
