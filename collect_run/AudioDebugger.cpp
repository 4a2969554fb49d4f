/*
 * Each update sets the global time scale again, copies the mixer's output spectrum into spectrum_,
 * then rebuilds the four polylines from it. Tracing has to follow sampling, or the lines would lag
 * one update behind the spectrum. A speed set by data or by code passes the same clamp before it
 * reaches the engine's clock.
 */
#include "collect_run/AudioDebugger.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/FftWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"

namespace KAV {

void AudioDebugger::SetTimeSpeed(float speed) {
    timeSpeed = speed;
    ApplyTimeSpeed();
}

void AudioDebugger::OnUpdate() {
    ApplyTimeSpeed();
    SampleSpectrum();
    TraceSpectrum();
}

float AudioDebugger::ClampTimeSpeed(float speed) {
    // NaN fails both of std::clamp's comparisons and would come back unchanged; ordinary values
    // are limited, so 250 gives 100 and 0 gives 0.1.
    if (std::isnan(speed))
        return 1.0f;
    return std::clamp(speed, kMinTimeSpeed, kMaxTimeSpeed);
}

void AudioDebugger::ApplyTimeSpeed() {
    // Written back because the field can be set directly, without SetTimeSpeed.
    timeSpeed = ClampTimeSpeed(timeSpeed);
    engine::Time::SetScale(timeSpeed);
}

// What the mixer put out up to the end of the last frame: this frame's
// sound is mixed after the updates.
void AudioDebugger::SampleSpectrum() {
    engine::AudioSystem* audio = GetEngine().Module<engine::AudioSystem>();
    if (!audio) {
        spectrum_.fill(0.0f);
        return;
    }
    audio->GetOutputSpectrum(spectrum_.data(), kSpectrumBins, 0, engine::FftWindow::Rectangular);
}

void AudioDebugger::TraceSpectrum() {
    // Bin k goes to index k - 1, so 256 bins give 255 points.
    for (auto& line : polylines_)
        line.resize(kSpectrumBins - 1);
    for (int k = 1; k < kSpectrumBins; ++k) {
        const float bin = static_cast<float>(k);
        const float level = spectrum_[static_cast<std::size_t>(k)];
        const float logBin = std::log10(bin);
        // A level of 0 gives -7 here instead of minus infinity.
        const float logLevel = std::log10(std::max(level, kLevelFloor));
        const auto at = static_cast<std::size_t>(k - 1);
        polylines_[static_cast<std::size_t>(Trace::Linear)][at] = {bin, level};
        polylines_[static_cast<std::size_t>(Trace::LogLevel)][at] = {bin, logLevel};
        polylines_[static_cast<std::size_t>(Trace::LogFrequency)][at] = {logBin, level};
        polylines_[static_cast<std::size_t>(Trace::LogLog)][at] = {logBin, logLevel};
    }
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(AudioDebugger, "AudioDebugger",
    .Field("timeSpeed", &AudioDebugger::timeSpeed)
    .Operation("SetTimeSpeed", &AudioDebugger::SetTimeSpeed));
// clang-format on

}  // namespace KAV
