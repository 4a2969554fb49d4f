#pragma once

#include <optional>

#include "engine/core/DateTime.h"

namespace KAV::ADFrame {

// A local date-time kept as six integers, so designers can author it.
struct SerializableDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    SerializableDateTime() = default;
    explicit SerializableDateTime(const engine::DateTime& t)
        : year(t.year),
          month(t.month),
          day(t.day),
          hour(t.hour),
          minute(t.minute),
          second(t.second) {}
    SerializableDateTime(int year_, int month_, int day_) : year(year_), month(month_), day(day_) {}

    // The local date-time of the six components; none when they make no
    // valid date or time (2024-02-30 fails rather than rolling over).
    std::optional<engine::DateTime> ToDateTime() const;
};

}  // namespace KAV::ADFrame
