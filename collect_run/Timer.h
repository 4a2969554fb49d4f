#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace KAV {

// An up-counting clock text, "总时间: MM:SS", that starts over at an hour.
class Timer : public engine::Component {
public:
    // It wraps to 0 (not to the excess) when it reaches this.
    static constexpr float kWrap = 3600.0f;

    void OnStart() override;
    void OnUpdate() override;

    engine::Ref<engine::Text> timerText;

    float Seconds() const { return timer; }

private:
    void Refresh();

    float timer = 0.0f;
};

}  // namespace KAV
