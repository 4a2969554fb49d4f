#include "collect_run/StageTeleportation.h"

#include "collect_run/ParameterManager.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV {

void StageTeleportation::Teleport() {
    ParameterManager* rules = ParameterManager::Instance();
    if (!rules) {
        engine::Log::Warning("StageTeleportation: no ParameterManager in the scene; no teleport");
        return;
    }
    rules->Teleport(targetStage);
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(StageTeleportation, "StageTeleportation",
    .Field("targetStage", &StageTeleportation::targetStage)
    .Operation("Teleport", &StageTeleportation::Teleport));
// clang-format on

}  // namespace KAV
