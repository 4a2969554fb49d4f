// Feeds arbitrary files to the engine's WAV clip loader, as Resources reads
// the game's ".wav" clips, and plays what it accepts for two frames through
// a source on the headless output, looping, with its spectrum read: whatever
// a clip file holds, the game refuses it or plays it, and never crashes.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzInputFile.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace {

class World {
public:
    World() : audio_(engine_.AddModule<engine::AudioSystem>()) {
        source_ = engine_.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
    }

    void Run(const std::uint8_t* data, std::size_t size) {
        const std::string file = KAV::Fuzz::FuzzInputFile::Write("Clip.wav", data, size);
        std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::LoadWav(file);
        if (!clip)
            return;
        if (clip->Frames() == 0 || clip->Samples().size() != clip->Frames() * clip->Channels())
            __builtin_trap();
        source_->SetClip(clip);
        source_->SetLoop(true);
        source_->Play();
        engine_.Frame(kFrame);
        source_->SetPlaybackTime(clip->Length() * 0.5);
        engine_.Frame(kFrame);
        float spectrum[256];
        source_->GetSpectrumData(spectrum);
        audio_.GetOutputSpectrum(spectrum);
        source_->SetClip(nullptr);
        engine_.Frame(kFrame);
    }

private:
    static constexpr double kFrame = 1.0 / 60.0;
    engine::Engine engine_;
    engine::AudioSystem& audio_;
    engine::AudioSource* source_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World* world = new World();
    world->Run(data, size);
    return 0;
}
