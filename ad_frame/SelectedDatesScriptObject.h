#pragma once

#include <vector>

#include "ad_frame/DateInfo.h"
#include "engine/core/Resources.h"

namespace KAV::ADFrame {

// The special-dates asset ("特殊屏蔽SO"): calendar dates, each tagged with
// the ad type enforced on that day.
struct SelectedDatesScriptObject : engine::Asset {
    static constexpr const char* kResourceName = "特殊屏蔽SO";

    std::vector<DateInfo> selectedDates;

    void AddDate(const SerializableDateTime& date, int type);
    std::vector<DateInfo>& GetSelectedDates() { return selectedDates; }
    const std::vector<DateInfo>& GetSelectedDates() const { return selectedDates; }
};

}  // namespace KAV::ADFrame
