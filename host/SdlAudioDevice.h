#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>

#include "engine/audio/AudioDevice.h"
#include "host/SdlSubsystem.h"

namespace engine {
class AudioMixer;
}

namespace KAV::Host {

// The sound card as the engine's audio output. SDL's audio thread calls the
// mixer straight from the card's callback, block by block as the card asks,
// the way real-time audio engines do: the game thread only sends voice
// states through the mixer's lock-free queue, and the callback never locks,
// allocates or waits. The output clock is the callback's own sample count,
// so the beat clock follows what the card plays, and a stall of the game
// thread is not heard at all: the voices go on sounding.
class SdlAudioDevice : public engine::AudioDevice {
public:
    struct Options {
        // The card's buffer, in frames: the callback mixes this much at a
        // time, so it is most of the output latency.
        int cardBufferFrames = 256;
        // Where the callback's figures read the time (nanoseconds of a
        // steady clock); none: the system's. Tests play a card that comes
        // late without depending on how busy the machine is.
        std::uint64_t (*clockNs)() = nullptr;
    };

    // What the callback has seen so far (any thread may read it).
    struct Stats {
        std::uint64_t callbacks = 0;
        std::uint64_t framesPlayed = 0;
        // Callbacks that came more than two buffers after the one before:
        // the card ran dry in between.
        std::uint64_t late = 0;
        // Callbacks whose mixing took longer than the sound they made: the
        // card would run dry if that went on.
        std::uint64_t overBudget = 0;
        double longestMixSeconds = 0.0;
        double longestGapSeconds = 0.0;
        // From the game thread's hand-over of new voice states to the
        // callback that took them.
        std::uint64_t handOvers = 0;
        double meanHandOverSeconds = 0.0;
        double longestHandOverSeconds = 0.0;
        double secondsRunning = 0.0;
    };

    // Opens the default sound card for float stereo at 48 kHz (or 16-bit
    // when that is all it takes). Null, with an info line, when there is no
    // sound card: the game then runs with silent output.
    static std::unique_ptr<SdlAudioDevice> Open(const Options& options);
    static std::unique_ptr<SdlAudioDevice> Open() { return Open(Options{}); }
    // A device with no card behind it: only FillCard() plays it, which is
    // how tests play the card's part. `cardFormat` is AUDIO_F32SYS or
    // AUDIO_S16SYS.
    static std::unique_ptr<SdlAudioDevice> Unattached(const Options& options,
                                                      SDL_AudioFormat cardFormat);

    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Game thread: the first pump hands the mixer to the callback and starts
    // the card; later ones notice a card that went away.
    void Pump(engine::AudioMixer& mixer, double realDelta) override;
    // The card's buffer.
    double ReportedLatency() const override;

    // Lets go of the sound card (closing it) and goes on mixing at real time
    // into nothing on the game thread, so the output clock, and the beat with
    // it, keeps moving. Pump() does this by itself when the card goes away
    // mid-run (unplugged headphones, a sound server restart).
    void DropCard();
    bool Silent() const { return silent_; }

    // Audio thread: mixes `bytes` of the card's buffer. Samples are clamped
    // to -1..1; odd bytes at the end are silence.
    void FillCard(Uint8* stream, int bytes);

    SDL_AudioFormat CardFormat() const { return cardFormat_; }
    int CardBufferFrames() const { return cardBufferFrames_; }
    bool HasCard() const { return id_ != 0; }
    Stats GetStats() const;
    // One info line with the figures above.
    void LogStats() const;

private:
    SdlAudioDevice(SDL_AudioFormat cardFormat, int cardBufferFrames);
    static void Callback(void* self, Uint8* stream, int bytes);
    void SetCard(SDL_AudioFormat format, int bufferFrames);
    std::size_t MixShorts(Uint8* stream, std::size_t frames);
    void Count(std::uint64_t startNs, std::uint64_t endNs, std::size_t frames, std::size_t taken);
    std::uint64_t Now() const;

    std::unique_ptr<SdlSubsystem> audio_;
    SDL_AudioDeviceID id_ = 0;
    bool playing_ = false;
    bool silent_ = false;
    double silentCarry_ = 0.0;  // real time not yet mixed while silent, in frames
    SDL_AudioFormat cardFormat_;
    int cardBufferFrames_;
    std::uint64_t (*clockNs_)() = nullptr;
    std::atomic<engine::AudioMixer*> mixer_{nullptr};
    std::vector<float> block_;    // game thread, while silent
    std::vector<float> scratch_;  // audio thread: floats on their way to 16 bits
    // Figures, written by the callback (and the pump's hand-over time).
    std::atomic<std::uint64_t> handOverNs_{0};
    std::atomic<std::uint64_t> firstNs_{0};
    std::atomic<std::uint64_t> lastStartNs_{0};
    std::atomic<std::uint64_t> callbacks_{0};
    std::atomic<std::uint64_t> frames_{0};
    std::atomic<std::uint64_t> late_{0};
    std::atomic<std::uint64_t> overBudget_{0};
    std::atomic<std::uint64_t> longestMixNs_{0};
    std::atomic<std::uint64_t> longestGapNs_{0};
    std::atomic<std::uint64_t> handOvers_{0};
    std::atomic<std::uint64_t> handOverTotalNs_{0};
    std::atomic<std::uint64_t> longestHandOverNs_{0};
};

}  // namespace KAV::Host
