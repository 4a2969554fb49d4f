#include "engine/core/WallClock.h"

#include <cmath>
#include <ctime>

#include "engine/core/Engine.h"

namespace engine {

DateTime WallClock::Now(double realTime) const {
    if (override_) {
        // Real time is a sum of frame steps: sixty steps of 1/60 s fall just
        // short of a second, which must still count as one.
        const auto elapsed =
            static_cast<std::int64_t>(std::floor(realTime - override_->realTime + 1e-6));
        return override_->at.AddSeconds(elapsed);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

void WallClock::Override(const DateTime& at, double realTimeNow) {
    override_ = Pin{at, realTimeNow};
}

DateTime WallClock::LocalNow() {
    Engine& e = Engine::Current();
    return e.Wall().Now(e.Clock().realTime);
}

}  // namespace engine
