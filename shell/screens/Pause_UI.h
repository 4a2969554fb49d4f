#pragma once

#include "shell/UIBase.h"

namespace KAV {

// The pause screen ("Pause_UI"): resume, or return to the main menu.
class Pause_UI : public UIBase {};

}  // namespace KAV
