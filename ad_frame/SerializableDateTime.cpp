/*
 * Turns six authored integers into an engine date-time, checking from the year down to the second,
 * and registers them as data fields.
 */
#include "ad_frame/SerializableDateTime.h"

#include "engine/data/Registration.h"

namespace KAV::ADFrame {
namespace {

bool IsLeap(int year) {
    // 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The table is indexed without a check, so `month` must already be 1 to 12.
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<engine::DateTime> SerializableDateTime::ToDateTime() const {
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        return std::nullopt;
    // Must follow the month check, since DaysIn indexes by month. For 2023-02-29 the limit is 28,
    // so it fails.
    if (day < 1 || day > DaysIn(year, month))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return engine::DateTime{year, month, day, hour, minute, second};
}

// clang-format off
KAV_REGISTER_RECORD(SerializableDateTime, "SerializableDateTime",
    .Field("year", &SerializableDateTime::year)
    .Field("month", &SerializableDateTime::month)
    .Field("day", &SerializableDateTime::day)
    .Field("hour", &SerializableDateTime::hour)
    .Field("minute", &SerializableDateTime::minute)
    .Field("second", &SerializableDateTime::second));
// clang-format on

}  // namespace KAV::ADFrame
