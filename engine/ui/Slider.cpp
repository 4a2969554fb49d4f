/*
 * Turns a pointer position into a value and the value into anchors. A press or drag becomes a
 * fraction of the slider's rectangle, SetNormalizedValue maps that onto the range, and SetValue
 * stores the fitted result, updates the fill and handle through ShowValue, then fires the event if
 * the value changed. Fractions run from minValue to maxValue even when minValue is the larger.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"

namespace engine {

float Slider::Fit(float raw) const {
    // Sorted because std::clamp requires a lower bound no greater than the upper one; a range
    // authored as 10 to 0 is accepted this way.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    float fitted = std::clamp(raw, low, high);
    if (wholeNumbers)
        fitted = std::round(fitted);
    return fitted;
}

void Slider::OnEnable() {
    // An authored value outside the range is shown fitted; keep it fitted too,
    // so code reading `value` sees what the player sees.
    if (std::isfinite(value))
        value = Fit(value);
    ShowValue();
}

void Slider::SetValue(float newValue) {
    if (!std::isfinite(newValue)) {
        Log::Warning(fmt::format("slider \"{}\": value {} refused", Object().Name(), newValue));
        return;
    }
    // Compared after fitting, so in a range of 0 to 10, asking for 12 while at 10 fires nothing.
    // Listeners run last, when the value and the anchors are already updated.
    const float before = value;
    SetValueWithoutNotify(newValue);
    if (value != before)
        onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float newValue) {
    if (!std::isfinite(newValue))
        return;
    value = Fit(newValue);
    ShowValue();
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero below.
    if (minValue == maxValue)
        return 0.0f;
    // The field is public and may have been written directly, hence Fit. In a range of 10 to 0
    // both differences are negative: 7 gives -3 / -10 = 0.3.
    return std::clamp((Fit(value) - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    if (!std::isfinite(fraction)) {
        Log::Warning(fmt::format("slider \"{}\": fraction {} refused", Object().Name(), fraction));
        return;
    }
    SetValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

bool Slider::Vertical() const {
    return direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
}

bool Slider::Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

void Slider::FollowPointer(const PointerEvent& event) {
    if (!IsInteractable())
        return;
    const UIRect* rect = GetComponent<UIRect>();
    if (!rect)
        return;
    const ScreenRect bounds = rect->ScreenBounds();
    const int axis = Vertical() ? 1 : 0;
    const float length = bounds.max[axis] - bounds.min[axis];
    if (length <= 0.0f)
        return;
    // Falls outside 0..1 when a drag leaves the rectangle; SetNormalizedValue clamps it. At 300 on
    // a rectangle from 200 to 600 this is 0.25, or 0.75 once reversed.
    float fraction = (event.position[axis] - bounds.min[axis]) / length;
    if (Reversed())
        fraction = 1.0f - fraction;
    SetNormalizedValue(fraction);
}

void Slider::ShowValue() {
    const float shown = NormalizedValue();
    const int axis = Vertical() ? 1 : 0;
    // Only the anchors along the slider's axis are written. At 0.3 the fill spans 0 to 0.3, or 0.7
    // to 1 when reversed, with the handle at 0.7.
    if (UIRect* fill = fillRect.Get()) {
        fill->anchorMin[axis] = Reversed() ? 1.0f - shown : 0.0f;
        fill->anchorMax[axis] = Reversed() ? 1.0f : shown;
    }
    if (UIRect* handle = handleRect.Get()) {
        const float at = Reversed() ? 1.0f - shown : shown;
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

KAV_REGISTER_ENUM(SliderDirection, "SliderDirection",
                  {{"LeftToRight", SliderDirection::LeftToRight},
                   {"RightToLeft", SliderDirection::RightToLeft},
                   {"BottomToTop", SliderDirection::BottomToTop},
                   {"TopToBottom", SliderDirection::TopToBottom}});

// `onValueChanged` passes the new value, which a file's calls (fixed
// arguments) cannot take; code listens to it.
KAV_REGISTER(Slider, "Slider",
             .Extends<UIControl>()
                 .Field("minValue", &Slider::minValue)
                 .Field("maxValue", &Slider::maxValue)
                 .Field("value", &Slider::value)
                 .Field("wholeNumbers", &Slider::wholeNumbers)
                 .Field("direction", &Slider::direction)
                 .Field("fillRect", &Slider::fillRect)
                 .Field("handleRect", &Slider::handleRect)
                 .Operation("SetValue", &Slider::SetValue)
                 .Operation("SetValueWithoutNotify", &Slider::SetValueWithoutNotify)
                 .Operation("SetNormalizedValue", &Slider::SetNormalizedValue));

}  // namespace engine
