#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A local calendar date and time of day, as date-based rules read it.
struct DateTime {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;

    // Seconds since 1970-01-01 00:00:00 of the same (local) calendar; for
    // differences and ordering only.
    std::int64_t ToSeconds() const;
    static DateTime FromSeconds(std::int64_t seconds);
    DateTime AddSeconds(std::int64_t seconds) const { return FromSeconds(ToSeconds() + seconds); }

    int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
    DateTime Date() const { return {year, month, day, 0, 0, 0}; }

    std::string ToDateText() const;  // "yyyy-MM-dd"
    std::string ToText() const;      // "yyyy-MM-dd HH:mm:ss"
    // Reads "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss" or the
    // same with 'T' between date and time. Anything else, or an impossible
    // date, gives none.
    static std::optional<DateTime> Parse(std::string_view text);

    friend bool operator==(const DateTime&, const DateTime&) = default;
    friend auto operator<=>(const DateTime& a, const DateTime& b) {
        return a.ToSeconds() <=> b.ToSeconds();
    }
};

}  // namespace engine
