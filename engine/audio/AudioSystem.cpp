/*
 * Keeps the mixer in step with the game's audio sources once a frame. A source marks its mixer
 * slot as changed; the audio phase then builds a fresh voice state for each queued slot, submits
 * it, pumps the device and reads the output clock again. The slot number ties this together: it
 * indexes owners_ and changed_, and it is what changedList_ queues. States are built when they are
 * sent, not when they are marked, so several changes in one frame cost one submission.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Room for the clips of a whole game, so keeping them does not reallocate
// while it runs.
constexpr std::size_t kReservedClips = 256;
constexpr double kLongestCueDelay = 1.0;
}  // namespace

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device)
    : engine_(engine),
      device_(device ? std::move(device) : std::make_unique<HeadlessAudioDevice>()),
      owners_(AudioMixer::kMaxVoices, nullptr),
      changed_(AudioMixer::kMaxVoices, 0) {
    kept_.reserve(kReservedClips);
    sources_.reserve(AudioMixer::kMaxVoices);
    // changed_ lets a slot into the list only once, so this capacity is enough and marking does
    // not allocate.
    changedList_.reserve(AudioMixer::kMaxVoices);
    AudioClip::RegisterAssetType();
    engine_.AddService(FramePhase::Audio, this);
    AdoptExistingSources();
    now_ = mixer_.OutputFrame();
}

AudioSystem::~AudioSystem() {
    engine_.RemoveService(FramePhase::Audio, this);
    // The device first: closing it ends the callback, the last user of the
    // mixer and of the kept clips.
    device_.reset();
    // Sources can outlive the system, so each must drop its pointer to it. Detach would erase from
    // sources_ while this loop walks it.
    for (AudioSource* source : sources_)
        source->AttachTo(nullptr, std::nullopt);
    sources_.clear();
}

void AudioSystem::SetCueDelay(double seconds) {
    // std::clamp hands NaN straight back, and VoiceSpectrum later casts the delay to an integer,
    // which is undefined for NaN. Infinities are turned away here too, not clamped.
    if (!std::isfinite(seconds)) {
        Log::Warning("audio: a cue delay that is not a number is ignored");
        return;
    }
    cueDelay_ = std::clamp(seconds, 0.0, kLongestCueDelay);
}

void AudioSystem::GetOutputSpectrum(float* out, int count, int channel, FftWindow window) {
    analyzer_.Analyze(mixer_.History(), channel, window, out, count);
}

void AudioSystem::VoiceSpectrum(const AudioVoice& voice, int channel, FftWindow window, float* out,
                                int count) {
    if (!SpectrumAnalyzer::CheckRequest(out, count, channel)) {
        SpectrumAnalyzer::Zero(out, count);
        return;
    }
    // What the player hears now left the mixer the cue delay ago.
    const auto delay = static_cast<std::uint64_t>(cueDelay_ * AudioFormat::kSampleRate);
    // With a cue delay of 0.2 s at 48000 frames a second, delay is 9600. While now_ is still below
    // that, the unsigned subtraction would wrap to a huge frame number, so the read is made at
    // frame 0 instead.
    voice.RenderRecent(now_ > delay ? now_ - delay : 0, channel, recent_.data(), recent_.size());
    analyzer_.AnalyzeSamples(recent_.data(), window, out, count);
}

// The order matters: flushing before the pump lets this frame's changes into the sound mixed by
// it, and reading the clock last gives the next frame's starts and seeks an up-to-date anchor.
void AudioSystem::RunPhase(FramePhase phase, Engine& engine) {
    if (phase != FramePhase::Audio)
        return;
    Flush();
    device_->Pump(mixer_, engine.Clock().realDelta);
    now_ = mixer_.OutputFrame();
}

// Stops at the first state the mixer refuses. With slots 3, 7 and 9 queued and 7 refused, sent is
// 1: slot 3 leaves the list, while 7 and 9 stay queued with their flags set, so marking them again
// adds no second entry.
void AudioSystem::Flush() {
    std::size_t sent = 0;
    for (; sent < changedList_.size(); ++sent) {
        const std::uint32_t slot = changedList_[sent];
        AudioSource* owner = owners_[slot];
        VoiceState state;  // a slot without a source falls silent
        if (owner != nullptr) {
            // The state carries a plain clip pointer, so the clip has to be kept before the mixer
            // can see it.
            Keep(owner->ClipHeld());
            state = owner->Voice().MixState(now_);
        }
        if (!mixer_.Submit(slot, state)) {
            if (!warnedFull_)
                Log::Warning("audio: the mixer is behind; voice changes wait for the next frame");
            warnedFull_ = true;
            break;
        }
        changed_[slot] = 0;
    }
    // What did not fit goes first next time.
    changedList_.erase(changedList_.begin(),
                       changedList_.begin() + static_cast<std::ptrdiff_t>(sent));
}

// Holds one reference per clip however often it is submitted; the search is linear in the number
// of distinct clips.
void AudioSystem::Keep(const std::shared_ptr<AudioClip>& clip) {
    if (!clip || std::find(kept_.begin(), kept_.end(), clip) != kept_.end())
        return;
    kept_.push_back(clip);
}

void AudioSystem::MarkChanged(const AudioSource& source) {
    if (source.System() == this && source.Slot())
        MarkSlot(*source.Slot());
}

void AudioSystem::MarkSlot(std::uint32_t slot) {
    if (slot >= changed_.size() || changed_[slot] != 0)
        return;
    changed_[slot] = 1;
    changedList_.push_back(slot);
}

void AudioSystem::Attach(AudioSource* source) {
    if (source == nullptr || source->System() == this)
        return;
    if (source->System() != nullptr)
        source->System()->Detach(source);
    const std::optional<std::uint32_t> slot = mixer_.AddVoice();
    if (!slot)
        Log::Warning("audio: all " + std::to_string(AudioMixer::kMaxVoices) +
                     " voices are taken; the audio source on \"" + source->Object().Name() +
                     "\" stays silent");
    source->AttachTo(this, slot);
    sources_.push_back(source);
    if (slot) {
        // The owner is set before the next flush, which looks it up by slot. If the slot was
        // already queued by a Detach in the same frame, that one entry now sends the new source's
        // state.
        owners_[*slot] = source;
        MarkSlot(*slot);
    }
}

void AudioSystem::Detach(AudioSource* source) {
    if (source == nullptr || source->System() != this)
        return;
    if (const std::optional<std::uint32_t> slot = source->Slot()) {
        // Clearing the owner makes the next Flush send a default state for this slot and keeps it
        // from touching a source that may be gone by then.
        owners_[*slot] = nullptr;
        MarkSlot(*slot);  // the voice fades out
        mixer_.RemoveVoice(*slot);
    }
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
    source->AttachTo(nullptr, std::nullopt);
}

// Sources made before the system (an engine that got its sound late) would
// otherwise never be heard.
void AudioSystem::AdoptExistingSources() {
    for (const auto& object : engine_.Objects()) {
        if (object->IsDestroyed())
            continue;
        for (const auto& component : object->Components()) {
            auto* source = dynamic_cast<AudioSource*>(component.get());
            if (source != nullptr && source->Created() && !source->IsDestroyed())
                Attach(source);
        }
    }
}

}  // namespace engine
