#pragma once

namespace KAV {

// The way back from the run's screens (pause, end) to the main menu: game
// time runs again at once, so the loading screen's hand-over can elapse; the
// loading screen loads the menu scene behind it and, after the hand-over,
// GameApp hides every screen and shows the menu. The screen that asked stays
// up until then.
class MenuReturn {
public:
    static constexpr int kMenuScene = 1;
    static constexpr float kHandOverSeconds = 2.0f;

    MenuReturn() = delete;

    // Logs and does nothing more when there is no screen manager.
    static void Start();
};

}  // namespace KAV
