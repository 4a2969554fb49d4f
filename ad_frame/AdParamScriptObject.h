#pragma once

#include <vector>

#include "ad_frame/ADLocalEnum.h"
#include "ad_frame/AdParam.h"
#include "ad_frame/LimitStrategy.h"
#include "ad_frame/SerializableDateTime.h"
#include "engine/core/Resources.h"

namespace KAV::ADFrame {

// The ad parameter asset ("广告参数SO"): which package this build is, which
// gating rules are on and with what values, and the parameter sets, of which
// the first is this build's.
struct AdParamScriptObject : engine::Asset {
    static constexpr const char* kResourceName = "广告参数SO";

    // Copied into the gating state; no rule reads it. Off: quick-game
    // packages show no ads.
    bool BlackWhiteOpen = true;
    // The treasure chest may be offered at all.
    bool HasTreasure = true;
    bool LimitLocationOpen = false;
    ADLocalEnum LimitLocationType = ADLocalEnum::少量地区屏蔽;
    bool LimitWorkingTimeOpen = false;
    LimitStrategy limitStrategy;
    // Banner and native ads are blocked until this local date-time, the
    // treasure chest until the second.
    SerializableDateTime limitTime;
    SerializableDateTime limitTime_treasure;
    std::vector<AdParam> adParams{AdParam{}};

    // The parameter set at `index`; null (with an error line) when there is
    // none. Every reader asks for 0.
    const AdParam* GetAdParam(int index) const;
};

}  // namespace KAV::ADFrame
