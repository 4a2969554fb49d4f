#pragma once

#include <string_view>

#include <glm/vec2.hpp>

#include "engine/input/InputState.h"
#include "engine/input/Touch.h"

namespace engine {

// What game code reads: the input of the running InputSystem for the
// current frame. With no system running everything reads released and
// zero.
class Input {
public:
    static float GetAxis(std::string_view name);
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    // See InputState::TakeKeyDown.
    static bool TakeKeyDown(std::string_view name);

    static int TouchCount();
    // Touch `index` of this frame (0 .. TouchCount() - 1); an index out of
    // range gives an ended touch at the origin, with a warning.
    static Touch GetTouch(int index);

    static glm::vec2 MousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // The window has the focus (the app is in the foreground); lost since
    // the last frame. With no system running: focused, nothing lost.
    static bool HasFocus();
    static bool FocusLost();

    // Where the host and tests feed input; changes show from the next frame.
    // With no system running, what is fed goes nowhere (one warning).
    static InputState& Feed();

private:
    static const InputState* Read();
};

}  // namespace engine
