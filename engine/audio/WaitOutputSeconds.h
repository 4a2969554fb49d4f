#pragma once

#include <coroutine>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Task.h"

namespace engine {

// Waits N seconds of the audio-output clock (seconds of sound mixed, see
// AudioSystem::OutputTime), checked once per frame in the task phase like the
// other waits. That clock runs on while game time is frozen; a beat keeps to
// it. Without an audio system there is no such clock: the wait then ends at
// the next frame rather than never.
class WaitOutputSeconds {
public:
    explicit WaitOutputSeconds(double s) : seconds_(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        engine_ = &Engine::Current();
        if (const AudioSystem* audio = engine_->Module<AudioSystem>())
            until_ = audio->OutputTime() + seconds_;
        TaskWait w;
        w.kind = TaskWait::Kind::Poll;
        w.poll = [](const void* self) {
            return static_cast<const WaitOutputSeconds*>(self)->Due();
        };
        w.context = this;
        detail::BeginWait(h, w);
    }
    void await_resume() const noexcept {}

private:
    bool Due() const {
        const AudioSystem* audio = engine_->Module<AudioSystem>();
        return !audio || audio->OutputTime() + 1e-9 >= until_;
    }

    double seconds_;
    Engine* engine_ = nullptr;
    double until_ = 0.0;
};

}  // namespace engine
