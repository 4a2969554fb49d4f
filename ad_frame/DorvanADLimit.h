#pragma once

#include <string>

#include "ad_frame/ADLimit.h"

namespace KAV::ADFrame {

// Gating by one number fetched from the Dorvan remote switch: banners and free-standing natives
// above 1, the treasure chest above 2. Until the fetch answers the initial value decides.
class DorvanADLimit : public ADLimit {
public:
    bool CanShowBanner() override;
    bool CanShowOtherNative() override;
    bool CanShowTreasure() override;
    void OnInit(const AdParamScriptObject& param,
                std::shared_ptr<SelectedDatesScriptObject> dates) override;

    static engine::Task MyHttpGet(std::string url);

    static inline int getGGType = 1;
    static inline int GD = 0;
    static inline std::string HKT_PKG;
    static inline std::string Changle;

    // The values as at first use (a new run, tests); not the address.
    static void ResetState();
};

}  // namespace KAV::ADFrame
