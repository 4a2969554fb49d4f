#pragma once

#include "shell/UIBase.h"

namespace KAV {

// The in-play screen ("Game_UI") of the collect run, with the pause button:
// a click on its child "Pause" halts the run and shows the pause screen.
// Escape does the same, and so does the player going away (the window
// losing the focus, as a phone's app goes to the background), whenever the
// button could be pressed: the run is playing and nothing covers the screen.
class Game_UI : public UIBase {
public:
    static constexpr const char* kPausePath = "Pause";

    Game_UI() = default;
    // A copy wires its own pause button when it is created.
    Game_UI(const Game_UI& other) : UIBase(other) {}

    void OnCreate() override;
    void OnUpdate() override;

    // The pause button: game stage Pause, time scale 0, then "Pause_UI".
    void PauseGame();
    // Nothing to do on a later appearance.
    void HandleOnShow() {}

private:
    bool CanPause() const;
};

}  // namespace KAV
