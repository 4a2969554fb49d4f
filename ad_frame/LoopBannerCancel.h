#pragma once

#include "engine/core/Component.h"

namespace KAV::ADFrame {

// Stops the banner loop when its scene opens.
class LoopBannerCancel : public engine::Component {
public:
    void OnStart() override;
};

}  // namespace KAV::ADFrame
