#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace KAV {

// A development aid: runs the game at `timeSpeed` (0.1 to 100 times normal
// speed) and traces the spectrum of everything that is heard.
//
// While it is active it sets the global time scale every frame, so it
// overrides every other change of the scale, a pause included.
//
// The engine draws no debug lines, so the four traces are kept as polylines
// that a debug overlay can draw; nothing is drawn here.
class AudioDebugger : public engine::Component {
public:
    static constexpr float kMinTimeSpeed = 0.1f;
    static constexpr float kMaxTimeSpeed = 100.0f;
    static constexpr int kSpectrumBins = 256;

    // The four traces of the spectrum, bin index k from 1 to 255 against
    // the bin's magnitude m: frequency and level each on a linear or a
    // logarithmic (base 10) axis. Bin 0 is left out, having no logarithm.
    enum class Trace {
        Linear,        // (k, m)
        LogLevel,      // (k, log10 m)
        LogFrequency,  // (log10 k, m)
        LogLog,        // (log10 k, log10 m)
    };
    static constexpr std::size_t kTraceCount = 4;
    // Silence has no logarithm; levels below this read as it.
    static constexpr float kLevelFloor = 1.0e-7f;

    // Sets `timeSpeed`, kept within 0.1 to 100, and the global time scale.
    void SetTimeSpeed(float speed);

    void OnUpdate() override;

    // The whole output's spectrum as last sampled (channel 0, rectangular
    // window), and its traces.
    const std::array<float, kSpectrumBins>& Spectrum() const { return spectrum_; }
    const std::vector<glm::vec2>& Polyline(Trace trace) const {
        return polylines_[static_cast<std::size_t>(trace)];
    }

    // Designer setting: the game's speed.
    float timeSpeed = 1.0f;

private:
    // A speed within 0.1 to 100; not a number means normal speed.
    static float ClampTimeSpeed(float speed);
    void ApplyTimeSpeed();
    void SampleSpectrum();
    void TraceSpectrum();

    std::array<float, kSpectrumBins> spectrum_{};
    std::array<std::vector<glm::vec2>, kTraceCount> polylines_;
};

}  // namespace KAV
