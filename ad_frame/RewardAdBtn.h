#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace KAV::ADFrame {

// A button that plays a rewarded video and fires rewardEvent when it has
// been watched. Wired only when the treasure chest may be offered at start;
// otherwise it stays visible and does nothing.
class RewardAdBtn : public engine::Component {
public:
    engine::BoundEvent rewardEvent;
    engine::Ref<engine::Button> btn;  // the same object's, taken at start

    void OnStart() override;
};

}  // namespace KAV::ADFrame
