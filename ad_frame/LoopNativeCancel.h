#pragma once

#include "engine/core/Component.h"

namespace KAV::ADFrame {

// Stops the native loop when its scene opens.
class LoopNativeCancel : public engine::Component {
public:
    void OnStart() override;
};

}  // namespace KAV::ADFrame
