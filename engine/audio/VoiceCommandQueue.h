#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/audio/VoiceState.h"

namespace engine {

// New voice states on their way from the game thread (one writer) to the
// audio thread (one reader), without locks, waits or allocation: each side
// moves only its own counter, and the counters never wrap in practice.
class VoiceCommandQueue {
public:
    static constexpr std::size_t kCapacity = 1024;

    struct Command {
        std::uint32_t slot = 0;
        VoiceState state;
    };

    // Writer. False when the queue is full (the reader is far behind).
    bool Push(const Command& command);
    // Reader. False when nothing is waiting.
    bool Pop(Command& command);
    std::size_t Waiting() const;

private:
    static_assert((kCapacity & (kCapacity - 1)) == 0, "the ring wraps with a mask");
    std::array<Command, kCapacity> commands_{};
    alignas(64) std::atomic<std::uint64_t> written_{0};
    alignas(64) std::atomic<std::uint64_t> read_{0};
};

}  // namespace engine
