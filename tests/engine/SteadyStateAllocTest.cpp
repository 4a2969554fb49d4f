// Guards the promise that a frame in steady state allocates nothing. This
// file replaces the global allocation functions of the whole test binary;
// they only count while a test has switched counting on, on its own thread.
// Under AddressSanitizer the sanitizer owns the allocator, so the
// replacement and the test are left out there.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Task.h"
#include "engine/testing/TestEngine.h"

#if defined(__SANITIZE_ADDRESS__)
#define KAV_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAV_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef KAV_COUNT_ALLOCATIONS
#define KAV_COUNT_ALLOCATIONS 1
#endif

namespace {

thread_local bool tCounting = false;
thread_local std::uint64_t tAllocations = 0;

// Counts the allocations made on this thread while alive.
class AllocationCounter {
public:
    AllocationCounter() {
        tAllocations = 0;
        tCounting = true;
    }
    ~AllocationCounter() { tCounting = false; }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    std::uint64_t Count() const { return tAllocations; }
};

}  // namespace

#if KAV_COUNT_ALLOCATIONS
namespace {
void* Allocate(std::size_t size) {
    if (tCounting)
        ++tAllocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (tCounting)
        ++tAllocations;
    const auto a = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a))
        return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
#endif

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
        co_await engine::WaitSeconds(0.1);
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
#if !KAV_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocation counting is left out under AddressSanitizer";
#endif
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
        AllocationCounter counter;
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
#if !KAV_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocation counting is left out under AddressSanitizer";
#endif
    // Without this the test above would pass with a counter that never counts.
    std::uint64_t allocations = 0;
    {
        AllocationCounter counter;
        auto* volatile p = new int(3);
        delete p;
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 1u);
}

}  // namespace
