/*
 * Appends tagged dates to the asset's list, in call order and with duplicates kept, and registers
 * that list as its data field.
 */
#include "ad_frame/SelectedDatesScriptObject.h"

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

void SelectedDatesScriptObject::AddDate(const SerializableDateTime& date, int type) {
    DateInfo info;
    info.date = date;
    // Derived once from `date`; changing `date` later does not update it.
    info.dateTime = DateInfo::Format(date);
    info.type = type;
    selectedDates.push_back(info);
}

// clang-format off
KAV_REGISTER_DATA_ASSET(SelectedDatesScriptObject, "SelectedDatesScriptObject",
    .Field("selectedDates", &SelectedDatesScriptObject::selectedDates));
// clang-format on

}  // namespace KAV::ADFrame
