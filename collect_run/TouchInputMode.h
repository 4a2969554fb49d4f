#pragma once

#include "shell/GameApp.h"
#include "shell/InputMode.h"

namespace KAV {

// The input mode the stick and the camera drag area follow: the progress
// store's. The application's start-up sets Joystick, so that is also the
// answer in a scene started without the store (a test, a scene opened
// directly).
inline InputMode CurrentInputMode() {
    const GameApp* app = GameApp::Instance();
    return app ? app->inputMode : InputMode::Joystick;
}

}  // namespace KAV
