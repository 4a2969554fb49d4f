#pragma once

#include "engine/core/Component.h"

namespace KAV::ADFrame {

// Hides its object before the first frame when one of the chosen gating
// rules blocks at that moment. Tested once: it does not come back when the
// rule lifts.
class LimitObject : public engine::Component {
public:
    bool useLocationLimit = false;
    bool useWorkingTimeLimit = false;
    bool useTimeLimit = false;
    bool useTreasureLimit = false;

    void OnStart() override;

private:
    bool Blocked();
};

}  // namespace KAV::ADFrame
