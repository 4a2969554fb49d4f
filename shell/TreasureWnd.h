#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace KAV {

// A one-time treasure chest with a tap meter. The chest shows only when the
// ad frame's rules allow treasure. Each tap on `open` pushes the meter up by
// a random 40 to 59 while it drains 0.15 every frame; a tap made with the
// meter at or above 70 % of the track opens the chest: the scene-bound
// reward fires, the store remembers it ("Splash" = 1) and the panel goes.
// An opened chest never sets itself up again.
class TreasureWnd : public engine::Component {
public:
    static constexpr const char* kOpenedKey = "Splash";
    static constexpr const char* kChestChild = "Treasure";
    static constexpr float kThresholdFactor = 0.7f;
    static constexpr float kDrainPerFrame = 0.15f;
    // A tap's gain: from kMinGain to kMaxGain, both included.
    static constexpr int kMinGain = 40;
    static constexpr int kMaxGain = 59;

    engine::Ref<engine::Image> slider;  // the meter's track: its width is the range
    engine::Ref<engine::Image> hander;  // the fill: its width is the meter's value
    engine::Ref<engine::Button> open;   // the tap button
    engine::BoundEvent onOpenTreasure;
    float maxWidth = 0.0f;                        // worked out at start from the track
    engine::Ref<engine::SceneObject> treasureGO;  // the chest; else the child "Treasure"

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    void OnOpenClick();

    // The meter's value: the fill's width.
    float Meter() const;

private:
    void SetMeter(float width);

    bool wired_ = false;
    engine::BoundEvent::Token clickToken_ = 0;
};

}  // namespace KAV
