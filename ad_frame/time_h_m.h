#pragma once

namespace KAV::ADFrame {

// An hour and minute of the day.
struct time_h_m {
    int hour = 0;
    int minute = 0;

    time_h_m() = default;
    time_h_m(int hour_, int minute_) : hour(hour_), minute(minute_) {}
};

}  // namespace KAV::ADFrame
