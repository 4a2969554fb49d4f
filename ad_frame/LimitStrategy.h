#pragma once

#include "ad_frame/time_h_m.h"

namespace KAV::ADFrame {

// The working-time window during which banner and native ads are blocked.
struct LimitStrategy {
    time_h_m start{7, 0};
    time_h_m end{19, 0};
};

}  // namespace KAV::ADFrame
