// Frame cost of the engine core: every-frame dispatch and waiting tasks.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

class Spinner : public engine::Component {
public:
    void OnUpdate() override { angle += 1.0f; }
    float angle = 0.0f;
};

engine::Task WaitForever(double period) {
    while (true)
        co_await engine::WaitGameSeconds(period);
}

class TaskOwner : public engine::Component {
public:
    void OnStart() override {
        for (int i = 0; i < count; ++i)
            StartTask(WaitForever(0.5 + 0.001 * i));
    }
    int count = 0;
};

constexpr double kFrame = 1.0 / 60.0;

void ReportAllocs(benchmark::State& state, std::uint64_t before) {
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(kavbench::AllocCount() - before) / frames : 0.0;
}

void BM_FrameDispatch(benchmark::State& state) {
    engine::Engine engine;
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        engine.CreateObject("spinner")->AddComponent<Spinner>();
    for (int i = 0; i < 3; ++i)
        engine.Frame(kFrame);  // past the first-frame starts
    const std::uint64_t before = kavbench::AllocCount();
    for (auto _ : state)
        engine.Frame(kFrame);
    ReportAllocs(state, before);
}
BENCHMARK(BM_FrameDispatch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FrameTasks(benchmark::State& state) {
    engine::Engine engine;
    const auto n = static_cast<int>(state.range(0));
    // Tasks spread over owners of 100 each, with staggered periods so some
    // resume in most frames.
    for (int made = 0; made < n; made += 100) {
        auto* owner = engine.CreateObject("owner")->AddComponent<TaskOwner>();
        owner->count = std::min(100, n - made);
    }
    for (int i = 0; i < 3; ++i)
        engine.Frame(kFrame);
    // Let every task go through a resume so its wait is in steady state.
    for (int i = 0; i < 60; ++i)
        engine.Frame(kFrame);
    const std::uint64_t before = kavbench::AllocCount();
    for (auto _ : state)
        engine.Frame(kFrame);
    ReportAllocs(state, before);
}
BENCHMARK(BM_FrameTasks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
