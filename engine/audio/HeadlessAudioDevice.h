#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/OutputTap.h"

namespace engine {

// Output for headless runs and tests: each pump mixes exactly the frames that
// bring the output to round(elapsed real time * 48000), so the output clock
// never drifts from real time however the frame times fall. The sound is
// dropped, except for an optional ring of the latest frames that tests read.
class HeadlessAudioDevice : public AudioDevice {
public:
    static constexpr std::size_t kBlockFrames = 1024;

    void Pump(AudioMixer& mixer, double realDelta) override;

    // Real time pumped so far and frames mixed for it.
    double Elapsed() const { return elapsed_; }
    std::uint64_t FramesMixed() const { return framesMixed_; }

    // Keeps the last `frames` frames of output (0: none). Sizing the ring
    // allocates; keeping allocates nothing.
    void KeepOutput(std::size_t frames);
    // The kept frames, oldest first, interleaved stereo.
    std::vector<float> KeptOutput() const;
    // Hands every mixed block to `tap` as well (null: none).
    void SetTap(OutputTap* tap) { tap_ = tap; }

    // Output frame number of the first kept frame.
    std::uint64_t KeptOutputStart() const { return framesMixed_ - kept_; }

private:
    void Keep(const float* block, std::size_t frames);

    std::array<float, kBlockFrames * AudioFormat::kChannels> block_{};
    double elapsed_ = 0.0;
    std::uint64_t framesMixed_ = 0;
    std::vector<float> ring_;  // interleaved; capacity ringFrames_
    std::size_t ringFrames_ = 0;
    std::size_t ringNext_ = 0;  // frame slot written next
    std::size_t kept_ = 0;      // frames held, up to ringFrames_
    OutputTap* tap_ = nullptr;
};

}  // namespace engine
