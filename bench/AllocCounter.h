#pragma once

#include <cstdint>

#include "tests/support/AllocationCounter.h"

namespace kavbench {

// Heap allocations made by this process so far, counted by the shared
// allocation counter (kav_alloc_counter) linked into the benchmark binary.
inline std::uint64_t AllocCount() {
    return kavtest::TotalAllocations();
}

}  // namespace kavbench
