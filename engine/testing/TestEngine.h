#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/CaptureLogSink.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"

namespace engine {

// The deterministic harness that tests drive: fixed frame time (default
// 1/60 s), a seeded random source, a wall clock pinned to a set moment, an
// in-memory store and a captured log.
class TestEngine {
public:
    struct Options {
        double frameTime = 1.0 / 60.0;
        std::uint32_t seed = 12345;
        DateTime wallClock{2026, 1, 15, 10, 0, 0};
    };

    TestEngine() : TestEngine(Options{}) {}
    explicit TestEngine(Options options);
    ~TestEngine();
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    Engine& GetEngine() { return *engine_; }
    Engine* operator->() { return engine_.get(); }
    CaptureLogSink& Log() { return log_; }

    void Step(int frames = 1);
    // Runs whole frames until `seconds` of real (frame) time have passed.
    void StepFor(double seconds);
    // Steps until `done` holds; false when `limitSeconds` pass first.
    bool StepUntil(const std::function<bool()>& done, double limitSeconds);

    double FrameTime() const { return frameTime_; }
    void SetFrameTime(double seconds) { frameTime_ = seconds; }
    void SetWallClock(const DateTime& at);

    SceneObject* Create(std::string name, SceneObject* parent = nullptr) {
        return engine_->CreateObject(std::move(name), parent);
    }

private:
    CaptureLogSink log_;
    double frameTime_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace engine
