#pragma once

#include "ad_frame/ADSDK.h"

namespace KAV::ADFrame {

// The adapter of OPPO quick-game packages. Quick games have no ad path on
// this build: the base's rotation and log lines, nothing shown, no reward.
class OppoRpkSDK : public ADSDK {};

}  // namespace KAV::ADFrame
