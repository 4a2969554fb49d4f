#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/OutputTap.h"
#include "engine/audio/WavWriter.h"

namespace engine {
class Engine;
}

namespace KAV::Host {

// `kav-game --export-take ID --out FILE.wav`: replays a kept take on the
// music stage on simulated time, through the same mixer the player hears,
// as fast as the machine goes, and writes what the headless device mixes
// from the replay's start to its end (and the fades after it) as a 48 kHz
// 16-bit stereo WAV. Progress goes to standard output ("export: 40%"), so a
// window can show it.
class TakeExport : public engine::OutputTap {
public:
    TakeExport(std::int64_t id, std::string file) : id_(id), file_(std::move(file)) {}

    // Once the stage has started: taps the headless device. False when the
    // run has none.
    bool Begin(engine::Engine& engine);
    // After every frame; true once the export has ended, well or not.
    bool AfterFrame(engine::Engine& engine);
    bool Succeeded() const { return succeeded_; }

    void Take(const float* interleavedStereo, std::size_t frames) override;

private:
    enum class Stage { WaitingForStage, WaitingForReplay, Capturing, Tail, Done };
    void Fail(const std::string& why);
    void Progress(double fraction);

    std::int64_t id_;
    std::string file_;
    engine::WavWriter wav_;
    Stage stage_ = Stage::WaitingForStage;
    double waited_ = 0.0;
    double length_ = 0.0;
    double captured_ = 0.0;
    int shownPercent_ = -1;
    bool succeeded_ = false;
};

}  // namespace KAV::Host
