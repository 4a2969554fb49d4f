#pragma once

#include "ad_frame/NativeType.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace KAV::ADFrame {

// A button that asks for a native ad of its placement when clicked.
class NativeAdBtn : public engine::Component {
public:
    engine::Ref<engine::Button> currentBtn;  // the same object's, taken at start
    NativeType nativeType = NativeType::Other;

    void OnStart() override;
};

}  // namespace KAV::ADFrame
