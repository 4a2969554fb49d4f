// Guards the promise that a frame in steady state allocates nothing,
// counting the allocations of the test's own thread with the shared counter
// (kav_alloc_counter). Under AddressSanitizer the counter counts through
// the sanitizer's allocation hook, so the tests hold there too.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Task.h"
#include "engine/testing/TestEngine.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::Task;

class Spinner : public engine::Component {
public:
    void OnUpdate() override { angle += engine::Time::Delta(); }
    void OnLateUpdate() override { turns = static_cast<int>(angle); }
    float angle = 0.0f;
    int turns = 0;
};

class Never : public engine::AsyncOperation {
public:
    bool IsDone() const override { return false; }
};

Task EveryFrame(int* ticks) {
    while (true) {
        co_await engine::NextFrame();
        ++*ticks;
    }
}

Task GameTimeLoop(int* ticks) {
    while (true) {
        co_await engine::WaitGameSeconds(0.1);
        ++*ticks;
    }
}

Task RealTimeLoop(int* ticks) {
    while (true) {
        co_await engine::WaitRealSeconds(0.05);
        ++*ticks;
    }
}

Task PollLoop(int* ticks) {
    while (true) {
        co_await engine::WaitUntil([ticks] { return *ticks % 3 == 0; });
        co_await engine::NextFrame();
        ++*ticks;
    }
}

Task WaitsForever(std::shared_ptr<Never> op) {
    co_await engine::WaitFor(op);
}

TEST(SteadyState, AHundredFramesOfUpdatingComponentsAndWaitingTasksAllocateNothing) {
    engine::TestEngine engine;
    int ticks[4] = {};
    for (int i = 0; i < 50; ++i) {
        Spinner* s = engine.Create("Spinner " + std::to_string(i))->AddComponent<Spinner>();
        if (i % 5 == 0) {
            s->StartTask(EveryFrame(&ticks[0]));
            s->StartTask(GameTimeLoop(&ticks[1]));
            s->StartTask(RealTimeLoop(&ticks[2]));
            s->StartTask(PollLoop(&ticks[3]));
            s->StartTask(WaitsForever(std::make_shared<Never>()));
        }
        if (i % 10 == 0)
            s->InvokeRepeating("beat", 0.0, 0.05, [s] { ++s->turns; });
    }
    engine->SetTimeScale(0.75);
    engine.Step(120);  // past the first-frame starts and every wait at least once

    std::uint64_t allocations = 0;
    {
        kavtest::AllocationCounter counter(kavtest::AllocationCounter::Threads::This);
        engine.Step(100);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(ticks[0], 0);
    EXPECT_GT(ticks[1], 0);
    EXPECT_GT(ticks[2], 0);
    EXPECT_GT(ticks[3], 0);
    EXPECT_EQ(engine->Tasks().Count(), 50u);
}

TEST(SteadyState, TheCounterSeesAnAllocation) {
    // Without this the test above would pass with a counter that never counts.
    std::uint64_t allocations = 0;
    {
        kavtest::AllocationCounter counter(kavtest::AllocationCounter::Threads::This);
        auto* volatile p = new int(3);
        delete p;
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 1u);
}

}  // namespace
