#pragma once

#include "ad_frame/ADSDK.h"

namespace KAV::ADFrame {

// The adapter of HUAWEI quick-game packages (and their test package). Quick games have no ad path
// on this build: the base's rotation and log lines, nothing shown, no reward.
class HuaweiRpkSDK : public ADSDK {};

}  // namespace KAV::ADFrame
