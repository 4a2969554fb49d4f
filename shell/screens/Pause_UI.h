#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "shell/UIBase.h"

namespace KAV {

// The pause screen ("Pause_UI"): resume, or return to the main menu. Each
// appearance asks the ad frame for the pause placement's native ad. Escape
// resumes, as the resume button does, while the screen is on top.
class Pause_UI : public UIBase {
public:
    static constexpr const char* kResumePath = "Panel/ResumeButton";
    static constexpr const char* kReturnPath = "Panel/ReturnToMainButton";

    engine::Ref<engine::Button> resumeButton;
    engine::Ref<engine::Button> returnToMainButton;

    Pause_UI() = default;
    // A copy looks up its own children when it is created.
    Pause_UI(const Pause_UI& other) : UIBase(other) {}

    void OnCreate() override;
    // The screen manager raises no OnShow for the screen it has just made,
    // so the first appearance is handled here.
    void OnStart() override;
    void OnUpdate() override;

    void HandleOnShow();
    // Stage Playing, time scale 1, and the screen goes.
    void ResumeGame();
    void ReturnToMain();
};

}  // namespace KAV
