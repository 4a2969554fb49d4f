#include "collect_run/FootstepAudio.h"

#include "engine/data/Registration.h"

namespace KAV {

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER_RECORD(FootstepAudio, "FootstepAudio",
    .Field("Tag", &FootstepAudio::Tag)
    .Field("Clips", &FootstepAudio::Clips)
    .Field("Delay", &FootstepAudio::Delay));
// clang-format on

}  // namespace KAV
