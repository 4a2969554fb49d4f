#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/audio/AudioVoice.h"
#include "engine/audio/FftWindow.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioSystem;

// Plays a clip on its object: once or looping, at a volume, started now or
// after a delay on the audio-output clock, paused and resumed, read back as
// a spectrum.
//
// Every start made during a frame lands on the same output frame, the
// audio clock's reading in that frame, so sources started in the same frame
// are sample-aligned. The mixer hears of what changed at the end of the
// frame and gets there without a click (see MixVoice).
//
// While the source is disabled (or its object inactive) it is silent and
// holds its position; enabling it again resumes from there, unless "play on
// enable" is set, which starts the clip anew each time it is enabled.
// Destroying the source releases its voice.
class AudioSource : public Component {
public:
    // Authored settings. The clip, loop and volume are applied through the
    // setters below when the source is created, so an authored volume is kept
    // within 0..1 like any other; the setters keep these fields up to date.
    // After creation change them through the setters: assigning the fields
    // then has no effect. `playOnEnable` is read each time it is enabled.
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;
    float panStereo = 0.0f;     // -1 left .. 1 right
    bool playOnEnable = false;  // start the clip anew each time the source is enabled

    AudioSource() = default;
    // A copy (a template being instantiated) takes the settings, not what was
    // playing.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Setting another clip stops the source.
    void SetClip(std::shared_ptr<AudioClip> newClip);
    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    void SetLoop(bool on);
    bool Loop() const { return voice_.Loop(); }
    // Kept within 0..1.
    void SetVolume(float newVolume);
    float Volume() const { return voice_.Volume(); }
    // Kept within -1..1: -1 only the left side, 1 only the right one.
    void SetPan(float newPan);
    float Pan() const { return voice_.Pan(); }
    void SetPlayOnEnable(bool play) { playOnEnable = play; }
    bool PlayOnEnable() const { return playOnEnable; }

    // Plays the clip from its start. Refused, with a warning, while the
    // source is disabled, without a clip or without an audio system.
    void Play();
    // Plays from the start once `seconds` of output have been mixed; the
    // delay runs on the audio-output clock, so it runs while game time is
    // frozen. Counts as playing from the call on.
    void PlayDelayed(double seconds);
    // Stops and rewinds to the start.
    void Stop();
    // Holds the position (and what is left of a start delay) until UnPause.
    void Pause();
    void UnPause();
    // Playing or waiting out a start delay, and neither paused nor disabled.
    bool IsPlaying() const { return voice_.Sounding(Now()); }
    bool IsPaused() const { return voice_.GetState(Now()) == AudioVoice::State::Paused; }

    // Position in the clip, in seconds or in sample frames. Setting it moves
    // playback there; a time outside the clip is clamped into it with a
    // warning.
    double PlaybackTime() const;
    void SetPlaybackTime(double seconds);
    std::size_t PlaybackFrame() const { return voice_.Position(Now()); }

    // Magnitude spectrum of the last 512 samples this source put out on
    // `channel` (after its volume); see SpectrumAnalyzer for bins and scale.
    // A source that is not playing gives zeros.
    void GetSpectrumData(float* out, int count = 256, int channel = 0,
                         FftWindow window = FftWindow::BlackmanHarris);

    // The audio system's side.
    const AudioVoice& Voice() const { return voice_; }
    void AttachTo(AudioSystem* system, std::optional<std::uint32_t> slot);
    AudioSystem* System() const { return system_; }
    std::optional<std::uint32_t> Slot() const { return slot_; }
    const std::shared_ptr<AudioClip>& ClipHeld() const { return clip_; }

private:
    std::uint64_t Now() const;
    bool CanPlay() const;
    void StartAfter(double seconds);
    // Tells the audio system the voice has changed, for the frame's end.
    void Changed();

    // The clip the voice plays from (it holds a plain pointer, so this one
    // keeps the clip alive whatever is assigned to `clip`).
    std::shared_ptr<AudioClip> clip_;
    AudioSystem* system_ = nullptr;
    std::optional<std::uint32_t> slot_;
    AudioVoice voice_;
};

}  // namespace engine
