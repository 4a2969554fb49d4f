#pragma once

#include "engine/core/Component.h"
#include "shell/HUDMessage.h"

namespace KAV {

// HUAWEI's account cancellation: shown only on the HUAWEI channel or in a
// HUAWEI package. It asks first; confirmed, it clears the whole store and
// quits the game.
class LogOffBtn : public engine::Component {
public:
    void OnStart() override;

    // Whether the button belongs in this build.
    static bool Wanted();
    // Raises the confirmation dialog.
    void AskToLogOff();
    // The dialog it raises.
    HUDMessage Question();
};

}  // namespace KAV
