#pragma once

#include "shell/UIBase.h"

namespace KAV {

// The in-play screen ("Game_UI") of the collect run, with the pause button.
class Game_UI : public UIBase {};

}  // namespace KAV
