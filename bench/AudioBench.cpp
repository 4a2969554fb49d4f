// Cost of the audio module in steady state: mixing a block of output and
// reading a spectrum. Neither may allocate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "AllocCounter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace {

constexpr std::size_t kBlockFrames = 480;  // 10 ms of output

std::shared_ptr<engine::AudioClip> LoopClip(int index) {
    // Alternating mono and stereo clips of a second, so both mixing paths run.
    const int channels = 1 + index % 2;
    const double hz = 220.0 + 37.0 * index;
    std::vector<float> samples(48000 * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i / static_cast<std::size_t>(channels)) / 48000.0;
        samples[i] = 0.1f * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * t));
    }
    return engine::AudioClip::Create("loop" + std::to_string(index), channels, std::move(samples));
}

engine::AudioSource* AddLoopingSource(engine::Engine& engine, int index) {
    auto* source = engine.CreateObject("voice")->AddComponent<engine::AudioSource>();
    source->SetClip(LoopClip(index));
    source->SetLoop(true);
    source->Play();
    return source;
}

void ReportAllocs(benchmark::State& state, std::uint64_t before) {
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(kavbench::AllocCount() - before) / frames : 0.0;
}

void BM_MixVoices(benchmark::State& state) {
    engine::Engine engine;
    engine::AudioSystem& audio = engine.AddModule<engine::AudioSystem>();
    const auto voices = static_cast<int>(state.range(0));
    for (int i = 0; i < voices; ++i)
        AddLoopingSource(engine, i);
    std::vector<float> block(kBlockFrames * 2);
    audio.Flush();                                  // the voices reach the mixer
    audio.Mixer().Mix(block.data(), kBlockFrames);  // every voice past its start
    const std::uint64_t before = kavbench::AllocCount();
    for (auto _ : state) {
        audio.Mixer().Mix(block.data(), kBlockFrames);
        benchmark::DoNotOptimize(block.data());
    }
    ReportAllocs(state, before);
}
BENCHMARK(BM_MixVoices)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_Spectrum(benchmark::State& state) {
    engine::Engine engine;
    engine::AudioSystem& audio = engine.AddModule<engine::AudioSystem>();
    engine::AudioSource* source = AddLoopingSource(engine, 0);
    std::vector<float> block(kBlockFrames * 2);
    audio.Flush();
    for (int i = 0; i < 4; ++i)
        audio.Mixer().Mix(block.data(), kBlockFrames);
    std::array<float, 256> bins{};
    const std::uint64_t before = kavbench::AllocCount();
    for (auto _ : state) {
        source->GetSpectrumData(bins.data(), static_cast<int>(bins.size()));
        benchmark::DoNotOptimize(bins.data());
    }
    ReportAllocs(state, before);
}
BENCHMARK(BM_Spectrum)->Unit(benchmark::kMicrosecond);

// The sound of an export: a 30 s take with eight voices, mixed block by
// block through the mixer the player hears (edges, pan, soft clip) and
// turned into the 16-bit samples of the WAV file. The counter
// times_real_time is how many seconds of sound one second of work makes.
void BM_ExportTake(benchmark::State& state) {
    engine::Engine engine;
    engine::AudioSystem& audio = engine.AddModule<engine::AudioSystem>();
    std::vector<engine::AudioSource*> voices;
    for (int i = 0; i < 8; ++i) {
        voices.push_back(AddLoopingSource(engine, i));
        voices.back()->SetPan(-0.6f + 0.17f * static_cast<float>(i));
    }
    audio.Flush();
    constexpr std::size_t kTakeFrames = 30 * 48000;
    constexpr std::size_t kExportBlock = 1024;
    std::vector<float> block(kExportBlock * 2);
    std::vector<std::int16_t> pcm(kExportBlock * 2);
    audio.Mixer().Mix(block.data(), kExportBlock);
    std::uint64_t blocks = 0;
    const std::uint64_t before = kavbench::AllocCount();
    for (auto _ : state) {
        for (std::size_t done = 0; done < kTakeFrames; done += kExportBlock) {
            audio.Mixer().Mix(block.data(), kExportBlock);
            for (std::size_t i = 0; i < block.size(); ++i)
                pcm[i] = static_cast<std::int16_t>(
                    std::lround(std::clamp(block[i], -1.0f, 1.0f) * 32767.0f));
            benchmark::DoNotOptimize(pcm.data());
            ++blocks;
        }
    }
    state.counters["allocs_per_block"] =
        blocks > 0 ? static_cast<double>(kavbench::AllocCount() - before) / blocks : 0.0;
    state.counters["times_real_time"] = benchmark::Counter(
        30.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExportTake)->Unit(benchmark::kMillisecond);

}  // namespace
