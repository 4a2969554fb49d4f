/*
 * Registers CanvasGroup's three settings and two setters by name; the component itself only stores
 * the values and does no work with them here.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/data/Registration.h"

namespace engine {

KAV_REGISTER(CanvasGroup, "CanvasGroup",
             .Field("alpha", &CanvasGroup::alpha)
                 .Field("interactable", &CanvasGroup::interactable)
                 .Field("takesPointerHits", &CanvasGroup::takesPointerHits)
                 .Operation("SetAlpha", &CanvasGroup::SetAlpha)
                 .Operation("SetInteractable", &CanvasGroup::SetInteractable));

}  // namespace engine
