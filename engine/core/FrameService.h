#pragma once

namespace engine {

class Engine;

// The frame phases that engine modules and the host plug into. Component
// hooks, tasks, invocations and destroys have phases of their own; see
// Engine::Frame.
enum class FramePhase {
    Input,             // host input and pointer events
    PhysicsStep,       // once per fixed step, after the components' physics hooks
    PlatformMessages,  // messages from the platform layer delivered
    AsyncCompletions,  // HTTP completions polled
    Audio,             // audio mixed up to the new time
    Render,            // draw lists built and handed to the host
    Count
};

class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void RunPhase(FramePhase phase, Engine& engine) = 0;
};

}  // namespace engine
