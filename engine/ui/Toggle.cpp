#include "engine/ui/Toggle.h"

#include "engine/data/Registration.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn)
        return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowState();
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable())
        SetIsOn(!isOn);
}

void Toggle::ShowState() {
    if (Graphic* mark = checkmark.Get())
        mark->SetEnabled(isOn);
}

// `onValueChanged` hands listeners the new state, which a file's calls
// (fixed arguments) cannot take; files bind to SetIsOn instead, and code
// listens.
KAV_REGISTER(Toggle, "Toggle",
             .Extends<UIControl>()
                 .Field("isOn", &Toggle::isOn)
                 .Field("checkmark", &Toggle::checkmark)
                 .Operation("SetIsOn", &Toggle::SetIsOn)
                 .Operation("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify)
                 .Operation("Flip", &Toggle::Flip));

}  // namespace engine
