/*
 * Wraps an engine whose frames run when a test steps it, with the log captured from before the
 * engine is built until after it is destroyed.
 */
#include "engine/testing/TestEngine.h"

#include <cmath>

namespace engine {

TestEngine::TestEngine(Options options) : frameTime_(options.frameTime) {
    Log::AddSink(&log_);
    Engine::Options engineOptions;
    engineOptions.randomSeed = options.seed;
    engine_ = std::make_unique<Engine>(std::move(engineOptions));
    engine_->Wall().Override(options.wallClock, 0.0);
}

TestEngine::~TestEngine() {
    engine_.reset();
    Log::RemoveSink(&log_);
}

void TestEngine::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        engine_->Frame(frameTime_);
}

void TestEngine::StepFor(double seconds) {
    // The small subtraction absorbs rounding noise: a quotient of 60.0000000001 gives 60 frames,
    // while 60.5 still gives 61.
    const int frames = static_cast<int>(std::ceil(seconds / frameTime_ - 1e-6));
    Step(frames);
}

bool TestEngine::StepUntil(const std::function<bool()>& done, double limitSeconds) {
    const double end = engine_->Clock().realTime + limitSeconds;
    // Testing the condition before the limit lets one met by the last frame count.
    while (!done()) {
        if (engine_->Clock().realTime + 1e-9 >= end)
            return false;
        Step();
    }
    return true;
}

void TestEngine::SetWallClock(const DateTime& at) {
    engine_->Wall().Override(at, engine_->Clock().realTime);
}

}  // namespace engine
