#pragma once

#include <cstddef>

namespace engine {

// Hears every block the headless device mixes, as it is mixed (an export
// writing it to a file). Called on the thread that mixes; must not keep the
// pointer.
class OutputTap {
public:
    virtual ~OutputTap() = default;
    virtual void Take(const float* interleavedStereo, std::size_t frames) = 0;
};

}  // namespace engine
