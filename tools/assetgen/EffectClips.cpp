// The effect clips the sound service plays ("Audio/" + name): the collect
// run's pickups, teleport and jump, an interface click, and footsteps on
// three surfaces for the footstep catalogue. Every clip is synthesised here
// (48 kHz, 16-bit mono WAV), from a fixed seed, so builds give the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "Generator.h"

namespace {

constexpr int kRate = 48000;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<float>;

std::size_t FramesFor(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}

double SecondsAt(std::size_t frame) {
    return static_cast<double>(frame) / kRate;
}

// White noise in [-1, 1] from a xorshift generator: the standard library's
// distributions differ between implementations, this does not.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ / 2147483647.5 - 1.0);
    }
    // A value in [lo, hi], for varying one take of a sound from the next.
    double Between(double lo, double hi) { return lo + (hi - lo) * (Next() * 0.5 + 0.5); }

private:
    std::uint32_t state_;
};

// A resonant band-pass (Chamberlin state-variable filter); its centre may
// move from sample to sample, which is what makes a sweep.
class BandPass {
public:
    float Run(float in, double centreHz, double q) {
        const double f = 2.0 * std::sin(std::numbers::pi * std::min(centreHz, kRate / 6.0) / kRate);
        low_ += f * band_;
        const double high = in - low_ - band_ / q;
        band_ += f * high;
        return static_cast<float>(band_);
    }

private:
    double low_ = 0.0;
    double band_ = 0.0;
};

class LowPass {
public:
    explicit LowPass(double cutoffHz) : a_(1.0 - std::exp(-kTwoPi * cutoffHz / kRate)) {}
    float Run(float in) {
        y_ += a_ * (in - y_);
        return static_cast<float>(y_);
    }

private:
    double a_;
    double y_ = 0.0;
};

// Rises over `attack` seconds, then dies away by e every `decay` seconds.
double StrikeEnvelope(double t, double attack, double decay) {
    if (t < 0.0)
        return 0.0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A struck bell-like note: a few harmonics, the higher ones dying sooner,
// which is what makes a pickup sound bright and then round.
void AddChime(Samples& out, double at, double hz, double decay, float gain) {
    struct Partial {
        double ratio, level, decayShare;
    };
    static constexpr Partial kPartials[] = {
        {1.0, 1.0, 1.0}, {2.0, 0.35, 0.55}, {3.0, 0.16, 0.35}, {4.07, 0.07, 0.2}};
    const std::size_t begin = FramesFor(at);
    for (std::size_t i = begin; i < out.size(); ++i) {
        const double t = SecondsAt(i - begin);
        double v = 0.0;
        for (const Partial& p : kPartials)
            v += p.level * std::sin(kTwoPi * hz * p.ratio * t) *
                 StrikeEnvelope(t, 0.002, decay * p.decayShare);
        out[i] += gain * static_cast<float>(v);
    }
}

// A tone whose pitch glides from `fromHz` to `toHz` (evenly in pitch) over
// `length` seconds, with a soft third harmonic for body.
void AddGlide(Samples& out, double at, double length, double fromHz, double toHz, float gain) {
    const std::size_t begin = FramesFor(at);
    const std::size_t end = std::min(out.size(), begin + FramesFor(length));
    double phase = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        const double x = SecondsAt(i - begin) / length;
        const double hz = fromHz * std::pow(toHz / fromHz, x);
        phase += kTwoPi * hz / kRate;
        const double body = std::sin(phase) + 0.25 * std::sin(3.0 * phase);
        const double envelope = std::min(1.0, x * 20.0) * std::pow(1.0 - x, 1.5);
        out[i] += gain * static_cast<float>(body * envelope);
    }
}

// Scales to `peak` and fades both ends, so no clip starts or stops on a
// step (which is heard as a click).
void Finish(Samples& s, float peak, double fadeIn = 0.002, double fadeOut = 0.01) {
    float largest = 0.0f;
    for (float v : s)
        largest = std::max(largest, std::fabs(v));
    if (largest > 0.0f)
        for (float& v : s)
            v *= peak / largest;
    const std::size_t in = std::min(s.size(), FramesFor(fadeIn));
    const std::size_t out = std::min(s.size(), FramesFor(fadeOut));
    for (std::size_t i = 0; i < in; ++i)
        s[i] *= static_cast<float>(0.5 -
                                   0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / in));
    for (std::size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(
            0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / out));
}

