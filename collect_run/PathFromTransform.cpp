#include "collect_run/PathFromTransform.h"

#include "engine/data/Registration.h"

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER_RECORD(KAV::PathFromTransform, "PathFromTransform",
    .Field("targetPosition", &KAV::PathFromTransform::targetPosition)
    .Field("time", &KAV::PathFromTransform::time));
// clang-format on
