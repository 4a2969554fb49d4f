/*
 * Keeps a source's authored fields, its voice and the audio system in step. Control calls change
 * the voice at the clock reading from Now(), then call Changed(), which marks the source so that
 * the system picks the new state up later. OnCreate must apply the fields before playback can
 * start, and starting also needs an attached system, an enabled source and a clip. The setters
 * write the accepted value back to the public field, so field and voice agree after each of them.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SpectrumAnalyzer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace engine {

namespace {
// Longer than any game session; keeps the frame count far from overflow.
constexpr double kMaxDelaySeconds = 1.0e7;

std::string NameOf(const AudioSource& source) {
    return "audio source on \"" + source.Object().Name() + "\"";
}
}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      loop(other.loop),
      volume(other.volume),
      panStereo(other.panStereo),
      playOnEnable(other.playOnEnable),
      clip_(other.clip_) {
    // The voice is set up from the other's applied values, not its fields, so OnCreate still
    // notices fields that were never applied. The system and slot are not copied; the copy
    // attaches for itself.
    voice_.SetClip(clip_.get());
    voice_.SetLoop(other.Loop());
    voice_.SetVolume(other.Volume());
    voice_.SetPan(other.Pan());
}

AudioSource::~AudioSource() {
    if (system_ != nullptr)
        system_->Detach(this);
}

void AudioSource::OnCreate() {
    // The authored settings (a data file's, or fields set before the object
    // became active) go through the setters; the comparisons keep a source
    // set up by code as it is.
    if (clip != clip_)
        SetClip(clip);
    if (loop != Loop())
        SetLoop(loop);
    // An authored volume of 1.5 differs from the voice's, goes through the setter and ends as 1 in
    // both places. NaN compares unequal to everything, so it reaches the setter's check too.
    if (volume != Volume())
        SetVolume(volume);
    if (panStereo != Pan())
        SetPan(panStereo);
    if (AudioSystem* system = GetEngine().Module<AudioSystem>())
        system->Attach(this);
}

void AudioSource::OnEnable() {
    // The suspension is lifted before Play, which then starts from the beginning instead of the
    // held position.
    voice_.SetSuspended(false, Now());
    Changed();
    if (playOnEnable)
        Play();
}

void AudioSource::OnDisable() {
    voice_.SetSuspended(true, Now());
    Changed();
}

void AudioSource::OnDestroy() {
    voice_.Stop();
    if (system_ != nullptr)
        system_->Detach(this);
}

void AudioSource::AttachTo(AudioSystem* system, std::optional<std::uint32_t> slot) {
    system_ = system;
    slot_ = slot;
}

void AudioSource::Changed() {
    // Without a system there is nobody to tell; the change stays in the voice.
    if (system_ != nullptr)
        system_->MarkChanged(*this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
    // The owning pointer is set before the voice gets its plain one, so the new clip is already
    // kept alive. A null clip is accepted here and refused later by CanPlay.
    clip_ = std::move(newClip);
    clip = clip_;
    voice_.SetClip(clip_.get());
    Changed();
}

void AudioSource::SetLoop(bool on) {
    loop = on;
    voice_.SetLoop(on);
    Changed();
}

void AudioSource::SetPan(float newPan) {
    // NaN has to be caught before the clamp, because its comparisons are all false and std::clamp
    // would pass it through. Infinities need no such check; they clamp to an end of the range.
    if (std::isnan(newPan)) {
        Log::Warning(NameOf(*this) + ": pan is not a number; it stays " + std::to_string(Pan()));
        panStereo = Pan();
        return;
    }
    voice_.SetPan(std::clamp(newPan, -1.0f, 1.0f));
    panStereo = Pan();
    Changed();
}

void AudioSource::SetVolume(float newVolume) {
    if (std::isnan(newVolume)) {
        Log::Warning(NameOf(*this) + ": volume is not a number; it stays " +
                     std::to_string(Volume()));
        volume = Volume();
        return;
    }
    voice_.SetVolume(std::clamp(newVolume, 0.0f, 1.0f));
    volume = Volume();
    Changed();
}

void AudioSource::Play() {
    StartAfter(0.0);
}

void AudioSource::PlayDelayed(double seconds) {
    if (std::isnan(seconds)) {
        Log::Warning(NameOf(*this) + ": play delay is not a number; it plays now");
        seconds = 0.0;
    }
    // A negative delay plays now, and an infinite one becomes the maximum, which keeps the
    // conversion to frames within range.
    StartAfter(std::clamp(seconds, 0.0, kMaxDelaySeconds));
}

bool AudioSource::CanPlay() const {
    if (!IsActiveAndEnabled()) {
        Log::Warning(NameOf(*this) + " is disabled; it does not play");
        return false;
    }
    if (!clip_) {
        Log::Warning(NameOf(*this) + " has no clip to play");
        return false;
    }
    // Checked before any start because Now() gives 0 without a system, which is no real clock
    // reading to start from.
    if (system_ == nullptr) {
        Log::Warning(NameOf(*this) + ": no audio system is running; it does not play");
        return false;
    }
    return true;
}

void AudioSource::StartAfter(double seconds) {
    if (!CanPlay())
        return;
    // Rounded to the nearest output frame: 0.5 s waits 24000 frames, while 0.00001 s is 0.48 of a
    // frame and starts at once.
    const auto delay = static_cast<std::uint64_t>(std::llround(seconds * AudioFormat::kSampleRate));
    voice_.Start(Now(), delay);
    Changed();
}

void AudioSource::Stop() {
    voice_.Stop();
    Changed();
}
void AudioSource::Pause() {
    voice_.Pause(Now());
    Changed();
}
void AudioSource::UnPause() {
    voice_.Resume(Now());
    Changed();
}

double AudioSource::PlaybackTime() const {
    return static_cast<double>(PlaybackFrame()) / AudioFormat::kSampleRate;
}

void AudioSource::SetPlaybackTime(double seconds) {
    if (!clip_) {
        Log::Warning(NameOf(*this) + " has no clip to move in");
        return;
    }
    if (std::isnan(seconds)) {
        Log::Warning(NameOf(*this) + ": playback time is not a number; the position stays");
        return;
    }
    const double length = clip_->Length();
    if (seconds < 0.0 || seconds >= length) {
        Log::Warning(NameOf(*this) + ": playback time " + std::to_string(seconds) +
                     " s is outside the clip (" + std::to_string(length) + " s); clamped");
        seconds = std::clamp(seconds, 0.0, length);
    }
    // Create refuses empty clips, so Frames() - 1 cannot wrap around. The limit is needed even for
    // times inside the clip: with 48000 frames, 0.99999 s rounds to 48000, one past the end, and
    // is brought back to 47999.
    const auto last = static_cast<double>(clip_->Frames() - 1);
    voice_.SetPosition(
        static_cast<std::size_t>(std::min(std::round(seconds * AudioFormat::kSampleRate), last)),
        Now());
    Changed();
}

void AudioSource::GetSpectrumData(float* out, int count, int channel, FftWindow window) {
    // The system is tested as well as IsPlaying(), which can answer without one because Now()
    // falls back to 0. The request is checked on this path too, before zeros are written.
    if (!IsPlaying() || system_ == nullptr) {
        SpectrumAnalyzer::CheckRequest(out, count, channel);
        SpectrumAnalyzer::Zero(out, count);
        return;
    }
    system_->VoiceSpectrum(voice_, channel, window, out, count);
}

std::uint64_t AudioSource::Now() const {
    return system_ != nullptr ? system_->Now() : 0;
}

// The fields are the raw authored values; OnCreate passes them through the setters, except
// playOnEnable, which OnEnable reads directly. The operations are the same methods code calls, so
// volume and pan set through them are clamped as usual.
KAV_REGISTER(AudioSource, "AudioSource",
             .Field("clip", &AudioSource::clip)
                 .Field("loop", &AudioSource::loop)
                 .Field("volume", &AudioSource::volume)
                 .Field("panStereo", &AudioSource::panStereo)
                 .Field("playOnEnable", &AudioSource::playOnEnable)
                 .Operation("Play", &AudioSource::Play)
                 .Operation("PlayDelayed", &AudioSource::PlayDelayed)
                 .Operation("Stop", &AudioSource::Stop)
                 .Operation("Pause", &AudioSource::Pause)
                 .Operation("UnPause", &AudioSource::UnPause)
                 .Operation("SetLoop", &AudioSource::SetLoop)
                 .Operation("SetVolume", &AudioSource::SetVolume)
                 .Operation("SetPan", &AudioSource::SetPan));

}  // namespace engine
