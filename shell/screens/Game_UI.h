#pragma once

#include "shell/UIBase.h"

namespace KAV {

// The in-play screen ("Game_UI") of the collect run, with the pause button.
class Game_UI : public UIBase {
public:
    Game_UI() = default;
    Game_UI(const Game_UI& other) : UIBase(other) {}
};

}  // namespace KAV
