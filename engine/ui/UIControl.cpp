#include "engine/ui/UIControl.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool UIControl::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled())
        return false;
    for (const SceneObject* o = &Object(); o; o = o->Parent()) {
        const CanvasGroup* group = o->GetComponent<CanvasGroup>();
        if (group && group->IsActiveAndEnabled() && !group->interactable)
            return false;
    }
    return true;
}

}  // namespace engine
