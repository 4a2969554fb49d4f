/*
 * Deactivates its own object in OnStart, so the object begins switched off.
 */
#include "shell/StartDisable.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"

namespace KAV {

void StartDisable::OnStart() {
    Object().SetActive(false);
}

}  // namespace KAV

KAV_REGISTER(KAV::StartDisable, "StartDisable");
