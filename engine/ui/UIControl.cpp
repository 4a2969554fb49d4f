/*
 * Works out afresh on each call whether a control takes input, so a focused TextField, asking
 * every update, notices a group switched off above it.
 */
#include "engine/ui/UIControl.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool UIControl::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled())
        return false;
    // Starts at the control's own object; one refusing group is enough, and an interactable group
    // nearer the control cannot override it.
    for (const SceneObject* o = &Object(); o; o = o->Parent()) {
        const CanvasGroup* group = o->GetComponent<CanvasGroup>();
        if (group && group->IsActiveAndEnabled() && !group->interactable)
            return false;
    }
    return true;
}

// Buttons, toggles and sliders extend it, and take its switch with them.
KAV_REGISTER(UIControl, "UIControl",
             .Field("interactable", &UIControl::interactable)
                 .Operation("SetInteractable", &UIControl::SetInteractable));

}  // namespace engine
