#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/UIControl.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

// Which way the value grows across the slider's rectangle.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between `minValue` and `maxValue` that the player sets by pressing
// or dragging along the slider's rectangle. Every change fires
// `onValueChanged` with the new value; the fill and the handle follow it.
class Slider : public UIControl, public PointerDownHandler, public DragHandler {
public:
    // Authored settings.
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<UIRect> fillRect;    // stretched from the start to the value
    Ref<UIRect> handleRect;  // put at the value
    ValueEvent<float> onValueChanged;

    // Sets the value, kept within the range (and whole when asked); fires the
    // event when it changes. A value that is not a number is refused.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    // The value as a fraction of the range, 0..1.
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    void OnEnable() override;
    void OnPointerDown(const PointerEvent& event) override { FollowPointer(event); }
    void OnDrag(const PointerEvent& event) override { FollowPointer(event); }

private:
    float Fit(float raw) const;
    bool Vertical() const;
    bool Reversed() const;
    void FollowPointer(const PointerEvent& event);
    void ShowValue();
};

}  // namespace engine
