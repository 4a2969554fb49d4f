#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/FftWindow.h"
#include "engine/audio/SpectrumAnalyzer.h"
#include "engine/core/FrameService.h"

namespace engine {

class AudioClip;
class AudioSource;
class AudioVoice;
class Engine;

// The engine's sound: one per engine. It owns the mixer, the output device
// and the spectrum analyzer, knows every audio source and gives each a voice
// of the mixer. In the frame's audio phase it sends the mixer the new state
// of every voice that changed during the frame, pumps the device with the
// frame's real time and reads the output clock for the next frame.
//
// A module of its engine (engine.AddModule<AudioSystem>(device); without a
// device the output is headless, HeadlessAudioDevice). Making it plugs it
// into the engine's audio phase, takes in the sources that already exist and
// registers the ".wav" clip loader with Resources; tearing it down leaves
// the sources silent.
class AudioSystem : public FrameService {
public:
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The audio-output clock: seconds of sound mixed so far, as read at the
    // end of the last frame: the sound card's sample counter when its callback
    // mixes. It moves only as output is mixed, so it keeps going while game
    // time is frozen; the beat clock reads it (see WaitOutputSeconds).
    double OutputTime() const { return static_cast<double>(now_) / AudioFormat::kSampleRate; }
    // The same in output frames; a voice started during this frame starts
    // on this frame of the output.
    std::uint64_t Now() const { return now_; }

    // How long sound takes from the mixer to the player's ears beyond what
    // the clock shows (a Bluetooth headset adds a lot). Visual cues of the
    // music (dances on the beat, a turning record) wait this long so that
    // they meet the sound. Zero until the host sets it; kept within 0..1 s.
    void SetCueDelay(double seconds);
    double CueDelay() const { return cueDelay_; }

    Engine& GetEngine() const { return engine_; }
    AudioMixer& Mixer() { return mixer_; }
    const AudioMixer& Mixer() const { return mixer_; }
    AudioDevice& Device() { return *device_; }
    const AudioDevice& Device() const { return *device_; }
    SpectrumAnalyzer& Analyzer() { return analyzer_; }

    // Spectrum of the whole output; see SpectrumAnalyzer for bins and scale.
    void GetOutputSpectrum(float* out, int count = 256, int channel = 0,
                           FftWindow window = FftWindow::Rectangular);
    // Spectrum of the 512 samples of one voice the player hears now: those
    // mixed up to the cue delay ago.
    void VoiceSpectrum(const AudioVoice& voice, int channel, FftWindow window, float* out,
                       int count);

    void RunPhase(FramePhase phase, Engine& engine) override;

    // The sources' side: a source attaches when it is created and detaches
    // when it is destroyed.
    void Attach(AudioSource* source);
    void Detach(AudioSource* source);
    // The source's voice changed; the mixer hears of it at the frame's end.
    void MarkChanged(const AudioSource& source);
    const std::vector<AudioSource*>& Sources() const { return sources_; }

    // Sends the changed voices to the mixer now. The audio phase does this
    // itself; tools that drive the mixer by hand call it first.
    void Flush();

private:
    friend class Engine;
    explicit AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device = nullptr);

    void AdoptExistingSources();
    void MarkSlot(std::uint32_t slot);
    void Keep(const std::shared_ptr<AudioClip>& clip);

    Engine& engine_;
    // Clips the mixer has been given. The audio thread holds plain pointers
    // to them (a voice fading out still plays its old clip), so none goes
    // before the device is closed; they are resources, kept anyway.
    std::vector<std::shared_ptr<AudioClip>> kept_;
    AudioMixer mixer_;
    std::unique_ptr<AudioDevice> device_;
    SpectrumAnalyzer analyzer_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioSource*> owners_;   // by mixer slot
    std::vector<std::uint8_t> changed_;  // by mixer slot
    std::vector<std::uint32_t> changedList_;
    std::array<float, AudioFormat::kSpectrumWindow> recent_{};
    std::uint64_t now_ = 0;
    double cueDelay_ = 0.0;
    bool warnedFull_ = false;
};

}  // namespace engine
