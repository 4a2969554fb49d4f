/*
 * Plays the engine's mix through an SDL sound card and measures how well the card is kept fed. The
 * game thread calls Pump(), which publishes the mixer through an atomic pointer and unpauses the
 * card; SDL's audio thread then enters through Callback() and FillCard(), which mixes, clamps and
 * hands its timings to Count(). The figures are atomics, so GetStats() can read them while the
 * callback runs. When the card is lost, DropCard() closes it first, and from then on Pump() drives
 * the mixer on the game thread, so the two threads do not mix at once.
 */
#include "host/SdlAudioDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace KAV::Host {

using engine::AudioFormat;
using engine::Log;

namespace {

// These cap a single Mix() call on the game thread and in the 16-bit path. block_ and scratch_ are
// sized from them once, in the constructor, so a larger request has to be split rather than grow a
// buffer.
constexpr std::size_t kBlockFrames = 1024;
constexpr std::size_t kScratchFrames = 1024;
// The card's buffer is kept within these: below, callbacks come too often
// for a busy machine; above, the latency is heard.
constexpr int kSmallestBuffer = 256;
constexpr int kLargestBuffer = 512;

// NaN is the one value unequal to itself, and std::clamp would pass it through because its
// comparisons are false; it becomes silence here. Infinities clamp to -1 or 1.
float Clamped(float sample) {
    if (!(sample == sample))
        return 0.0f;
    return std::clamp(sample, -1.0f, 1.0f);
}

const char* FormatName(SDL_AudioFormat format) {
    return format == AUDIO_S16SYS ? "16-bit" : "float";
}

// A steady clock does not step backwards when the system time is changed, which the unsigned
// subtractions in Count() rely on.
std::uint64_t NowNs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// Raises the maximum without a lock. A failed exchange reloads `seen`, so the loop ends as soon as
// the stored value is at least as large: with 5 stored and 7 offered, a 9 written in between
// stays.
void KeepLongest(std::atomic<std::uint64_t>& longest, std::uint64_t value) {
    std::uint64_t seen = longest.load(std::memory_order_relaxed);
    while (value > seen && !longest.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

double Seconds(std::uint64_t ns) {
    return static_cast<double>(ns) / 1e9;
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(SDL_AudioFormat cardFormat, int cardBufferFrames)
    : cardFormat_(cardFormat),
      cardBufferFrames_(std::max(cardBufferFrames, 1)),
      block_(kBlockFrames * AudioFormat::kChannels, 0.0f),
      scratch_(kScratchFrames * AudioFormat::kChannels, 0.0f) {}

SdlAudioDevice::~SdlAudioDevice() {
    // Closing waits for the audio thread, so the callback is done with the
    // mixer before either goes.
    if (id_ != 0)
        SDL_CloseAudioDevice(id_);
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Unattached(const Options& options,
                                                           SDL_AudioFormat cardFormat) {
    // FillCard() writes two layouts, so anything but 16-bit falls back to float.
    const SDL_AudioFormat format = cardFormat == AUDIO_S16SYS ? AUDIO_S16SYS : AUDIO_F32SYS;
    std::unique_ptr<SdlAudioDevice> device(
        new SdlAudioDevice(format, std::max(options.cardBufferFrames, 1)));
    device->clockNs_ = options.clockNs;
    return device;
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(const Options& options) {
    auto audio = std::make_unique<SdlSubsystem>(SDL_INIT_AUDIO);
    if (!audio->Ok()) {
        Log::Info("audio: no sound system (" + audio->Fault() + "); the game runs silent");
        return nullptr;
    }
    // A request of 2048 frames opens as 512, one of 64 as 256.
    const int bufferFrames = std::clamp(options.cardBufferFrames, kSmallestBuffer, kLargestBuffer);
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(AUDIO_F32SYS, bufferFrames));
    device->clockNs_ = options.clockNs;

    SDL_AudioSpec wanted{};
    wanted.freq = AudioFormat::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = AudioFormat::kChannels;
    wanted.samples = static_cast<Uint16>(bufferFrames);
    wanted.callback = &SdlAudioDevice::Callback;
    // The callback gets the raw address. It stays valid when the unique_ptr is moved out to the
    // caller, since the object itself does not move.
    wanted.userdata = device.get();
    SDL_AudioSpec obtained{};
    // The rate, the channels and the buffer size stay ours (SDL converts if
    // the card differs), so the mixer's clock is the card's clock. The
    // sample format may change, but only to one the callback writes itself.
    SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FORMAT_CHANGE);
    if (id != 0 && obtained.format != AUDIO_F32SYS && obtained.format != AUDIO_S16SYS) {
        SDL_CloseAudioDevice(id);
        // With no changes allowed, SDL converts behind the callback, which can go on writing
        // floats.
        id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    }
    if (id == 0) {
        Log::Info(std::string("audio: no sound card can be opened (") + SDL_GetError() +
                  "); the game runs silent");
        return nullptr;
    }
    // The device takes over the audio subsystem, which must outlive the open card: the destructor
    // closes the card in its body, before the members are destroyed. On the failure paths above,
    // the local goes out of scope and releases it.
    device->audio_ = std::move(audio);
    device->id_ = id;
    // The device starts paused, so the callback cannot run before this.
    device->SetCard(obtained.format, obtained.samples);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("audio: playing through \"") + (driver != nullptr ? driver : "?") +
              "\" at " + std::to_string(obtained.freq) + " Hz, " + FormatName(obtained.format) +
              " samples, " + std::to_string(obtained.samples) +
              "-frame card buffer, mixed in the card's callback");
    return device;
}

std::uint64_t SdlAudioDevice::Now() const {
    return clockNs_ != nullptr ? clockNs_() : NowNs();
}

// These fields are plain, not atomic, and FillCard() reads the format on the audio thread, so they
// may be set only while the card is still paused.
void SdlAudioDevice::SetCard(SDL_AudioFormat format, int bufferFrames) {
    cardFormat_ = format;
    cardBufferFrames_ = std::max(bufferFrames, 1);
}

// One buffer's playing time: 256 frames at 48 kHz are about 5.33 ms.
double SdlAudioDevice::ReportedLatency() const {
    return static_cast<double>(cardBufferFrames_) / AudioFormat::kSampleRate;
}

void SdlAudioDevice::DropCard() {
    // Closing waits for a running callback, so the mixer is free for the game thread once silent_
    // is set. Clearing id_ keeps the destructor from closing the card again.
    if (id_ != 0) {
        SDL_CloseAudioDevice(id_);
        id_ = 0;
    }
    silent_ = true;
}

void SdlAudioDevice::Pump(engine::AudioMixer& mixer, double realDelta) {
    // A card not yet started is paused, not stopped, so the check waits for playing_. After the
    // drop, control falls into the silent branch and this frame's time is mixed already.
    if (!silent_ && playing_ && id_ != 0 && SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED) {
        Log::Warning("audio: the sound card went away; the game goes on silent");
        DropCard();
    }
    if (silent_) {
        // No callback runs any more: the mix follows real time on this
        // thread instead, block by block, and is thrown away.
        if (realDelta > 0.0 && std::isfinite(realDelta))
            silentCarry_ += std::min(realDelta, 60.0) * AudioFormat::kSampleRate;
        // A delta of 0.1 s adds 4800 frames, mixed as four blocks of 1024 and one of 704. The
        // fraction below one frame stays in the carry, so rounding does not make the clock drift.
        while (silentCarry_ >= 1.0) {
            const std::size_t frames =
                std::min(static_cast<std::size_t>(silentCarry_), kBlockFrames);
            mixer.Mix(block_.data(), frames);
            silentCarry_ -= static_cast<double>(frames);
        }
        return;
    }
    // The audio system has just handed this frame's voice states over.
    handOverNs_.store(Now(), std::memory_order_relaxed);
    // The release pairs with the acquire in FillCard(), making what was written before it visible
    // to the callback. It comes before the unpause, so the first callback already finds a mixer.
    mixer_.store(&mixer, std::memory_order_release);
    if (!playing_ && id_ != 0) {
        SDL_PauseAudioDevice(id_, 0);
        playing_ = true;
    }
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int bytes) {
    static_cast<SdlAudioDevice*>(self)->FillCard(stream, bytes);
}

void SdlAudioDevice::FillCard(Uint8* stream, int bytes) {
    if (stream == nullptr || bytes <= 0)
        return;
    const std::uint64_t start = Now();
    const std::size_t total = static_cast<std::size_t>(bytes);
    const std::size_t sampleBytes = cardFormat_ == AUDIO_S16SYS ? sizeof(Sint16) : sizeof(float);
    const std::size_t frameBytes = sampleBytes * AudioFormat::kChannels;
    // Whole frames only: 2050 bytes of 16-bit stereo give 512 frames, and the 2 bytes left over
    // are zeroed below. Without a mixer `filled` stays 0 and the whole buffer is silence.
    const std::size_t frames = total / frameBytes;
    engine::AudioMixer* mixer = mixer_.load(std::memory_order_acquire);
    std::size_t taken = 0;
    std::size_t filled = 0;
    if (mixer != nullptr && frames > 0) {
        if (cardFormat_ == AUDIO_F32SYS) {
            // The card's buffer takes floats as they are: the mixer writes
            // straight into it and the clamp runs in place.
            auto* out = reinterpret_cast<float*>(stream);
            taken = mixer->Mix(out, frames);
            for (std::size_t i = 0; i < frames * AudioFormat::kChannels; ++i)
                out[i] = Clamped(out[i]);
        } else {
            taken = MixShorts(stream, frames);
        }
        filled = frames * frameBytes;
    }
    std::memset(stream + filled, 0, total - filled);
    Count(start, Now(), frames, taken);
}

// Needs a published mixer; FillCard() checks that before calling. A request of 2500 frames runs as
// 1024, 1024 and 452, and the result sums what each Mix() reported as taken.
std::size_t SdlAudioDevice::MixShorts(Uint8* stream, std::size_t frames) {
    engine::AudioMixer* mixer = mixer_.load(std::memory_order_acquire);
    std::size_t taken = 0;
    for (std::size_t done = 0; done < frames;) {
        const std::size_t count = std::min(frames - done, kScratchFrames);
        taken += mixer->Mix(scratch_.data(), count);
        for (std::size_t i = 0; i < count * AudioFormat::kChannels; ++i) {
            // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767, and
            // 0.5 rounds to 16384.
            const auto value = static_cast<Sint16>(std::lround(Clamped(scratch_[i]) * 32767.0f));
            std::memcpy(stream + (done * AudioFormat::kChannels + i) * sizeof(Sint16), &value,
                        sizeof(value));
        }
        done += count;
    }
    return taken;
}

void SdlAudioDevice::Count(std::uint64_t startNs, std::uint64_t endNs, std::size_t frames,
                           std::size_t taken) {
    // The time these frames take to play, used as the yardstick below: 256 frames last about 5.33
    // ms, so a gap above roughly 10.67 ms counts as late and a mix longer than 5.33 ms as over
    // budget.
    const auto period =
        static_cast<std::uint64_t>(1e9 * static_cast<double>(frames) / AudioFormat::kSampleRate);
    // The exchange stores this start and returns the one before. Zero means no callback has run
    // yet, so there is no gap to measure.
    const std::uint64_t previous = lastStartNs_.exchange(startNs, std::memory_order_relaxed);
    if (previous == 0) {
        firstNs_.store(startNs, std::memory_order_relaxed);
    } else {
        const std::uint64_t gap = startNs - previous;
        KeepLongest(longestGapNs_, gap);
        if (gap > 2 * period)
            late_.fetch_add(1, std::memory_order_relaxed);
    }
    KeepLongest(longestMixNs_, endNs - startNs);
    if (endNs - startNs > period)
        overBudget_.fetch_add(1, std::memory_order_relaxed);
    if (taken > 0) {
        const std::uint64_t handedOver = handOverNs_.load(std::memory_order_relaxed);
        // The game thread may stamp a new hand-over after this callback began; skipping that case
        // keeps the unsigned difference from wrapping to a huge value.
        if (handedOver != 0 && startNs > handedOver) {
            handOvers_.fetch_add(1, std::memory_order_relaxed);
            handOverTotalNs_.fetch_add(startNs - handedOver, std::memory_order_relaxed);
            KeepLongest(longestHandOverNs_, startNs - handedOver);
        }
    }
    callbacks_.fetch_add(1, std::memory_order_relaxed);
    frames_.fetch_add(frames, std::memory_order_relaxed);
}

// Each figure is loaded separately, so a callback running meanwhile can leave them slightly out of
// step with each other.
SdlAudioDevice::Stats SdlAudioDevice::GetStats() const {
    Stats stats;
    stats.callbacks = callbacks_.load(std::memory_order_relaxed);
    stats.framesPlayed = frames_.load(std::memory_order_relaxed);
    stats.late = late_.load(std::memory_order_relaxed);
    stats.overBudget = overBudget_.load(std::memory_order_relaxed);
    stats.longestMixSeconds = Seconds(longestMixNs_.load(std::memory_order_relaxed));
    stats.longestGapSeconds = Seconds(longestGapNs_.load(std::memory_order_relaxed));
    stats.handOvers = handOvers_.load(std::memory_order_relaxed);
    stats.meanHandOverSeconds = stats.handOvers > 0
                                    ? Seconds(handOverTotalNs_.load(std::memory_order_relaxed)) /
                                          static_cast<double>(stats.handOvers)
                                    : 0.0;
    stats.longestHandOverSeconds = Seconds(longestHandOverNs_.load(std::memory_order_relaxed));
    const std::uint64_t first = firstNs_.load(std::memory_order_relaxed);
    const std::uint64_t last = lastStartNs_.load(std::memory_order_relaxed);
    // Measured from first to latest callback start, so it is 0 until a second callback has come.
    stats.secondsRunning = last > first ? Seconds(last - first) : 0.0;
    return stats;
}

void SdlAudioDevice::LogStats() const {
    const Stats s = GetStats();
    // Used to scale the late count to ten minutes: 3 late callbacks in 30 minutes print as 1.00.
    // With no running time the rate prints as 0 instead of dividing by zero.
    const double minutes = s.secondsRunning / 60.0;
    Log::Info(fmt::format(
        "audio: {} callbacks in {:.1f} s ({}-frame buffer, {:.2f} ms), {} late ({:.2f} per 10 "
        "min), {} mixed slower than they played, longest mix {:.3f} ms, longest gap {:.2f} ms; "
        "voice changes reached the mixer after {:.2f} ms on average, {:.2f} ms at most",
        s.callbacks, s.secondsRunning, cardBufferFrames_, ReportedLatency() * 1000.0, s.late,
        minutes > 0.0 ? static_cast<double>(s.late) * 10.0 / minutes : 0.0, s.overBudget,
        s.longestMixSeconds * 1000.0, s.longestGapSeconds * 1000.0, s.meanHandOverSeconds * 1000.0,
        s.longestHandOverSeconds * 1000.0));
}

}  // namespace KAV::Host
