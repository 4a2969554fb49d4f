#pragma once

#include "engine/core/FrameService.h"
#include "engine/input/InputState.h"

namespace engine {

// Owns the input state of one engine and starts each frame's input at the
// beginning of the input phase. Making one registers it with the engine and
// makes it the state the Input facade reads:
//
//   InputSystem input(engine);
//   Input::Feed().SetKey("Space", true);   // then run a frame
//
// One per engine; it must not outlive its engine.
class InputSystem : public FrameService {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The system the facade reads; null when none is running.
    static InputSystem* Current() { return current_; }

    InputState& State() { return state_; }
    const InputState& State() const { return state_; }

    void RunPhase(FramePhase phase, Engine& engine) override;

private:
    static inline InputSystem* current_ = nullptr;
    Engine* engine_;
    bool registered_ = false;
    InputState state_;
};

}  // namespace engine
