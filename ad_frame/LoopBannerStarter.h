#pragma once

#include "engine/core/Component.h"

namespace KAV::ADFrame {

// Starts the banner loop when its scene opens, unless it runs already.
class LoopBannerStarter : public engine::Component {
public:
    void OnStart() override;
};

}  // namespace KAV::ADFrame
