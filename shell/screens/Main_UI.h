#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/UIBase.h"

namespace KAV {

// The main menu screen ("Main_UI"): the player's coins and powers, and the
// mode selection. Its labels follow the progress store through GameApp's
// change events, also while the menu is hidden.
class Main_UI : public UIBase {
public:
    static constexpr const char* kModePathPrefix =
        "Select_UI/Scroll View/Viewport/Content/Btn_Mode";

    engine::Ref<engine::Button> gameStart_btn;  // "Background/GameStart"
    engine::Ref<engine::Text> coinText;         // "CoinPanel/CoinText"
    engine::Ref<engine::Text> powerText;        // "PowerPanel/PowerText"
    engine::Ref<engine::Button> addPower_btn;   // "PowerPanel/Add"
    engine::Ref<engine::Button> addCoin_btn;    // "CoinPanel/Add"
    engine::Ref<engine::Button> mode1_btn;      // ".../Btn_Mode1"
    engine::Ref<engine::Button> mode2_btn;      // ".../Btn_Mode2"

    Main_UI() = default;
    // A copy looks up its own children and subscribes anew when it starts.
    Main_UI(const Main_UI& other) : UIBase(other) {}

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void OnCoinsChange(int num);
    void OnPowersChange(int num);

private:
    engine::Button* ButtonAt(const std::string& path) const;

    std::uint64_t coinsToken_ = 0;
    std::uint64_t powersToken_ = 0;
};

}  // namespace KAV
