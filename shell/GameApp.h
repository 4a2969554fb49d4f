#pragma once

#include <cstdint>

#include "common/Event.h"
#include "common/Service.h"
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "shell/InputMode.h"

namespace KAV {

// The one live holder of the player's progress: coins, the powers counter
// (refilled once per calendar day, at start), and the input mode the touch
// controls read. It opens the main menu at start and offers the way back to
// it. Lives for the whole run; a later duplicate removes its own object.
class GameApp : public engine::Component, public Service<GameApp> {
public:
    // Store keys.
    static constexpr const char* COINS_KEY = "Coins";
    static constexpr const char* POWER_KEY = "Powers";
    static constexpr const char* POWER_RESET_TIME_KEY = "LastPowerResetTime";
    static constexpr const char* GAME_LEVEL_KEY = "GameLevel";
    // The daily refill and the value after a full reset.
    static constexpr int kFullPowers = 5;
    // Build index of the collect-run scene, where the stored level counts.
    static constexpr int kCollectRunScene = 2;
    // The earliest date-time: what a missing refill time reads as.
    static constexpr engine::DateTime kMinDateTime{1, 1, 1, 0, 0, 0};

    std::int32_t _coins = 0;
    std::int32_t _powers = 0;
    InputMode inputMode = InputMode::Keyboard;
    engine::DateTime _lastPowerResetTime = kMinDateTime;
    // Raised with the new count after every change through the properties.
    Event<int> OnCoinsChange;
    Event<int> OnPowersChange;

    GameApp() = default;
    // A copy takes the designer's settings only, never another's listeners.
    GameApp(const GameApp& other) : Component(other), inputMode(other.inputMode) {}

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // The `Coins` and `Powers` properties: a write goes to the store at
    // once (no flush) and then raises the change event.
    int Coins() const { return _coins; }
    void SetCoins(int value);
    int Powers() const { return _powers; }
    void SetPowers(int value);

    void AddCoins(int num) { SetCoins(_coins + num); }
    void RemoveCoins(int num) { SetCoins(_coins - num); }
    void ResetPowers() { SetPowers(kFullPowers); }
    void ConsumePowers() { SetPowers(_powers - 1); }

    // Refills the powers when today is a later calendar day than the last refill.
    void ResetPowersAtMidnight();
    void LoadData();
    // Writes the three values and flushes the store to disk.
    void SaveData();
    // Back to a first run's values, without change events, and saved.
    void ResetAllData();
    // The stored level while the collect-run scene is loaded, else 0.
    int GetCurrentLevel() const;
    // Hides every screen and shows the main menu.
    void ReturnToMain();

    // The stored text form of a date-time, and its reading: a text that
    // does not parse reads as the earliest date-time, with a warning.
    static std::string DateTimeText(const engine::DateTime& at);
    static engine::DateTime ParseStoredDateTime(const std::string& text);

private:
    engine::DateTime Now() const;
};

}  // namespace KAV
