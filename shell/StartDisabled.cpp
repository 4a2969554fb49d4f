/*
 * Switches its own object off as soon as its OnStart runs.
 */
#include "shell/StartDisabled.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"

namespace KAV {

void StartDisabled::OnStart() {
    Object().SetActive(false);
}

}  // namespace KAV

KAV_REGISTER(KAV::StartDisabled, "StartDisabled");
