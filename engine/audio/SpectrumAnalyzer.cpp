/*
 * Turns 512 time samples into scaled magnitudes. The constructor makes the FFT plan and one weight
 * table per window; Analyze and AnalyzeSamples check the request, fill time_ and hand over to
 * Transform, which weights, transforms and scales. A refused request or a missing plan gives zeros
 * instead. The scratch arrays time_ and frequency_ belong to the object and are overwritten by
 * each transform, so two reads on one analyzer must not run at once.
 */
#include "engine/audio/SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "engine/audio/SampleHistory.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Periodic windows (the period is the transform size), the usual choice for
// spectrum analysis.
double Weight(FftWindow window, std::size_t n, std::size_t size) {
    const double x = 2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(size);
    switch (window) {
        case FftWindow::Rectangular:
            return 1.0;
        // Rises from 0 at n = 0 to 1 at the middle (n = 256 of 512) and falls again; the closing 0
        // would be at n = 512, which belongs to the next period.
        case FftWindow::Triangle: {
            const double half = static_cast<double>(size) / 2.0;
            return 1.0 - std::abs((static_cast<double>(n) - half) / half);
        }
        case FftWindow::Hamming:
            return 0.54 - 0.46 * std::cos(x);
        case FftWindow::Hanning:
            return 0.5 - 0.5 * std::cos(x);
        case FftWindow::Blackman:
            return 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x);
        case FftWindow::BlackmanHarris:
            return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2.0 * x) -
                   0.01168 * std::cos(3.0 * x);
    }
    // Reached only by a value outside the enum, which is then weighted like Rectangular.
    return 1.0;
}

}  // namespace

SpectrumAnalyzer::WindowTable SpectrumAnalyzer::MakeWindow(FftWindow window) {
    WindowTable table{};
    double sum = 0.0;
    for (std::size_t n = 0; n < kSize; ++n) {
        table.weights[n] = static_cast<float>(Weight(window, n, kSize));
        // Adds up the rounded float weights, the ones Transform really applies, so the scale
        // matches them.
        sum += table.weights[n];
    }
    // For Rectangular the sum is 512 and the scale 1/256. A full-scale sine centred on a bin has
    // magnitude 256 there, so it reads 1.0.
    table.scale = static_cast<float>(2.0 / sum);
    return table;
}

SpectrumAnalyzer::SpectrumAnalyzer()
    : plan_(kiss_fftr_alloc(static_cast<int>(kSize), 0, nullptr, nullptr)) {
    if (plan_ == nullptr)
        Log::Error("spectrum: the FFT plan could not be made; spectrum reads give zeros");
    // The enum value is the table index, so the enumerators must run from 0 without gaps and
    // BlackmanHarris must stay the last one, as kWindowCount is taken from it.
    for (std::size_t w = 0; w < kWindowCount; ++w)
        windows_[w] = MakeWindow(static_cast<FftWindow>(w));
}

SpectrumAnalyzer::~SpectrumAnalyzer() {
    if (plan_ != nullptr)
        kiss_fftr_free(plan_);
}

bool SpectrumAnalyzer::CheckRequest(const float* out, int count, int channel) {
    if (out == nullptr) {
        Log::Error("spectrum read refused: no output buffer");
        return false;
    }
    // The sign is tested first because a negative count cast to size_t would become huge.
    if (count < 1 || static_cast<std::size_t>(count) > kBins) {
        Log::Error("spectrum read refused: " + std::to_string(count) + " bins asked, 1 to " +
                   std::to_string(kBins) + " are there");
        return false;
    }
    if (channel != 0 && channel != 1) {
        Log::Error("spectrum read refused: channel " + std::to_string(channel) +
                   " (0 is left, 1 is right)");
        return false;
    }
    return true;
}

// A zero or negative count writes nothing, so refused requests can be passed on as they are.
void SpectrumAnalyzer::Zero(float* out, int count) {
    if (out == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        out[i] = 0.0f;
}

void SpectrumAnalyzer::Analyze(const SampleHistory& history, int channel, FftWindow window,
                               float* out, int count) {
    // The request is checked before the plan, so a bad request is logged even when there is no
    // plan.
    if (!CheckRequest(out, count, channel) || plan_ == nullptr) {
        Zero(out, count);
        return;
    }
    history.CopyChannel(channel, time_.data());
    Transform(window, out, count);
}

void SpectrumAnalyzer::AnalyzeSamples(const float* samples, FftWindow window, float* out,
                                      int count) {
    if (!CheckRequest(out, count, 0) || plan_ == nullptr || samples == nullptr) {
        Zero(out, count);
        return;
    }
    std::copy(samples, samples + kSize, time_.begin());
    Transform(window, out, count);
}

// Expects fresh samples in time_ and spoils them: the weights are multiplied in place, so a second
// call without refilling would apply the window twice.
void SpectrumAnalyzer::Transform(FftWindow window, float* out, int count) {
    const auto index = static_cast<std::size_t>(window);
    // An unknown window value falls back to table 0 rather than indexing past the array.
    const WindowTable& table = windows_[index < kWindowCount ? index : 0];
    for (std::size_t n = 0; n < kSize; ++n)
        time_[n] *= table.weights[n];
    // A real transform of 512 samples writes 257 bins, which is why frequency_ has one more than
    // kBins; the last, at half the sample rate, is never handed out.
    kiss_fftr(plan_, time_.data(), frequency_.data());
    for (int k = 0; k < count; ++k) {
        const kiss_fft_cpx& bin = frequency_[static_cast<std::size_t>(k)];
        // A constant has no mirror image at negative frequencies, so the DC
        // bin is not doubled: a constant reads its own value.
        const float scale = k == 0 ? table.scale * 0.5f : table.scale;
        out[k] = std::sqrt(bin.r * bin.r + bin.i * bin.i) * scale;
    }
}

}  // namespace engine
