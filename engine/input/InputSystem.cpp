/*
 * Registers for the input phase on construction, advances the input state there with the engine's
 * frame count, and unregisters on destruction, so the engine must outlive it.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

InputSystem::InputSystem(Engine& engine) : engine_(&engine) {
    engine.AddService(FramePhase::Input, this);
}

InputSystem::~InputSystem() {
    engine_->RemoveService(FramePhase::Input, this);
}

void InputSystem::RunPhase(FramePhase phase, Engine& engine) {
    if (phase == FramePhase::Input)
        state_.Advance(engine.Clock().frameCount);
}

}  // namespace engine
