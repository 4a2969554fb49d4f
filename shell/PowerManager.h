#pragma once

#include <cstdint>
#include <string>

#include "common/Service.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "shell/HUDMessage.h"

namespace KAV {

// Stamina: a capped energy count that buttons spend (PowerUseButton). It is
// kept in the store only, reset to half the cap whenever the stored day
// differs from today's (checked whenever a PowerManager is created), and
// shown as "current/cap" on its label. A spend that fails for lack of
// stamina offers a rewarded video that adds some. Separate from GameApp's
// powers: another key, another daily rule, nothing moves values between
// them. One live instance for the run; a later duplicate still runs the
// daily check and refreshes its own label, then removes its object.
class PowerManager : public engine::Component, public Service<PowerManager> {
public:
    static constexpr const char* POWER_KEY = "CurrentPower";
    static constexpr const char* LAST_LOGIN_KEY = "LastLoginDate";

    engine::Ref<engine::Text> powerText;  // authored; may be empty
    std::int32_t maxPower = 10;
    std::int32_t adRewardPower = 1;

    void OnCreate() override;
    void OnDestroy() override;

    // The stored stamina (the cap when nothing is stored).
    int GetCurrentPower() const;
    // Spends `amount` when there is that much; otherwise offers the video
    // and spends nothing.
    bool UsePower(int amount);
    // Adds `amount`, never above the cap (a stored value above it comes down).
    void AddPower(int amount);
    void ShowAdConfirmation();
    void CheckDailyReset();
    void UpdatePowerUI();

    // The video offer, with AddPower(adRewardPower) as the reward.
    HUDMessage AdConfirmationMessage();
    // Today's local date as the store keeps it: ASCII "yyyy-MM-dd".
    std::string Today() const;

private:
    void Store(int value);
};

}  // namespace KAV
