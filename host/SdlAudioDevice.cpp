#include "host/SdlAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace KAV::Host {

using engine::AudioFormat;
using engine::Log;

namespace {

constexpr std::size_t kBlockFrames = 1024;
constexpr std::size_t kScratchFrames = 1024;

std::size_t SecondsToFrames(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds))
        return 0;
    return static_cast<std::size_t>(
        std::ceil(std::min(seconds, 10.0) * static_cast<double>(AudioFormat::kSampleRate)));
}

// NaN from a broken voice must not reach the card as a full-scale click.
float Clamped(float sample) {
    if (!(sample == sample))
        return 0.0f;
    return std::clamp(sample, -1.0f, 1.0f);
}

const char* FormatName(SDL_AudioFormat format) {
    return format == AUDIO_S16SYS ? "16-bit" : "float";
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(const Options& options, SDL_AudioFormat cardFormat,
                               int cardBufferFrames)
    : cardFormat_(cardFormat),
      cardBufferFrames_(std::max(cardBufferFrames, 1)),
      leadFrames_(SecondsToFrames(options.leadSeconds)),
      ring_(std::max(SecondsToFrames(options.ringSeconds),
                     SecondsToFrames(options.leadSeconds) + kBlockFrames)),
      block_(kBlockFrames * AudioFormat::kChannels, 0.0f),
      scratch_(kScratchFrames * AudioFormat::kChannels, 0.0f) {}

SdlAudioDevice::~SdlAudioDevice() {
    // Closing waits for the audio thread, so the callback is done with the
    // ring before it goes.
    if (id_ != 0)
        SDL_CloseAudioDevice(id_);
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Unattached(const Options& options,
                                                           SDL_AudioFormat cardFormat) {
    const SDL_AudioFormat format = cardFormat == AUDIO_S16SYS ? AUDIO_S16SYS : AUDIO_F32SYS;
    return std::unique_ptr<SdlAudioDevice>(
        new SdlAudioDevice(options, format, std::max(options.cardBufferFrames, 1)));
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(const Options& options) {
    auto audio = std::make_unique<SdlSubsystem>(SDL_INIT_AUDIO);
    if (!audio->Ok()) {
        Log::Info("audio: no sound system (" + audio->Fault() + "); the game runs silent");
        return nullptr;
    }
    const int bufferFrames = std::clamp(options.cardBufferFrames, 64, 8192);
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(options, AUDIO_F32SYS, bufferFrames));

    SDL_AudioSpec wanted{};
    wanted.freq = AudioFormat::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = AudioFormat::kChannels;
    wanted.samples = static_cast<Uint16>(bufferFrames);
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = device.get();
    SDL_AudioSpec obtained{};
    // The rate and the channels stay ours (SDL converts if the card differs),
    // so the mixer's clock is the card's clock; so does the buffer size, which
    // the ring's lead is reckoned against. The sample format may change, but
    // only to one the callback writes itself.
    SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FORMAT_CHANGE);
    if (id != 0 && obtained.format != AUDIO_F32SYS && obtained.format != AUDIO_S16SYS) {
        SDL_CloseAudioDevice(id);
        id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    }
    if (id == 0) {
        Log::Info(std::string("audio: no sound card can be opened (") + SDL_GetError() +
                  "); the game runs silent");
        return nullptr;
    }
    device->audio_ = std::move(audio);
    device->id_ = id;
    // The device starts paused, so the callback cannot run before this.
    device->SetCard(obtained.format, obtained.samples);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("audio: playing through \"") + (driver != nullptr ? driver : "?") +
              "\" at " + std::to_string(obtained.freq) + " Hz, " + FormatName(obtained.format) +
              " samples, " + std::to_string(obtained.samples) + "-frame card buffer");
    return device;
}

void SdlAudioDevice::SetCard(SDL_AudioFormat format, int bufferFrames) {
    cardFormat_ = format;
    cardBufferFrames_ = std::max(bufferFrames, 1);
}

void SdlAudioDevice::DropCard() {
    if (id_ != 0) {
        SDL_CloseAudioDevice(id_);
        id_ = 0;
    }
    silent_ = true;
}

void SdlAudioDevice::Pump(engine::AudioMixer& mixer, double realDelta) {
    if (!silent_ && playing_ && id_ != 0 && SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED) {
        Log::Warning("audio: the sound card went away; the game goes on silent");
        DropCard();
    }
    if (silent_) {
        // Without a card nothing drains the ring; the mix follows real time
        // instead, block by block, and is thrown away.
        if (realDelta > 0.0 && std::isfinite(realDelta))
            silentCarry_ += std::min(realDelta, 60.0) * AudioFormat::kSampleRate;
        while (silentCarry_ >= 1.0) {
            const std::size_t frames =
                std::min(static_cast<std::size_t>(silentCarry_), kBlockFrames);
            mixer.Mix(block_.data(), frames);
            silentCarry_ -= static_cast<double>(frames);
        }
        return;
    }
    // Between two pumps the card takes a frame's worth of sound, and may take
    // a whole card buffer just before the next pump: the ring holds that
    // much at least, so a slow frame does not leave the card without sound.
    const std::size_t frameNeed =
        SecondsToFrames(realDelta) + static_cast<std::size_t>(cardBufferFrames_);
    const std::size_t target = std::min(ring_.Capacity(), std::max(leadFrames_, frameNeed));
    std::size_t buffered = ring_.Buffered();
    while (buffered < target) {
        const std::size_t frames = std::min(target - buffered, kBlockFrames);
        mixer.Mix(block_.data(), frames);
        // Only this thread adds frames, so the room seen above is still there.
        ring_.Write(block_.data(), frames);
        buffered += frames;
    }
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
    const std::size_t total = static_cast<std::size_t>(bytes);
    const std::size_t sampleBytes = cardFormat_ == AUDIO_S16SYS ? sizeof(Sint16) : sizeof(float);
    const std::size_t frameBytes = sampleBytes * AudioFormat::kChannels;
    const std::size_t frames = total / frameBytes;
    std::size_t got = 0;
    if (cardFormat_ == AUDIO_F32SYS) {
        // The card's buffer takes floats as they are; the ring copies
        // straight into it and the clamp runs in place.
        float* out = reinterpret_cast<float*>(stream);
        got = ring_.Read(out, frames);
        for (std::size_t i = 0; i < got * AudioFormat::kChannels; ++i)
            out[i] = Clamped(out[i]);
    } else {
        while (got < frames) {
            const std::size_t want = std::min(frames - got, kScratchFrames);
            const std::size_t read = ring_.Read(scratch_.data(), want);
            for (std::size_t i = 0; i < read * AudioFormat::kChannels; ++i) {
                const auto value =
                    static_cast<Sint16>(std::lround(Clamped(scratch_[i]) * 32767.0f));
                std::memcpy(stream + (got * AudioFormat::kChannels + i) * sizeof(Sint16), &value,
                            sizeof(value));
            }
            got += read;
            if (read < want)
                break;
        }
    }
    if (got < frames)
        missed_.fetch_add(frames - got, std::memory_order_relaxed);
    // Silence for what the ring lacked and for any odd bytes at the end.
    const std::size_t filled = got * frameBytes;
    std::memset(stream + filled, 0, total - filled);
}

double SdlAudioDevice::LatencySeconds() const {
    return static_cast<double>(ring_.Buffered() + static_cast<std::size_t>(cardBufferFrames_)) /
           AudioFormat::kSampleRate;
}

}  // namespace KAV::Host
