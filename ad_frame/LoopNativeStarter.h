#pragma once

#include "engine/core/Component.h"

namespace KAV::ADFrame {

// Starts the native loop when its scene opens, unless it runs already.
class LoopNativeStarter : public engine::Component {
public:
    void OnStart() override;
};

}  // namespace KAV::ADFrame
