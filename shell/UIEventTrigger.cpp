/*
 * Puts at most one click listener on an object through Get and passes pointer clicks to its
 * callback.
 */
#include "shell/UIEventTrigger.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"

namespace KAV {

UIEventTrigger* UIEventTrigger::Get(engine::SceneObject* object) {
    if (!object)
        return nullptr;
    if (UIEventTrigger* existing = object->GetComponent<UIEventTrigger>())
        return existing;
    return object->AddComponent<UIEventTrigger>();
}

void UIEventTrigger::OnPointerClick(const engine::PointerEvent& event) {
    // A new or copied trigger has no callback, and calling an empty std::function throws.
    if (onClick)
        onClick(&Object(), event);
}

}  // namespace KAV

KAV_REGISTER(KAV::UIEventTrigger, "UIEventTrigger");
