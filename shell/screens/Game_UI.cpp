#include "shell/screens/Game_UI.h"

#include "collect_run/ParameterManager.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "shell/UIEventTrigger.h"
#include "shell/UIManager.h"
#include "shell/screens/Pause_UI.h"

namespace KAV {

void Game_UI::OnCreate() {
    if (UIEventTrigger* pause = Register(kPausePath))
        pause->onClick = [this](engine::SceneObject*, const engine::PointerEvent&) { PauseGame(); };
    OnShow.AddListener([this] { HandleOnShow(); });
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
