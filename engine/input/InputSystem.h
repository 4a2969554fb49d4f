#pragma once

#include "engine/core/FrameService.h"
#include "engine/input/InputState.h"

namespace engine {

// Owns the input state of one engine and starts each frame's input at the
// beginning of the input phase. A module of its engine; the Input facade
// reads the running engine's:
//
//   engine.AddModule<InputSystem>();
//   Input::Feed().SetKey("Space", true);   // then run a frame
class InputSystem : public FrameService {
public:
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    InputState& State() { return state_; }
    const InputState& State() const { return state_; }

    void RunPhase(FramePhase phase, Engine& engine) override;

private:
    friend class Engine;
    explicit InputSystem(Engine& engine);

    Engine* engine_;
    InputState state_;
};

}  // namespace engine
