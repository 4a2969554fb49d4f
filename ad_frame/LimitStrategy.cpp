#include "ad_frame/LimitStrategy.h"

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

// clang-format off
KAV_REGISTER_RECORD(LimitStrategy, "LimitStrategy",
    .Field("start", &LimitStrategy::start)
    .Field("end", &LimitStrategy::end));
// clang-format on

}  // namespace KAV::ADFrame
