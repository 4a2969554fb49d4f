#pragma once

#include "shell/UIBase.h"

namespace KAV {

// The in-play screen ("Game_UI") of the collect run, with the pause button:
// a click on its child "Pause" halts the run and shows the pause screen.
class Game_UI : public UIBase {
public:
    static constexpr const char* kPausePath = "Pause";

    Game_UI() = default;
    // A copy wires its own pause button when it is created.
    Game_UI(const Game_UI& other) : UIBase(other) {}

    void OnCreate() override;

    // The pause button: game stage Pause, time scale 0, then "Pause_UI".
    void PauseGame();
    // Nothing to do on a later appearance.
    void HandleOnShow() {}
};

}  // namespace KAV
