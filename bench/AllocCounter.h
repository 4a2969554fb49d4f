#pragma once

#include <cstdint>

namespace kavbench {

// Heap allocations made by this process so far, counted by the replaced
// global operator new of the benchmark binary.
std::uint64_t AllocCount();

}  // namespace kavbench
