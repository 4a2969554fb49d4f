#pragma once

#include "engine/core/Component.h"

namespace KAV::ADFrame {

// A button that starts the banner loop once (on the HUAWEI quick-game test
// package, one banner per click instead). It remembers only its own start:
// a loop started or stopped elsewhere does not change its mind.
class LoopBannerBtn : public engine::Component {
public:
    static inline bool hasLoop = false;

    void OnStart() override;
    void OnClick();
};

}  // namespace KAV::ADFrame
