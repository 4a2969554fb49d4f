/*
 * Ties the pause screen's two buttons, and the back key as a second way to resume, to the run and
 * to the way home. OnCreate finds the buttons and adds the listeners, and OnStart requests the ad
 * for the first appearance. Resuming goes through ParameterManager and hides the screen, while
 * leaving only starts MenuReturn.
 */
#include "shell/screens/Pause_UI.h"

#include "ad_frame/ADMgr.h"
#include "collect_run/ParameterManager.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/input/Input.h"
#include "shell/screens/MenuReturn.h"
#include "shell/screens/ScreenParts.h"

namespace KAV {

void Pause_UI::OnCreate() {
    resumeButton = ScreenParts::ButtonAt(*this, kResumePath);
    returnToMainButton = ScreenParts::ButtonAt(*this, kReturnPath);
    if (resumeButton)
        resumeButton->onClick.AddListener([this] { ResumeGame(); });
    if (returnToMainButton)
        returnToMainButton->onClick.AddListener([this] { ReturnToMain(); });
    OnShow.AddListener([this] { HandleOnShow(); });
}

void Pause_UI::OnStart() {
    HandleOnShow();
}

void Pause_UI::OnUpdate() {
    // This only looks at the key. The press is taken further down, once the screen is on top and
    // its resume button could be clicked, so a press it cannot use is left untaken.
    if (!engine::Input::GetKeyDown(kBackKey))
        return;
    // Not while the way home has begun: the loading screen lies above.
    if (!IsTopScreen() || !resumeButton)
        return;
    if (!resumeButton->Object().ActiveInHierarchy() || !resumeButton->IsInteractable())
        return;
    if (engine::Input::TakeKeyDown(kBackKey))
        ResumeGame();
}

void Pause_UI::HandleOnShow() {
    ADFrame::ADMgr::Instance()->ShowNative(ADFrame::NativeType::Pause, false);
}

void Pause_UI::ResumeGame() {
    ParameterManager::ResumeGame();
    Hide();
}

void Pause_UI::ReturnToMain() {
    MenuReturn::Start();
}

}  // namespace KAV

KAV_REGISTER(KAV::Pause_UI, "Pause_UI",
             .Extends<KAV::UIBase>()
                 .Operation("HandleOnShow", &KAV::Pause_UI::HandleOnShow)
                 .Operation("ResumeGame", &KAV::Pause_UI::ResumeGame)
                 .Operation("ReturnToMain", &KAV::Pause_UI::ReturnToMain));
