#pragma once

#include <cstdint>

namespace KAV {

// How the joystick and camera-control components read input: the keyboard's
// movement axes and the mouse, or touches.
enum class InputMode : std::int32_t {
    Keyboard = 0,
    Joystick = 1,
};

}  // namespace KAV
