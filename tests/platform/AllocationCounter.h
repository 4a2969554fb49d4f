#pragma once

#include <cstddef>

namespace KAV::test {

// Counts the memory allocations made through operator new in this test
// program (AllocationCounter.cpp replaces the global operators).
class AllocationCounter {
public:
    AllocationCounter() : start_(Total()) {}
    std::size_t Count() const { return Total() - start_; }
    static std::size_t Total();

private:
    std::size_t start_;
};

}  // namespace KAV::test
