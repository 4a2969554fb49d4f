#pragma once

#include "ad_frame/ADLimit.h"

namespace KAV::ADFrame {

// The normal rules: a blocking date, a working-time window on weekdays and
// a region list matched against the player's IP location.
class NomalADLimit : public ADLimit {
public:
    bool CanShowBanner() override;
    bool CanShowOtherNative() override;
    bool CanShowTreasure() override;
    void OnInit(const AdParamScriptObject& param,
                std::shared_ptr<SelectedDatesScriptObject> dates) override;
};

}  // namespace KAV::ADFrame
