/*
 * A ring for one writer and one reader, whose counters only grow and are masked into slot numbers.
 * Each side publishes its counter with release and reads the other's with acquire.
 */
#include "engine/audio/VoiceCommandQueue.h"

namespace engine {

bool VoiceCommandQueue::Push(const Command& command) {
    const std::uint64_t written = written_.load(std::memory_order_relaxed);
    const std::uint64_t read = read_.load(std::memory_order_acquire);
    if (written - read >= kCapacity)
        return false;
    // Filled before written_ moves, so the reader never sees a half-written command. Count 1025
    // lands in slot 1.
    commands_[static_cast<std::size_t>(written) & (kCapacity - 1)] = command;
    written_.store(written + 1, std::memory_order_release);
    return true;
}

bool VoiceCommandQueue::Pop(Command& command) {
    const std::uint64_t read = read_.load(std::memory_order_relaxed);
    const std::uint64_t written = written_.load(std::memory_order_acquire);
    if (read == written)
        return false;
    command = commands_[static_cast<std::size_t>(read) & (kCapacity - 1)];
    // Released only after the copy, since the writer may then reuse the slot.
    read_.store(read + 1, std::memory_order_release);
    return true;
}

std::size_t VoiceCommandQueue::Waiting() const {
    return static_cast<std::size_t>(written_.load(std::memory_order_acquire) -
                                    read_.load(std::memory_order_acquire));
}

}  // namespace engine
