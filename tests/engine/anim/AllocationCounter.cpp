/*
 * Replaces the global allocation operators with malloc and free, and adds to a shared atomic tally
 * while at least one counter is alive.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int> counters{0};
std::atomic<std::size_t> allocations{0};

void* Allocate(std::size_t size) {
    if (counters.load(std::memory_order_relaxed) > 0)
        allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
}  // namespace

// The whole test binary allocates through these; they only count while an
// AllocationCounter lives.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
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

namespace engine {

AllocationCounter::AllocationCounter() {
    // The tally is shared, so it tells the allocations of all threads since the newest counter was
    // made.
    allocations.store(0);
    counters.fetch_add(1);
}

AllocationCounter::~AllocationCounter() {
    counters.fetch_sub(1);
}

std::size_t AllocationCounter::Count() const {
    return allocations.load();
}

}  // namespace engine
