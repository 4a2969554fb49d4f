#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace KAV::Host {

// Interleaved stereo frames passed from the game thread (which mixes) to the
// sound card's callback thread (which plays), without locks: one writer and
// one reader, each moving only its own counter. The counters never wrap in
// practice (64 bits of frames at 48 kHz), so "written - read" is always the
// number of frames waiting.
class AudioRing {
public:
    static constexpr std::size_t kChannels = 2;

    // Room for at least `frames` frames (rounded up to a power of two).
    explicit AudioRing(std::size_t frames);

    std::size_t Capacity() const { return capacity_; }

    // Writer side. Copies up to `frames` frames in; gives how many fitted.
    std::size_t Write(const float* interleaved, std::size_t frames);
    // Frames the writer can add now.
    std::size_t Free() const;

    // Reader side. Copies up to `frames` frames out; gives how many there were.
    std::size_t Read(float* interleaved, std::size_t frames);

    // Either side: frames waiting, and the totals so far.
    std::size_t Buffered() const;
    std::uint64_t Written() const { return written_.load(std::memory_order_acquire); }
    std::uint64_t ReadTotal() const { return read_.load(std::memory_order_acquire); }

private:
    std::size_t capacity_;
    std::size_t mask_;
    std::vector<float> samples_;
    // Each counter on its own cache line, so the two threads do not slow
    // each other down by sharing one.
    alignas(64) std::atomic<std::uint64_t> written_{0};
    alignas(64) std::atomic<std::uint64_t> read_{0};
};

}  // namespace KAV::Host
