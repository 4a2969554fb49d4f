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
    if (!useLocationLimit && !useWorkingTimeLimit && !useTimeLimit && !useTreasureLimit)
        return false;
    // Every rule reads what the manager's set-up loads from the ad
    // configuration (whether region and working-time blocking are on, the
    // window, the dates): reach it first, or an object in a scene opened
    // before the manager exists would be judged by the rules' construction
    // values, which block nothing.
    ADMgr::Instance();
    if (useLocationLimit && ADLimit::IsLimitLocation())
        return true;
    if (useWorkingTimeLimit && ADLimit::IsWorkingTime())
        return true;
    if (!useTimeLimit && !useTreasureLimit)
        return false;
    // The date rules are asked of the gating object itself.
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
