#pragma once

#include <cstdint>

namespace KAV {

// How the stick and the camera drag area read input: the keyboard's movement
// axes and the mouse, or touches.
enum class InputMode : std::int32_t { Keyboard = 0, Joystick = 1 };

// The mode the touch controls follow. The application's start-up sets
// Joystick, so that is also the answer before the progress store exists.
inline InputMode CurrentInputMode() {
    return InputMode::Joystick;
}

}  // namespace KAV
