#pragma once

#include "ad_frame/NativeType.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"

namespace KAV::ADFrame {

// A toggle that asks for a native ad of its placement each time it turns on.
class NativeAdToggle : public engine::Component {
public:
    engine::Ref<engine::Toggle> btn;  // the same object's, taken at start
    NativeType nativeType = NativeType::Other;

    void OnStart() override;
};

}  // namespace KAV::ADFrame
