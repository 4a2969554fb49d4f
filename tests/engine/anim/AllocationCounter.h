#pragma once

#include <cstddef>

namespace engine {

// Counts the heap allocations made through operator new while one is alive,
// so tests can hold a steady-state path to allocating nothing.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t Count() const;
};

}  // namespace engine
