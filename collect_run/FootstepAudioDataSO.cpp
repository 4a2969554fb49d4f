#include "collect_run/FootstepAudioDataSO.h"

#include "engine/data/Registration.h"

namespace KAV {

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER_DATA_ASSET(FootstepAudioDataSO, "FootstepAudioDataSO",
    .Field("audioSource", &FootstepAudioDataSO::audioSource)
    .Field("FootstepAudios", &FootstepAudioDataSO::FootstepAudios));
// clang-format on

}  // namespace KAV
