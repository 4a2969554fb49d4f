/*
 * Checks the Slider's value on two levels. SetValueWithoutNotify is tried on a bare Slider for
 * clamping, rounding and the normalized fraction. The scene tests then set the value in code or by
 * pointer on a 0 to 100 slider and look at the reported changes and the anchors of fill and
 * handle. Values that are not finite, and pointer input while interactable is false, must leave
 * the value at 50.
 */
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UITestScene.h"

namespace engine {
namespace {

using uitest::UITestScene;

TEST(SliderTest, SetValueKeepsTheValueInRangeAndWholeWhenAsked) {
    struct Row {
        float min, max;
        bool whole;
        float set;
        float value;
        float normalized;
    };
    // The fraction runs from minValue to maxValue even when they are reversed: 12 between 20 and
    // 10 gives (12 - 20) / (10 - 20) = 0.8, and 30 is clamped to 20, fraction 0. The range 5 to 5
    // gives fraction 0, where a plain division would be by zero.
    const std::vector<Row> rows = {
        {0, 1, false, 0.25f, 0.25f, 0.25f},
        {0, 1, false, 2, 1, 1},
        {0, 1, false, -1, 0, 0},
        {0, 10, true, 3.6f, 4, 0.4f},
        {0, 10, true, 3.4f, 3, 0.3f},
        {10, 20, false, 15, 15, 0.5f},
        {20, 10, false, 12, 12, 0.8f},
        {20, 10, false, 30, 20, 0},
        {5, 5, false, 7, 5, 0},
    };
    for (const Row& row : rows) {
        Slider slider;
        slider.minValue = row.min;
        slider.maxValue = row.max;
        slider.wholeNumbers = row.whole;
        slider.SetValueWithoutNotify(row.set);
        EXPECT_FLOAT_EQ(slider.value, row.value)
            << row.min << ".." << row.max << " set " << row.set;
        EXPECT_FLOAT_EQ(slider.NormalizedValue(), row.normalized)
            << row.min << ".." << row.max << " set " << row.set;
    }
}

struct SliderScene : UITestScene {
    SliderScene() {
        SceneObject* object = MakeBox("Volume", MakeCanvas(), {100, 100}, {200, 40});
        fill = MakeBox("Fill", object, {0, 0}, {0, 0})->GetComponent<UIRect>();
        handle = MakeBox("Handle", object, {0, 0}, {10, 10})->GetComponent<UIRect>();
        slider = object->AddComponentWith<Slider>([&](Slider& s) {
            s.minValue = 0;
            s.maxValue = 100;
            s.value = 50;
            s.fillRect = fill;
            s.handleRect = handle;
        });
        // The listener keeps this scene's address, so the scene must stay where it was built. It
        // is added after the starting value is set, so values begins empty.
        slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    }
    UIRect* fill;
    UIRect* handle;
    Slider* slider;
    std::vector<float> values;
};

TEST(SliderTest, ChangesAreToldOnceEachAndTheFillAndHandleFollow) {
    SliderScene s;
    EXPECT_FLOAT_EQ(s.fill->anchorMax.x, 0.5f);  // shown as authored from the start
    s.slider->SetValue(75);
    s.slider->SetValue(75);
    s.slider->SetNormalizedValue(0.1f);
    // The second 75 changes nothing and is not told. Fraction 0.1 of 0 to 100 gives 10.
    EXPECT_EQ(s.values, (std::vector<float>{75, 10}));
    EXPECT_FLOAT_EQ(s.fill->anchorMin.x, 0.0f);
    EXPECT_FLOAT_EQ(s.fill->anchorMax.x, 0.1f);
    EXPECT_FLOAT_EQ(s.handle->anchorMin.x, 0.1f);
    EXPECT_FLOAT_EQ(s.handle->anchorMax.x, 0.1f);
}

TEST(SliderTest, AValueThatIsNotANumberIsRefusedWithAWarning) {
    SliderScene s;
    s.slider->SetValue(std::nanf(""));
    // Infinity is refused, not clamped to the upper end.
    s.slider->SetNormalizedValue(INFINITY);
    EXPECT_FLOAT_EQ(s.slider->value, 50);
    EXPECT_TRUE(s.values.empty());
    EXPECT_TRUE(s.t.Log().Has("slider \"Volume\": value nan refused"));
    EXPECT_TRUE(s.t.Log().Has("slider \"Volume\": fraction inf refused"));
}

TEST(SliderTest, PressingAndDraggingAlongItSetsTheValueUnderThePointer) {
    struct Row {
        SliderDirection direction;
        glm::vec2 press, dragTo;
        float pressed, dragged;
    };
    // The slider spans x 100..300 and y 100..140.
    const std::vector<Row> rows = {
        {SliderDirection::LeftToRight, {150, 120}, {400, 130}, 25, 100},
        {SliderDirection::RightToLeft, {150, 120}, {250, 120}, 75, 25},
        {SliderDirection::BottomToTop, {150, 110}, {150, 90}, 25, 0},
        {SliderDirection::TopToBottom, {150, 110}, {170, 130}, 75, 25},
    };
    // Fractions are measured along the direction: y 110 is 10 of 40 px up, so BottomToTop gives 25
    // and TopToBottom 75. Drags that leave the box, to x 400 or y 90, stop at the ends.
    for (const Row& row : rows) {
        SliderScene s;
        s.slider->direction = row.direction;
        s.Down(row.press);
        EXPECT_FLOAT_EQ(s.slider->value, row.pressed) << static_cast<int>(row.direction);
        s.MoveTo(row.dragTo);
        EXPECT_FLOAT_EQ(s.slider->value, row.dragged) << static_cast<int>(row.direction);
        s.Up();
    }
}

TEST(SliderTest, ASliderThatIsNotInteractableIgnoresThePointer) {
    SliderScene s;
    s.slider->interactable = false;
    // Had the pointer counted, this press would have set 25 and the move 95.
    s.Down({150, 120});
    s.MoveTo({290, 120});
    s.Up();
    EXPECT_FLOAT_EQ(s.slider->value, 50);
    EXPECT_TRUE(s.values.empty());
}

}  // namespace
}  // namespace engine
