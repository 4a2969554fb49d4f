#include "ad_frame/NomalADLimit.h"

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

// Each chain stops at its first deciding term, so only the rules asked write
// their log lines.
bool NomalADLimit::CanShowBanner() {
    return !IsLimitTime() && !IsWorkingTime() && !IsLimitLocation();
}

bool NomalADLimit::CanShowOtherNative() {
    return !IsLimitTime() && !IsWorkingTime() && !IsLimitLocation();
}

bool NomalADLimit::CanShowTreasure() {
    return HasTreasure && !IsLimitOver_treasure() && !IsWorkingTime() && !IsLimitLocation();
}

void NomalADLimit::OnInit(const AdParamScriptObject& param,
                          std::shared_ptr<SelectedDatesScriptObject> dates) {
    ADLimit::OnInit(param, std::move(dates));
    CheckLimitLocalition();
}

KAV_REGISTER(NomalADLimit, "NomalADLimit", .Extends<ADLimit>());

}  // namespace KAV::ADFrame
