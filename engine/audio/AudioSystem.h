#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/FftWindow.h"
#include "engine/audio/SpectrumAnalyzer.h"
#include "engine/core/FrameService.h"

namespace engine {

class AudioSource;
class Engine;

// The engine's sound: one per engine. It owns the mixer, the output device
// and the spectrum analyzer, knows every audio source, and in the frame's
// audio phase pumps the device with the frame's real time.
//
// Creating it plugs it into the engine's audio phase, makes it the current
// one, takes in the sources that already exist and registers the ".wav" clip
// loader with Resources; destroying it undoes the first two and leaves the
// sources silent. It must go before its engine does.
class AudioSystem : public FrameService {
public:
    // Without a device the output is headless (HeadlessAudioDevice).
    explicit AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device = nullptr);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The running system, or null.
    static AudioSystem* Current();
    // The audio-output clock: seconds of sound mixed so far by the running
    // system (0 without one). It moves only as output is mixed, so it keeps
    // going while game time is frozen; the beat clock reads it.
    static double OutputTime();

    Engine& GetEngine() const { return engine_; }
    AudioMixer& Mixer() { return mixer_; }
    const AudioMixer& Mixer() const { return mixer_; }
    AudioDevice& Device() { return *device_; }
    const AudioDevice& Device() const { return *device_; }
    SpectrumAnalyzer& Analyzer() { return analyzer_; }

    // Spectrum of the whole output; see SpectrumAnalyzer for bins and scale.
    void GetOutputSpectrum(float* out, int count = 256, int channel = 0,
                           FftWindow window = FftWindow::Rectangular);

    void RunPhase(FramePhase phase, Engine& engine) override;

    // The sources' side: a source attaches when it is created and detaches
    // when it is destroyed.
    void Attach(AudioSource* source);
    void Detach(AudioSource* source);
    const std::vector<AudioSource*>& Sources() const { return sources_; }

private:
    void AdoptExistingSources();

    static AudioSystem* current_;

    Engine& engine_;
    AudioMixer mixer_;
    std::unique_ptr<AudioDevice> device_;
    SpectrumAnalyzer analyzer_;
    std::vector<AudioSource*> sources_;
};

}  // namespace engine
