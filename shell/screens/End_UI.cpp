/*
 * Shows how a collect run ended and handles the offer to continue it. OnCreate finds the parts and
 * wires them, then HandleOnShow picks the win or loss view from ParameterManager, called from
 * OnStart the first time and through OnShow on later ones. The offer passes through ReGame, a
 * prompt and a reward video before GrantMoreTime resumes the run.
 */
#include "shell/screens/End_UI.h"

#include "ad_frame/ADMgr.h"
#include "collect_run/ParameterManager.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "shell/GameApp.h"
#include "shell/PromptManager.h"
#include "shell/screens/MenuReturn.h"
#include "shell/screens/ScreenParts.h"

namespace KAV {

using engine::Log;

void End_UI::OnCreate() {
    reGameButton = ScreenParts::ButtonAt(*this, kReGamePath);
    returnToMainButton = ScreenParts::ButtonAt(*this, kReturnPath);
    win_Obj = ScreenParts::ObjectAt(*this, kWinPath);
    lose_Obj = ScreenParts::ObjectAt(*this, kLosePath);
    reGameText = ScreenParts::TextAt(*this, kReGameTextPath);
    // A part that was not found stays null and is skipped here and in the views, so the rest of
    // the screen still works.
    if (reGameButton)
        reGameButton->onClick.AddListener([this] { ReGame(); });
    if (returnToMainButton)
        returnToMainButton->onClick.AddListener([this] { ReturnToMain(); });
    OnShow.AddListener([this] { HandleOnShow(); });
}

void End_UI::OnStart() {
    HandleOnShow();
}

void End_UI::HandleOnShow() {
    const ParameterManager* rules = ParameterManager::Instance();
    if (!rules)
        Log::Warning("End_UI: no collect-run rules (ParameterManager); shown as a lost run");
    if (rules && rules->GetIsGameWin())
        ShowWin();
    else
        ShowLoss();
    ADFrame::ADMgr::Instance()->ShowNative(ADFrame::NativeType::Result, false);
}

void End_UI::ShowWin() {
    if (win_Obj)
        win_Obj->SetActive(true);
    if (lose_Obj)
        lose_Obj->SetActive(false);
    if (reGameButton)
        reGameButton->Object().SetActive(false);
    // Each call pays again: 2500 coins become 3500, and a second call makes 4500. HandleOnShow
    // must therefore run just once per won appearance.
    if (GameApp* app = GameApp::Instance())
        app->SetCoins(app->Coins() + kWinBonus);
    else
        Log::Warning(
            "End_UI: no GameApp (a run started without the menu); the win bonus is not paid");
    if (reGameText)
        reGameText->text = kWonLabel;
}

void End_UI::ShowLoss() {
    if (lose_Obj)
        lose_Obj->SetActive(true);
    if (win_Obj)
        win_Obj->SetActive(false);
    // The screen is reused between runs, so an earlier win may have left this button hidden.
    if (reGameButton)
        reGameButton->Object().SetActive(true);
    if (reGameText)
        reGameText->text = kLostLabel;
}

void End_UI::ReGame() {
    // The screen may be gone by the time the video's answer comes back.
    engine::Ref<End_UI> self(this);
    // Confirming the prompt only starts the video; the time is granted in the inner callback. Both
    // lambdas hold the Ref rather than this, and it is checked only when the video's callback
    // runs.
    PromptManager::Callback confirm = [self] {
        ADFrame::ADMgr::Instance()->ShowReward([self] {
            if (End_UI* screen = self.Get())
                screen->GrantMoreTime();
            else
                Log::Warning("End_UI: the end screen is gone; the bought time is not added");
        });
    };
    PromptManager::SetPrompt(kOfferTitle, kOfferText, true, std::move(confirm), nullptr, nullptr);
}

void End_UI::GrantMoreTime() {
    ParameterManager* rules = ParameterManager::Instance();
    // Checked before anything changes: without the rules the game is not resumed and this screen
    // stays up.
    if (!rules) {
        Log::Warning("End_UI: the run is over (no ParameterManager); the bought time is not added");
        return;
    }
    ParameterManager::ResumeGame();
    rules->AddTime(kBoughtSeconds);
    // Hidden rather than closed, so the manager keeps the screen and its next showing arrives
    // through OnShow.
    Hide();
}

void End_UI::ReturnToMain() {
    MenuReturn::Start();
}

}  // namespace KAV

KAV_REGISTER(KAV::End_UI, "End_UI",
             .Extends<KAV::UIBase>()
                 .Operation("HandleOnShow", &KAV::End_UI::HandleOnShow)
                 .Operation("ReGame", &KAV::End_UI::ReGame)
                 .Operation("ReturnToMain", &KAV::End_UI::ReturnToMain));