// --- The clips --------------------------------------------------------------

// A score point: two quick rising chime notes (E6, B6).
Samples Get() {
    Samples s(FramesFor(0.45));
    AddChime(s, 0.0, 1318.5, 0.09, 0.8f);
    AddChime(s, 0.07, 1975.5, 0.14, 1.0f);
    Finish(s, 0.7f);
    return s;
}

// A special pickup: a sparkling arpeggio up a major chord (C6 E6 G6 C7),
// each note doubled slightly out of tune for shimmer.
Samples Collect() {
    Samples s(FramesFor(0.7));
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    for (int n = 0; n < 4; ++n) {
        const double at = 0.05 * n;
        const double decay = n == 3 ? 0.2 : 0.1;
        AddChime(s, at, notes[n], decay, 0.8f);
        AddChime(s, at + 0.004, notes[n] * 1.004, decay, 0.35f);
    }
    Finish(s, 0.7f);
    return s;
}

// Being carried away: a swell of air whose band sweeps up and back down,
// with a faint rising tone inside it.
Samples Teleport() {
    const double length = 0.9;
    Samples s(FramesFor(length));
    Noise noise(0x7e1e907u);
    BandPass band;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = SecondsAt(i) / length;
        const double sweep = std::sin(std::numbers::pi * x);  // 0 -> 1 -> 0
        const double centre = 250.0 * std::pow(18.0, sweep);
        const double swell = std::pow(std::sin(std::numbers::pi * std::pow(x, 0.8)), 2.0);
        s[i] = static_cast<float>(band.Run(noise.Next(), centre, 2.5) * swell);
    }
    AddGlide(s, 0.1, 0.7, 400.0, 1600.0, 0.06f);
    Finish(s, 0.6f, 0.01, 0.05);
    return s;
}

// A jump: a short springy blip whose pitch leaps up with a little wobble.
Samples Jump() {
    const double length = 0.24;
    Samples s(FramesFor(length));
    double phase = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = SecondsAt(i);
        const double rise = 1.0 - std::exp(-t / 0.035);
        const double wobble = 1.0 + 0.06 * std::sin(kTwoPi * 22.0 * t) * std::exp(-t / 0.08);
        const double hz = (280.0 + 620.0 * rise) * wobble;
        phase += kTwoPi * hz / kRate;
        const double body =
            std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase);
        s[i] = static_cast<float>(body * StrikeEnvelope(t, 0.004, 0.07));
    }
    Finish(s, 0.65f);
    return s;
}

// An interface tap: a soft, very short wooden tick.
Samples Click() {
    Samples s(FramesFor(0.05));
    Noise noise(0xc11c4u);
    LowPass soften(6000.0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = SecondsAt(i);
        const double tone = std::sin(kTwoPi * 1800.0 * t) * StrikeEnvelope(t, 0.0005, 0.008);
        const double tap = soften.Run(noise.Next()) * StrikeEnvelope(t, 0.0002, 0.002);
        s[i] = static_cast<float>(tone + 0.5 * tap);
    }
    Finish(s, 0.45f, 0.0005, 0.01);
    return s;
}

// --- Footsteps ---------------------------------------------------------------

// How one surface sounds under a foot: a low thump of the heel, and the
// grit or swish of what it lands on, each with its own colour and length.
struct Surface {
    const char* tag;
    double thumpHz;     // pitch of the heel's thump
    double thumpDecay;  // seconds
    float thumpLevel;
    double gritHz;  // centre of the noise band
    double gritQ;
    double gritAttack;  // seconds
    double gritDecay;
    float gritLevel;
    double toneHz;  // everything above is softened away
    double length;
};

