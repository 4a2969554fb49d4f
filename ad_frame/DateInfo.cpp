/*
 * Formats the day of a special date as text and registers the record's fields. The text is stored
 * separately from `date`, so changing one does not update the other.
 */
#include "ad_frame/DateInfo.h"

#include <fmt/format.h>

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

void DateInfo::SetDateFromString(const SerializableDateTime& date_) {
    dateTime = Format(date_);
}

std::string DateInfo::Format(const SerializableDateTime& date) {
    // Zeros pad short numbers, so year 7, month 3, day 9 gives "0007-03-09". Nothing is
    // range-checked.
    return fmt::format("{:04}-{:02}-{:02}", date.year, date.month, date.day);
}

// clang-format off
KAV_REGISTER_RECORD(DateInfo, "DateInfo",
    .Field("date", &DateInfo::date)
    .Field("dateTime", &DateInfo::dateTime)
    .Field("type", &DateInfo::type));
// clang-format on

}  // namespace KAV::ADFrame
