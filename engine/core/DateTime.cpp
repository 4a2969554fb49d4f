/*
 * Converts calendar fields to and from seconds by way of a day number counted from 1970-01-01, and
 * writes and reads their text forms. DayOfWeek works from the same day number. Parse checks the
 * ranges of its fields, while the other methods take them as they are.
 */
#include "engine/core/DateTime.h"

#include <cstdio>

namespace engine {
namespace {

// Days from 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's
// civil-from-days algorithm and its inverse).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // January and February count with the year before, which puts the leap day at the end of a
    // year starting in March.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years: -1 falls in era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: 1 March gives 0 and 1 January 306. For 1970-01-01, era 4 and
    // yoe 369 give doe 135080, and 584388 + 135080 - 719468 is 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365. The last day of an era, 146096, becomes
    // 145999 and gives year 399; undivided by this correction it would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

}  // namespace

std::int64_t DateTime::ToSeconds() const {
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::FromSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // The remainder takes the sign of the dividend. For -1 second, rest becomes 86399 and days -1,
    // which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

int DateTime::DayOfWeek() const {
    const std::int64_t days = DaysFromCivil(year, month, day);
    int w = static_cast<int>((days + 4) % 7);  // 1970-01-01 was a Thursday
    // Days before the epoch can leave a negative remainder: day -5 gives -1, which becomes 6, a
    // Saturday.
    return w < 0 ? w + 7 : w;
}

std::string DateTime::ToDateText() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

std::string DateTime::ToText() const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                  second);
    return buf;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // Exactly the documented shapes, field by field: a scanf pattern would
    // also take spaces, signs and one-digit fields ("2026-1-5", " +1:00").
    const auto digits = [text](std::size_t at, std::size_t width, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + width; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    // The length is settled first, so the fixed positions read below stay inside the text.
    if (text.size() != 10 && text.size() != 16 && text.size() != 19)
        return std::nullopt;
    DateTime t;
    if (!digits(0, 4, t.year) || text[4] != '-' || !digits(5, 2, t.month) || text[7] != '-' ||
        !digits(8, 2, t.day))
        return std::nullopt;
    if (text.size() >= 16 && ((text[10] != ' ' && text[10] != 'T') || !digits(11, 2, t.hour) ||
                              text[13] != ':' || !digits(14, 2, t.minute)))
        return std::nullopt;
    if (text.size() == 19 && (text[16] != ':' || !digits(17, 2, t.second)))
        return std::nullopt;
    // The month is checked before DaysInMonth uses it as a table index. 2023-02-29 is refused
    // here, 2024-02-29 passes.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
        t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return std::nullopt;
    return t;
}

}  // namespace engine
