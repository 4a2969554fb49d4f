#include "ad_frame/time_h_m.h"

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

// clang-format off
KAV_REGISTER_RECORD(time_h_m, "time_h_m",
    .Field("hour", &time_h_m::hour)
    .Field("minute", &time_h_m::minute));
// clang-format on

}  // namespace KAV::ADFrame
