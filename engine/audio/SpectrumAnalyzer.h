#pragma once

#include <array>
#include <cstddef>

#include <kissfft/kiss_fftr.h>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/FftWindow.h"

namespace engine {

class SampleHistory;

// Magnitude spectrum of the latest 512 samples of a history: a real FFT
// (kissfft) planned once, with every window's table and the scratch buffers
// made up front, so a read allocates nothing.
//
// Bin k (0..255) covers k * 48000 / 512 Hz (93.75 Hz per bin) and holds
// |X_k| * 2 / sum(window): a full-scale sine centred on a bin reads 1.0
// there, whatever the window. Bin 0 is not doubled, so a constant reads its
// own value.
class SpectrumAnalyzer {
public:
    static constexpr std::size_t kSize = AudioFormat::kSpectrumWindow;
    static constexpr std::size_t kBins = AudioFormat::kSpectrumBins;

    SpectrumAnalyzer();
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    // Writes `count` bins into `out`. A bad request (no buffer, count outside
    // 1..256, channel not 0 or 1) is refused with an error line; with a buffer
    // and a positive count it is then filled with zeros.
    void Analyze(const SampleHistory& history, int channel, FftWindow window, float* out,
                 int count);
    // The same for 512 samples given in order, oldest first.
    void AnalyzeSamples(const float* samples, FftWindow window, float* out, int count);

    // The same request check on its own, for callers that have nothing to
    // analyse (a stopped source): true when it is sound.
    static bool CheckRequest(const float* out, int count, int channel);
    static void Zero(float* out, int count);

private:
    static constexpr std::size_t kWindowCount =
        static_cast<std::size_t>(FftWindow::BlackmanHarris) + 1;
    struct WindowTable {
        std::array<float, kSize> weights;
        float scale;  // 2 / sum(weights)
    };
    static WindowTable MakeWindow(FftWindow window);
    // Windows time_, transforms it and writes `count` magnitudes.
    void Transform(FftWindow window, float* out, int count);

    kiss_fftr_cfg plan_ = nullptr;
    std::array<WindowTable, kWindowCount> windows_;
    std::array<kiss_fft_scalar, kSize> time_{};
    std::array<kiss_fft_cpx, kBins + 1> frequency_{};
};

}  // namespace engine
