/*
 * Moves stereo float frames from one writing thread to one reading thread through a circular
 * buffer. Each side copies its samples first and only then stores its own counter with release;
 * the other side loads that counter with acquire, so it sees finished samples or freed room. The
 * counters keep growing, and only their masked value is an index.
 */
#include "host/AudioRing.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace KAV::Host {

// bit_ceil makes the capacity a power of two so that mask_ can replace a modulo: 1000 frames give
// 1024 and mask 1023, and 0 gives 1.
AudioRing::AudioRing(std::size_t frames)
    : capacity_(std::bit_ceil(std::max<std::size_t>(frames, 1))),
      mask_(capacity_ - 1),
      samples_(capacity_ * kChannels, 0.0f) {}

std::size_t AudioRing::Free() const {
    return capacity_ - Buffered();
}

std::size_t AudioRing::Buffered() const {
    const std::uint64_t written = written_.load(std::memory_order_acquire);
    const std::uint64_t read = read_.load(std::memory_order_acquire);
    return static_cast<std::size_t>(written - read);
}

std::size_t AudioRing::Write(const float* interleaved, std::size_t frames) {
    // Relaxed is enough here, since only the writer stores this counter.
    const std::uint64_t written = written_.load(std::memory_order_relaxed);
    const std::uint64_t read = read_.load(std::memory_order_acquire);
    const std::size_t room = capacity_ - static_cast<std::size_t>(written - read);
    const std::size_t count = std::min(frames, room);
    if (count == 0)
        return 0;
    const std::size_t start = static_cast<std::size_t>(written) & mask_;
    // The copy splits at the ring's end: with capacity 8, start 6 and count 5, two frames go to
    // slots 6 and 7 and three to slots 0 to 2.
    const std::size_t first = std::min(count, capacity_ - start);
    std::memcpy(samples_.data() + start * kChannels, interleaved,
                first * kChannels * sizeof(float));
    std::memcpy(samples_.data(), interleaved + first * kChannels,
                (count - first) * kChannels * sizeof(float));
    written_.store(written + count, std::memory_order_release);
    return count;
}

std::size_t AudioRing::Read(float* interleaved, std::size_t frames) {
    const std::uint64_t read = read_.load(std::memory_order_relaxed);
    const std::uint64_t written = written_.load(std::memory_order_acquire);
    const std::size_t waiting = static_cast<std::size_t>(written - read);
    const std::size_t count = std::min(frames, waiting);
    if (count == 0)
        return 0;
    const std::size_t start = static_cast<std::size_t>(read) & mask_;
    const std::size_t first = std::min(count, capacity_ - start);
    std::memcpy(interleaved, samples_.data() + start * kChannels,
                first * kChannels * sizeof(float));
    std::memcpy(interleaved + first * kChannels, samples_.data(),
                (count - first) * kChannels * sizeof(float));
    read_.store(read + count, std::memory_order_release);
    return count;
}

}  // namespace KAV::Host
