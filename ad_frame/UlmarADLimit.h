#pragma once

#include <string>

#include "ad_frame/ADLimit.h"

namespace KAV::ADFrame {

// Gating by one number fetched from the Ulmar remote switch: everything above 0.
// Until the fetch answers the initial value decides.
class UlmarADLimit : public ADLimit {
public:
    bool CanShowBanner() override;
    bool CanShowOtherNative() override;
    bool CanShowTreasure() override;
    void OnInit(const AdParamScriptObject& param,
                std::shared_ptr<SelectedDatesScriptObject> dates) override;

    static engine::Task MyHttpGet(std::string url);

    static inline int getGGType = 0;
    static inline int GD = 0;
    static inline std::string HKT_PKG;
    static inline std::string Changle;

    // The values as at first use (a new run, tests); not the address.
    static void ResetState();
};

}  // namespace KAV::ADFrame
