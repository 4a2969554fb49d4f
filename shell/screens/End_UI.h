#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/UIBase.h"

namespace KAV {

// The end screen ("End_UI") of a collect run: win or lose, more time for a
// video, or the return to the main menu. A won appearance pays the win
// bonus; a lost one offers 30 more seconds of the same run for a rewarded
// video. Each appearance asks the ad frame for the result placement's
// native ad.
class End_UI : public UIBase {
public:
    static constexpr const char* kReGamePath = "Panel/ReGameButton";
    static constexpr const char* kReturnPath = "Panel/ReturnToMainButton";
    static constexpr const char* kWinPath = "Panel/Win";
    static constexpr const char* kLosePath = "Panel/Lose";
    static constexpr const char* kReGameTextPath = "Panel/ReGameButton/Text";
    static constexpr int kWinBonus = 1000;
    static constexpr float kBoughtSeconds = 30.0f;
    static constexpr const char* kWonLabel = "返回主页";
    static constexpr const char* kLostLabel = "增加";
    static constexpr const char* kOfferTitle = "提示";
    static constexpr const char* kOfferText = "是否观看广告增加时间？";

    engine::Ref<engine::Button> reGameButton;
    engine::Ref<engine::Button> returnToMainButton;
    engine::Ref<engine::SceneObject> win_Obj;
    engine::Ref<engine::SceneObject> lose_Obj;
    engine::Ref<engine::Text> reGameText;

    End_UI() = default;
    // A copy looks up its own children when it is created.
    End_UI(const End_UI& other) : UIBase(other) {}

    void OnCreate() override;
    // The screen manager raises no OnShow for the screen it has just made,
    // so the first appearance is handled here.
    void OnStart() override;

    // Shows the outcome of the run that just ended.
    void HandleOnShow();
    // The offer of more time: a prompt, then a video, then the run goes on.
    void ReGame();
    void ReturnToMain();

private:
    void ShowWin();
    void ShowLoss();
    // What a watched video buys: the same run, 30 s more, this screen gone.
    void GrantMoreTime();
};

}  // namespace KAV
