#pragma once

#include <cstdint>

#include "engine/core/BoundEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace KAV {

// Makes a UI button cost stamina: each click spends `powerCost` through the
// PowerManager and fires `onPowerUseSuccess`, or, when there is not enough,
// `onPowerUseFail` (the video offer is already up by then). Both events are
// bound in the scene. Its object must carry the button.
class PowerUseButton : public engine::Component {
public:
    std::int32_t powerCost = 1;
    engine::BoundEvent onPowerUseSuccess;
    engine::BoundEvent onPowerUseFail;
    engine::Ref<engine::Button> button;  // the one on this object, found at start

    void OnStart() override;
    void OnDestroy() override;

    void OnButtonClick();

private:
    engine::BoundEvent::Token clickToken_ = 0;
};

}  // namespace KAV