constexpr Surface kSurfaces[] = {
    {"Ground", 95.0, 0.03, 1.0f, 1400.0, 0.9, 0.003, 0.045, 0.55f, 2500.0, 0.22},
    {"Grass", 80.0, 0.025, 0.5f, 3000.0, 1.2, 0.02, 0.07, 0.7f, 5000.0, 0.26},
    {"Wood", 210.0, 0.05, 0.9f, 700.0, 3.0, 0.001, 0.03, 0.6f, 4000.0, 0.2},
};
constexpr int kStepsPerSurface = 4;

// One step on `surface`; `take` varies pitch, colour and weight a little so
// that a walk does not sound like one sample repeated.
Samples Footstep(const Surface& surface, int take) {
    Noise noise(0xf007u * static_cast<std::uint32_t>(take + 1) +
                static_cast<std::uint32_t>(surface.thumpHz));
    const double pitch = noise.Between(0.9, 1.12);
    const double colour = noise.Between(0.85, 1.2);
    const double weight = noise.Between(0.8, 1.0);
    Samples s(FramesFor(surface.length));
    BandPass grit;
    LowPass soft(surface.toneHz);
    double phase = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = SecondsAt(i);
        // The heel's pitch drops as it settles.
        phase += kTwoPi * surface.thumpHz * pitch * (1.0 + 0.6 * std::exp(-t / 0.01)) / kRate;
        const double thump = std::sin(phase) * StrikeEnvelope(t, 0.002, surface.thumpDecay);
        const double rustle = grit.Run(noise.Next(), surface.gritHz * colour, surface.gritQ) *
                              StrikeEnvelope(t, surface.gritAttack, surface.gritDecay);
        s[i] =
            soft.Run(static_cast<float>(surface.thumpLevel * thump + surface.gritLevel * rustle));
    }
    // Soft steps: well below the effects, which they must not cover.
    Finish(s, static_cast<float>(0.35 * weight), 0.002, 0.03);
    return s;
}

std::string FootstepName(const Surface& surface, int take) {
    return std::string("Footstep_") + surface.tag + "_" + std::to_string(take + 1);
}

// --- Writing ---------------------------------------------------------------

void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

// A 48 kHz 16-bit mono PCM WAV file.
bool WriteWav(const std::filesystem::path& file, const Samples& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string bytes = "RIFF";
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);         // fmt chunk size
    PutLittleEndian(bytes, 1, 2);          // PCM
    PutLittleEndian(bytes, 1, 2);          // mono
    PutLittleEndian(bytes, kRate, 4);      // frames per second
    PutLittleEndian(bytes, kRate * 2, 4);  // bytes per second
    PutLittleEndian(bytes, 2, 2);          // bytes per frame
    PutLittleEndian(bytes, 16, 2);         // bits per sample
    bytes += "data";
    PutLittleEndian(bytes, dataBytes, 4);
    for (float v : samples) {
        const auto pcm =
            static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        PutLittleEndian(bytes, static_cast<std::uint16_t>(pcm), 2);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "effect-clips: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

bool Run(const std::filesystem::path& resources) {
    const std::filesystem::path audio = resources / "Audio";
    std::error_code ec;
    std::filesystem::create_directories(audio, ec);
    if (ec) {
        std::fprintf(stderr, "effect-clips: cannot create %s: %s\n", audio.c_str(),
                     ec.message().c_str());
        return false;
    }
    bool ok = WriteWav(audio / "Get.wav", Get());
    ok = WriteWav(audio / "Collect.wav", Collect()) && ok;
    ok = WriteWav(audio / "Teleport.wav", Teleport()) && ok;
    ok = WriteWav(audio / "Jump.wav", Jump()) && ok;
    ok = WriteWav(audio / "Click.wav", Click()) && ok;
    for (const Surface& surface : kSurfaces)
        for (int take = 0; take < kStepsPerSurface; ++take)
            ok =
                WriteWav(audio / (FootstepName(surface, take) + ".wav"), Footstep(surface, take)) &&
                ok;
    return ok;
}

}  // namespace

static assetgen::GeneratorRegistration reg("effect-clips", &Run);
