#pragma once

// Counts heap allocations for the tests and benchmarks that hold a path to
// allocating nothing. Link kav_alloc_counter into such a binary, and only
// into such a binary: its AllocationCounter.cpp replaces the program's
// global operator new and delete.
//
// Under AddressSanitizer the sanitizer's own allocator stays in charge: the
// replacement is left out, and allocations are counted through the
// sanitizer's allocation hook instead (which also sees malloc).

#include <cstdint>

// 1 when this library's operator new is the program's, 0 under
// AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define KAV_ALLOC_COUNTER_REPLACES_NEW 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAV_ALLOC_COUNTER_REPLACES_NEW 0
#endif
#endif
#ifndef KAV_ALLOC_COUNTER_REPLACES_NEW
#define KAV_ALLOC_COUNTER_REPLACES_NEW 1
#endif

namespace kavtest {

// Allocations made so far by the whole process.
std::uint64_t TotalAllocations();

// Allocations made so far by the calling thread.
std::uint64_t ThreadAllocations();

// Counts the allocations made from its construction on: on every thread,
// or on the constructing thread only.
class AllocationCounter {
public:
    enum class Threads { All, This };

    explicit AllocationCounter(Threads threads = Threads::All);
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations since construction. A This counter must be read on the
    // thread that made it.
    std::uint64_t Count() const;

private:
    std::uint64_t Now() const;

    Threads threads_;
    std::uint64_t start_;
};

}  // namespace kavtest
