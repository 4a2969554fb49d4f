#include "shell/screens/Game_UI.h"

#include "collect_run/ParameterManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/input/Input.h"
#include "shell/UIEventTrigger.h"
#include "shell/UIManager.h"
#include "shell/screens/Pause_UI.h"

namespace KAV {

void Game_UI::OnCreate() {
    if (UIEventTrigger* pause = Register(kPausePath))
        pause->onClick = [this](engine::SceneObject*, const engine::PointerEvent&) { PauseGame(); };
    OnShow.AddListener([this] { HandleOnShow(); });
}

void Game_UI::OnUpdate() {
    // Most frames have nothing to answer; the checks below walk the screens.
    if (!engine::Input::GetKeyDown(kBackKey) && !engine::Input::FocusLost())
        return;
    if (!CanPause())
        return;
    // The key is taken first, so that a press in the frame the focus goes
    // does not go on to close the pause screen it opens.
    const bool escape = engine::Input::TakeKeyDown(kBackKey);
    if (escape || engine::Input::FocusLost())
        PauseGame();
}

bool Game_UI::CanPause() const {
    if (ParameterManager::GameStage != ParameterManager::GameStageType::Playing)
        return false;
    if (!IsTopScreen())
        return false;
    const engine::SceneObject* button = Object().Find(kPausePath);
    return button != nullptr && button->ActiveInHierarchy();
}

void Game_UI::PauseGame() {
    ParameterManager::PauseGame();
    UIManager* screens = UIManager::Instance();
    if (!screens) {
        engine::Log::Error("Game_UI: no screen manager (UIManager) to show \"Pause_UI\"");
        return;
    }
    screens->ShowUI<Pause_UI>("Pause_UI", -1, 0.0f, nullptr);
}

}  // namespace KAV

KAV_REGISTER(KAV::Game_UI, "Game_UI",
             .Extends<KAV::UIBase>()
                 .Operation("PauseGame", &KAV::Game_UI::PauseGame)
                 .Operation("HandleOnShow", &KAV::Game_UI::HandleOnShow));
