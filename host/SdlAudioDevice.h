#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>

#include "engine/audio/AudioDevice.h"
#include "host/AudioRing.h"
#include "host/SdlSubsystem.h"

namespace KAV::Host {

// The sound card as the engine's audio output. The game thread mixes ahead
// in the frame's audio phase into a lock-free ring; SDL's audio thread only
// drains the ring into the card's buffer and never touches the mixer, so
// voices and sources stay single-threaded. The mixer's output clock counts
// what was mixed for the card, which keeps beat timing tied to what is
// heard: when the game stalls and the card runs dry, the card plays silence
// and the music picks up where it left off.
class SdlAudioDevice : public engine::AudioDevice {
public:
    struct Options {
        // How far ahead of the card the ring is kept: enough to ride out a
        // slow frame, little enough that a sound started now is heard soon.
        double leadSeconds = 0.06;
        // The card's own buffer, in frames (SDL may pick another size).
        int cardBufferFrames = 1024;
        // The most the ring ever holds; a very long frame mixes no further.
        double ringSeconds = 0.25;
    };

    // Opens the default sound card for float stereo at 48 kHz (or 16-bit
    // when that is all it takes). Null, with an info line, when there is no
    // sound card: the game then runs with silent output.
    static std::unique_ptr<SdlAudioDevice> Open(const Options& options);
    static std::unique_ptr<SdlAudioDevice> Open() { return Open(Options{}); }
    // A device with no card behind it: only FillCard() drains it, which is
    // how tests play the card's part. `cardFormat` is AUDIO_F32SYS or
    // AUDIO_S16SYS.
    static std::unique_ptr<SdlAudioDevice> Unattached(const Options& options,
                                                      SDL_AudioFormat cardFormat);

    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Game thread: tops the ring up so it stays ahead of the card by the
    // lead, or by the last frame's length when frames run long.
    void Pump(engine::AudioMixer& mixer, double realDelta) override;

    // Lets go of the sound card (closing it) and goes on mixing at real time
    // into nothing, so the output clock, and the beat with it, keeps moving.
    // Pump() does this by itself when the card goes away mid-run (unplugged
    // headphones, a sound server restart).
    void DropCard();
    bool Silent() const { return silent_; }

    // Audio thread: fills `bytes` of the card's buffer from the ring, with
    // silence for whatever the ring lacks. Samples are clamped to -1..1.
    void FillCard(Uint8* stream, int bytes);

    SDL_AudioFormat CardFormat() const { return cardFormat_; }
    int CardBufferFrames() const { return cardBufferFrames_; }
    bool HasCard() const { return id_ != 0; }
    std::size_t LeadFrames() const { return leadFrames_; }
    std::size_t RingCapacity() const { return ring_.Capacity(); }
    // Frames mixed into the ring, taken by the card, and played as silence
    // because the ring was empty.
    std::uint64_t FramesMixed() const { return ring_.Written(); }
    std::uint64_t FramesPlayed() const { return ring_.ReadTotal(); }
    std::uint64_t FramesMissed() const { return missed_.load(std::memory_order_relaxed); }
    std::size_t FramesAhead() const { return ring_.Buffered(); }
    // How long a sound mixed now waits before the card plays it.
    double LatencySeconds() const;

private:
    SdlAudioDevice(const Options& options, SDL_AudioFormat cardFormat, int cardBufferFrames);
    static void Callback(void* self, Uint8* stream, int bytes);
    void SetCard(SDL_AudioFormat format, int bufferFrames);

    std::unique_ptr<SdlSubsystem> audio_;
    SDL_AudioDeviceID id_ = 0;
    bool playing_ = false;
    bool silent_ = false;
    double silentCarry_ = 0.0;  // real time not yet mixed while silent, in frames
    SDL_AudioFormat cardFormat_;
    int cardBufferFrames_;
    std::size_t leadFrames_;
    AudioRing ring_;
    std::vector<float> block_;    // game thread: one mixed block
    std::vector<float> scratch_;  // audio thread: floats on their way to 16 bits
    std::atomic<std::uint64_t> missed_{0};
};

}  // namespace KAV::Host
