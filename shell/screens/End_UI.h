#pragma once

#include "shell/UIBase.h"

namespace KAV {

// The end screen ("End_UI") of a collect run: win or lose, more time for a
// video, or the return to the main menu.
class End_UI : public UIBase {};

}  // namespace KAV
