#pragma once

#include <optional>

#include "engine/core/DateTime.h"

namespace engine {

// The one source of local date and time for date-based rules. By default it
// reads the system's local time; an override (tests, `--clock`) pins it to a
// given moment that then moves on with the engine's real time, so a session
// started at 23:59:50 crosses midnight ten seconds later.
class WallClock {
public:
    // `realTime` is the engine's real-time clock at the moment of reading.
    DateTime Now(double realTime) const;

    void Override(const DateTime& at, double realTimeNow);
    void ClearOverride() { override_.reset(); }
    bool IsOverridden() const { return override_.has_value(); }

    // Reads the current engine's clock.
    static DateTime LocalNow();

private:
    struct Pin {
        DateTime at;
        double realTime;
    };
    std::optional<Pin> override_;
};

}  // namespace engine
