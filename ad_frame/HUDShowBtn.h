#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "shell/HUDMessage.h"
#include "shell/HUDWnd.h"

namespace KAV::ADFrame {

// The video-unlock button: a click asks through a dialog whether the player
// wants to watch a video to unlock; confirming plays a rewarded video that
// fires rewardEvent when watched.
class HUDShowBtn : public engine::Component {
public:
    engine::BoundEvent rewardEvent;
    engine::Ref<engine::Button> btn;  // the same object's, taken at start
    // The dialog window the last click opened; its cancel closes it.
    engine::Ref<HUDWnd> hudwnd;

    void OnStart() override;

private:
    // Built once, reused for every click.
    HUDMessage message_;
};

}  // namespace KAV::ADFrame
