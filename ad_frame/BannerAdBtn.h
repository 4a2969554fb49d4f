#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace KAV::ADFrame {

// A button that asks for a banner when clicked.
class BannerAdBtn : public engine::Component {
public:
    // The button on the same object, taken before the first frame.
    engine::Ref<engine::Button> currentBtn;

    void OnStart() override;
};

}  // namespace KAV::ADFrame
