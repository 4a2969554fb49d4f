#include "ad_frame/LimitObject.h"

#include "ad_frame/ADMgr.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV::ADFrame {

using engine::Log;

void LimitObject::OnStart() {
    if (Blocked())
        Object().SetActive(false);
}

bool LimitObject::Blocked() {
    if (useLocationLimit && ADLimit::IsLimitLocation())
        return true;
    if (useWorkingTimeLimit && ADLimit::IsWorkingTime())
        return true;
    if (!useTimeLimit && !useTreasureLimit)
        return false;
    // The date rules are asked of the gating object, which the manager
    // makes: reach it first.
    ADMgr::Instance();
    ADLimit* limit = ADMgr::CurLimit.Get();
    if (!limit) {
        Log::Warning("LimitObject \"" + Object().Name() +
                     "\": no gating rules to ask for the date; it stays visible");
        return false;
    }
    if (useTimeLimit && limit->IsLimitTime())
        return true;
    return useTreasureLimit && limit->IsLimitOver_treasure();
}

// clang-format off
KAV_REGISTER(LimitObject, "LimitObject",
    .Field("useLocationLimit", &LimitObject::useLocationLimit)
    .Field("useWorkingTimeLimit", &LimitObject::useWorkingTimeLimit)
    .Field("useTimeLimit", &LimitObject::useTimeLimit)
    .Field("useTreasureLimit", &LimitObject::useTreasureLimit));
// clang-format on

}  // namespace KAV::ADFrame
