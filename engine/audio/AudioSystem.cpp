#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

AudioSystem* AudioSystem::current_ = nullptr;

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device)
    : engine_(engine),
      device_(device ? std::move(device) : std::make_unique<HeadlessAudioDevice>()) {
    if (current_ != nullptr)
        Log::Warning("a second audio system was created; it replaces the first as current");
    current_ = this;
    AudioClip::RegisterAssetType();
    engine_.AddService(FramePhase::Audio, this);
    AdoptExistingSources();
}

AudioSystem::~AudioSystem() {
    engine_.RemoveService(FramePhase::Audio, this);
    for (AudioSource* source : sources_) {
        mixer_.RemoveVoice(&source->Voice());
        source->AttachTo(nullptr);
    }
    sources_.clear();
    if (current_ == this)
        current_ = nullptr;
}

AudioSystem* AudioSystem::Current() {
    return current_;
}

double AudioSystem::OutputTime() {
    return current_ != nullptr ? current_->mixer_.OutputTime() : 0.0;
}

void AudioSystem::GetOutputSpectrum(float* out, int count, int channel, FftWindow window) {
    analyzer_.Analyze(mixer_.History(), channel, window, out, count);
}

void AudioSystem::RunPhase(FramePhase phase, Engine& engine) {
    if (phase != FramePhase::Audio)
        return;
    device_->Pump(mixer_, engine.Clock().realDelta);
}

void AudioSystem::Attach(AudioSource* source) {
    if (source == nullptr || source->System() == this)
        return;
    if (source->System() != nullptr)
        source->System()->Detach(source);
    source->AttachTo(this);
    sources_.push_back(source);
    mixer_.AddVoice(&source->Voice());
}

void AudioSystem::Detach(AudioSource* source) {
    if (source == nullptr || source->System() != this)
        return;
    mixer_.RemoveVoice(&source->Voice());
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
    source->AttachTo(nullptr);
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
