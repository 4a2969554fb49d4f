#include "engine/input/InputSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

InputSystem::InputSystem(Engine& engine) : engine_(&engine) {
    if (current_ && current_->engine_ == &engine) {
        // Two states for one player would each see half of what is fed.
        Log::Error("this engine already has an input system; the second one stays idle");
        return;
    }
    engine.AddService(FramePhase::Input, this);
    current_ = this;
    registered_ = true;
}

InputSystem::~InputSystem() {
    if (!registered_)
        return;
    // The engine may already be gone when the host tears down in the wrong
    // order; only a live engine still lists this service.
    if (Engine::HasCurrent() && &Engine::Current() == engine_)
        engine_->RemoveService(FramePhase::Input, this);
    if (current_ == this)
        current_ = nullptr;
}

void InputSystem::RunPhase(FramePhase phase, Engine& engine) {
    if (phase == FramePhase::Input)
        state_.Advance(engine.Clock().frameCount);
}

}  // namespace engine
