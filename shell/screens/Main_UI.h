#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/BoundEvent.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/HUDMessage.h"
#include "shell/UIBase.h"

namespace KAV {

// The main menu screen ("Main_UI"): the player's coins and powers, a
// rewarded video for one more power or 100 more coins, and the mode
// selection. The first mode starts the collect run through the loading
// screen; the other five only close the menu (what follows them is wired in
// the template). Its labels follow the progress store through GameApp's
// change events, also while the menu is hidden. Whenever it is shown it asks
// the ad frame for a native ad and a banner.
class Main_UI : public UIBase {
public:
    static constexpr const char* kModePathPrefix =
        "Select_UI/Scroll View/Viewport/Content/Btn_Mode";
    static constexpr int kModeCount = 6;
    // What one video gives.
    static constexpr int kCoinsPerVideo = 100;
    static constexpr int kPowersPerVideo = 1;
    // The first mode: the collect-run scene, handed over after the loading
    // screen's delay.
    static constexpr int kCollectRunScene = 2;
    static constexpr float kLoadingHandOver = 2.0f;
    // The first ad request waits this long (game time) after the first frame.
    static constexpr double kFirstAdDelay = 1.0;
    static constexpr const char* kFirstAdInvocation = "HandleOnShow";

    engine::Ref<engine::Button> gameStart_btn;  // "Background/GameStart"
    engine::Ref<engine::Text> coinText;         // "CoinPanel/CoinText"
    engine::Ref<engine::Text> powerText;        // "PowerPanel/PowerText"
    engine::Ref<engine::Button> addPower_btn;   // "PowerPanel/Add"
    engine::Ref<engine::Button> addCoin_btn;    // "CoinPanel/Add"
    engine::Ref<engine::Button> mode1_btn;      // ".../Btn_Mode1"
    engine::Ref<engine::Button> mode2_btn;      // ".../Btn_Mode2"

    Main_UI() = default;
    // A copy looks up its own children and subscribes anew when it is created.
    Main_UI(const Main_UI& other) : UIBase(other) {}

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // Click handlers.
    void GameStart();
    void AddPowerFromAd();
    void AddCoinFromAd();
    void StartGameWithMode1();
    void StartGameWithMode2();

    // The native ad and the banner of the menu.
    void HandleOnShow();
    void OnCoinsChange(int num);
    void OnPowersChange(int num);

    // The two video offers, as the dialogs show them; the confirm action
    // asks the ad frame for a video whose reward callback gives the reward.
    static HUDMessage PowerVideoMessage();
    static HUDMessage CoinVideoMessage();

private:
    // A button found by its path and the token of the handler added to it.
    struct Handler {
        engine::Ref<engine::Button> button;
        engine::BoundEvent::Token token = 0;
    };

    engine::Button* ButtonAt(const std::string& path) const;
    void Bind(std::size_t slot, engine::Button* button, void (Main_UI::*handler)());

    // GameStart, the two videos and the six mode buttons.
    std::array<Handler, 3 + kModeCount> handlers_{};
    std::uint64_t coinsToken_ = 0;
    std::uint64_t powersToken_ = 0;
};

}  // namespace KAV
