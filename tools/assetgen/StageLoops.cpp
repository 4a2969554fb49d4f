// The music stage's loops: every performer's clips, for the two stage
// versions ("Stage/Loops/Day/..." and "Stage/Loops/Night/...").
//
// Any mix of them must sound in time and in tune, so they share one tempo
// (120 beats a minute, four beats a bar), one key (A minor pentatonic over
// one chord change per bar) and one length: exactly one bar, 2.0 s, 96000
// samples at 48 kHz. The stage's beat clock restarts every voice every two
// seconds, which is then the loop point itself.
//
// Every note is rendered whole, tail included, and added into the bar
// circularly: what rings past the bar's end sounds again at its start, the
// way it would when the loop comes round. So the loop point has no seam and
// no click, whatever rings across it.
//
// Treble matters to the stage: performers dance when their voice's level in
// the band of 16.9 to 24 kHz exceeds their object's threshold. Hats,
// shakers, snares, bright voices and square arpeggios put real energy
// there; kicks, basses, pads and soft voices keep none (their parts are
// low-passed), so the levels really differ between performers.
//
// Each part's peak is set so that eight performers singing at once stay
// below full scale.
//
// Everything comes from fixed seeds, so every build writes the same bytes.
// With KAV_ASSETGEN_REPORT=1 in the environment each loop's treble level
// (as the stage measures it) is printed, for authoring the thresholds.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "Generator.h"

namespace {

constexpr int kRate = 48000;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kBeatSeconds = 0.5;  // 120 beats a minute
constexpr std::size_t kBeat = 24000;
constexpr std::size_t kStep = kBeat / 4;  // a sixteenth note
constexpr std::size_t kBar = kBeat * 4;   // the loop: one bar

using Note = std::vector<float>;

std::size_t Frames(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}

double Hz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// ---- building blocks ------------------------------------------------------

// White noise in [-1, 1] from xorshift: the same on every platform.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483647.5 - 1.0;
    }
    double Between(double lo, double hi) { return lo + (hi - lo) * (Next() * 0.5 + 0.5); }

private:
    std::uint32_t state_;
};

// Chamberlin state-variable filter: low, band and high outputs of one
// resonant stage, stable up to a sixth of the rate.
class StateVariable {
public:
    struct Out {
        double low, band, high;
    };
    Out Run(double in, double cutoffHz, double q) {
        const double f = 2.0 * std::sin(std::numbers::pi * std::min(cutoffHz, kRate / 6.5) / kRate);
        low_ += f * band_;
        const double high = in - low_ - band_ / q;
        band_ += f * high;
        return {low_, band_, high};
    }

private:
    double low_ = 0.0;
    double band_ = 0.0;
};

class OnePole {
public:
    explicit OnePole(double cutoffHz) : a_(1.0 - std::exp(-kTwoPi * cutoffHz / kRate)) {}
    double Low(double in) { return y_ += a_ * (in - y_); }
    double High(double in) { return in - Low(in); }

private:
    double a_;
    double y_ = 0.0;
};

// Band-limited saw and square by polyBLEP: bright, but without the
// aliasing a naive ramp folds back as noise.
double PolyBlep(double phase, double step) {
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Oscillator {
public:
    explicit Oscillator(double startPhase = 0.0) : phase_(startPhase) {}
    double Saw(double hz) {
        const double step = hz / kRate;
        const double v = 2.0 * phase_ - 1.0 - PolyBlep(phase_, step);
        Advance(step);
        return v;
    }
    double Square(double hz) {
        const double step = hz / kRate;
        double v = phase_ < 0.5 ? 1.0 : -1.0;
        v += PolyBlep(phase_, step);
        v -= PolyBlep(std::fmod(phase_ + 0.5, 1.0), step);
        Advance(step);
        return v;
    }
    double Sine(double hz) {
        const double v = std::sin(kTwoPi * phase_);
        Advance(hz / kRate);
        return v;
    }
    double Triangle(double hz) {
        const double v = 1.0 - 4.0 * std::abs(phase_ - 0.5);
        Advance(hz / kRate);
        return v;
    }

private:
    void Advance(double step) {
        phase_ += step;
        phase_ -= std::floor(phase_);
    }
    double phase_;
};

// Linear attack, then exponential decay by e every `decay` seconds.
double Strike(double t, double attack, double decay) {
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Attack, hold until `length`, then release; smooth (raised cosine) edges.
double Sustain(double t, double attack, double length, double release) {
    auto smooth = [](double x) {
        return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0));
    };
    if (t < attack)
        return smooth(t / attack);
    if (t < length)
        return 1.0;
    return 1.0 - smooth((t - length) / release);
}

// ---- the bar --------------------------------------------------------------

// One bar of sound, added to circularly.
class Bar {
public:
    Bar() : samples_(kBar, 0.0) {}

    void Add(std::size_t at, const Note& note, double gain = 1.0) {
        for (std::size_t i = 0; i < note.size(); ++i)
            samples_[(at + i) % kBar] += gain * note[i];
    }
    void AddStep(int step, const Note& note, double gain = 1.0) {
        Add(static_cast<std::size_t>(step) * kStep, note, gain);
    }
    void Mix(const Bar& other, double gain) {
        for (std::size_t i = 0; i < kBar; ++i)
            samples_[i] += gain * other.samples_[i];
    }

    // Centres the bar on zero and brings its peak to `peak`.
    std::vector<float> Finish(double peak) const {
        double mean = 0.0;
        for (double s : samples_)
            mean += s;
        mean /= static_cast<double>(kBar);
        double top = 1e-9;
        for (double s : samples_)
            top = std::max(top, std::abs(s - mean));
        std::vector<float> out(kBar);
        for (std::size_t i = 0; i < kBar; ++i)
            out[i] = static_cast<float>((samples_[i] - mean) * peak / top);
        return out;
    }

private:
    std::vector<double> samples_;
};

// ---- instruments: each renders one note, tail included ---------------------

Note Render(double seconds, const std::function<double(double, std::size_t)>& sample) {
    Note note(Frames(seconds));
    for (std::size_t i = 0; i < note.size(); ++i)
        note[i] = static_cast<float>(sample(static_cast<double>(i) / kRate, i));
    return note;
}

Note Kick(double fromHz, double toHz, double decay, double click) {
    Oscillator osc;
    OnePole soft(2500.0);
    Noise noise(0x4b1cu);
    return Render(decay * 5.0, [&](double t, std::size_t) {
        const double hz = toHz + (fromHz - toHz) * std::exp(-t / 0.03);
        const double body = osc.Sine(hz) * Strike(t, 0.001, decay);
        const double tick = soft.Low(noise.Next()) * click * Strike(t, 0.0005, 0.004);
        return body + tick;
    });
}

// Broadband noise through a high-pass: this is what the treble band hears.
Note Hat(double decay, double cutoffHz, std::uint32_t seed) {
    Noise noise(seed);
    OnePole hp1(cutoffHz);
    OnePole hp2(cutoffHz);
    return Render(decay * 6.0 + 0.01, [&](double t, std::size_t) {
        return hp2.High(hp1.High(noise.Next())) * Strike(t, 0.0005, decay);
    });
}

Note Snare(double toneHz, double decay, double snap, std::uint32_t seed) {
    Noise noise(seed);
    Oscillator osc;
    OnePole hp(1200.0);
    return Render(decay * 6.0, [&](double t, std::size_t) {
        const double tone =
            osc.Sine(toneHz * (1.0 + 0.5 * std::exp(-t / 0.01))) * Strike(t, 0.001, 0.05);
        const double rattle = hp.High(noise.Next()) * Strike(t, 0.001, decay) * snap;
        return 0.6 * tone + rattle;
    });
}

// Three quick bursts and a tail, band-passed: a hand clap keeps its energy
// in the middle of the spectrum.
Note Clap(std::uint32_t seed) {
    Noise noise(seed);
    StateVariable band;
    return Render(0.45, [&](double t, std::size_t) {
        double env = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double at = 0.011 * k;
            if (t >= at)
                env = std::max(env, Strike(t - at, 0.0005, 0.008));
        }
        env = std::max(env, 0.5 * Strike(t, 0.03, 0.12));
        return band.Run(noise.Next(), 1300.0, 1.6).band * env;
    });
}

Note Shaker(double decay, std::uint32_t seed) {
    Noise noise(seed);
    OnePole hp(5500.0);
    return Render(decay * 6.0 + 0.02, [&](double t, std::size_t) {
        return hp.High(noise.Next()) * Strike(t, 0.012, decay);
    });
}

Note Drum(double hz, double decay, double bend) {
    Oscillator osc;
    Oscillator overtone;
    return Render(decay * 6.0, [&](double t, std::size_t) {
        const double f = hz * (1.0 + bend * std::exp(-t / 0.02));
        return (osc.Sine(f) + 0.25 * overtone.Sine(f * 1.58) * std::exp(-t / 0.04)) *
               Strike(t, 0.001, decay);
    });
}

// Saw through a low-pass whose cutoff falls after the attack; `resonance`
// above 1 gives the squelch of a synth bass.
Note Bass(double hz, double length, double brightHz, double darkHz, double resonance) {
    Oscillator a;
    Oscillator b(0.3);
    Oscillator sub;
    StateVariable lp1;
    StateVariable lp2;
    return Render(length + 0.12, [&](double t, std::size_t) {
        const double cutoff = darkHz + (brightHz - darkHz) * std::exp(-t / 0.09);
        const double raw = 0.5 * (a.Saw(hz) + b.Saw(hz * 1.004)) + 0.6 * sub.Sine(hz * 0.5);
        const double filtered = lp2.Run(lp1.Run(raw, cutoff, resonance).low, cutoff, 0.7).low;
        return filtered * Sustain(t, 0.004, length, 0.08);
    });
}

// Detuned saws: bright enough to reach the treble band a little.
Note Stab(const std::vector<int>& chord, double length, double cutoffHz) {
    std::vector<Oscillator> osc;
    for (std::size_t i = 0; i < chord.size() * 3; ++i)
        osc.emplace_back(0.13 * static_cast<double>(i));
    StateVariable lp;
    return Render(length + 0.2, [&](double t, std::size_t) {
        double v = 0.0;
        for (std::size_t n = 0; n < chord.size(); ++n)
            for (int d = 0; d < 3; ++d)
                v += osc[n * 3 + static_cast<std::size_t>(d)].Saw(Hz(chord[n]) *
                                                                  (1.0 + 0.006 * (d - 1)));
        const double filtered = cutoffHz > 0.0 ? lp.Run(v, cutoffHz, 0.8).low : v;
        return filtered * Sustain(t, 0.003, length, 0.15) * (0.6 + 0.4 * std::exp(-t / 0.15));
    });
}

// Soft triangles and sines, slow to rise and fall, low-passed hard.
Note Pad(const std::vector<int>& chord, double length, double cutoffHz) {
    std::vector<Oscillator> osc;
    for (std::size_t i = 0; i < chord.size() * 2; ++i)
        osc.emplace_back(0.21 * static_cast<double>(i));
    StateVariable lp;
    Oscillator wobble;
    return Render(length + 0.6, [&](double t, std::size_t) {
        double v = 0.0;
        for (std::size_t n = 0; n < chord.size(); ++n) {
            v += osc[2 * n].Triangle(Hz(chord[n]) * 0.998);
            v += 0.7 * osc[2 * n + 1].Sine(Hz(chord[n]) * 1.003);
        }
        const double cutoff = cutoffHz * (1.0 + 0.2 * wobble.Sine(0.5));
        return lp.Run(v, cutoff, 0.7).low * Sustain(t, 0.25, length, 0.5);
    });
}

// Karplus-Strong string: a burst of noise in a delay line that loses its
// highs on every round.
Note Pluck(double hz, double decaySeconds, double brightness, std::uint32_t seed) {
    Noise noise(seed);
    const auto period = static_cast<std::size_t>(std::max(2.0, std::round(kRate / hz)));
    std::vector<double> line(period);
    OnePole colour(1500.0 + 6000.0 * brightness);
    for (double& s : line)
        s = colour.Low(noise.Next());
    const double loss = std::exp(std::log(0.001) / (decaySeconds * hz));
    std::size_t head = 0;
    return Render(decaySeconds, [&](double t, std::size_t) {
        const std::size_t next = (head + 1) % period;
        const double out = line[head];
        line[head] = loss * 0.5 * (line[head] + line[next]);
        head = next;
        return out * std::min(1.0, t / 0.001);
    });
}

// Two-operator FM: a bell with a ratio off the harmonics, or (ratio 1) an
// electric piano. High notes put their sidebands into the treble band.
Note Bell(double hz, double ratio, double index, double decay) {
    Oscillator carrier;
    Oscillator modulator;
    return Render(decay * 5.0, [&](double t, std::size_t) {
        const double mod = index * std::exp(-t / (decay * 0.4)) * modulator.Sine(hz * ratio);
        return carrier.Sine(hz * (1.0 + mod * 0.5)) * Strike(t, 0.002, decay);
    });
}

Note Marimba(double hz, double decay) {
    Oscillator fundamental;
    Oscillator fourth;
    Oscillator tenth;
    return Render(decay * 5.0, [&](double t, std::size_t) {
        return (fundamental.Sine(hz) + 0.35 * fourth.Sine(hz * 3.93) * std::exp(-t / 0.05) +
                0.12 * tenth.Sine(hz * 9.2) * std::exp(-t / 0.015)) *
               Strike(t, 0.001, decay);
    });
}

// A sung vowel: a glottal buzz through three formants, with vibrato that
// sets in after the attack. `breath` adds high-passed air, which is what
// makes a bright voice register in the treble band.
struct Vowel {
    double f1, f2, f3;
};
constexpr Vowel kOo{325.0, 700.0, 2530.0};
constexpr Vowel kAh{800.0, 1150.0, 2900.0};
constexpr Vowel kOh{450.0, 800.0, 2830.0};
constexpr Vowel kEe{270.0, 2290.0, 3010.0};

Note Voice(double hz, double length, Vowel vowel, double breath, std::uint32_t seed) {
    Oscillator buzz;
    Oscillator vibrato;
    StateVariable f1;
    StateVariable f2;
    StateVariable f3;
    Noise noise(seed);
    OnePole airHp1(9000.0);
    OnePole airHp2(9000.0);
    OnePole soften(5000.0);
    return Render(length + 0.25, [&](double t, std::size_t) {
        const double depth = 0.012 * std::clamp((t - 0.15) / 0.3, 0.0, 1.0);
        const double pitch = hz * (1.0 + depth * vibrato.Sine(5.2));
        const double source = soften.Low(buzz.Saw(pitch));
        const double voiced = f1.Run(source, vowel.f1, 6.0).band +
                              0.6 * f2.Run(source, vowel.f2, 8.0).band +
                              0.3 * f3.Run(source, vowel.f3, 10.0).band;
        const double air = breath * airHp2.High(airHp1.High(noise.Next()));
        return (voiced + air) * Sustain(t, 0.06, length, 0.2);
    });
}

Note Chip(double hz, double length, double cutoffHz) {
    Oscillator osc;
    StateVariable lp;
    return Render(length + 0.05, [&](double t, std::size_t) {
        const double v = osc.Square(hz);
        const double shaped = cutoffHz > 0.0 ? lp.Run(v, cutoffHz, 0.7).low : v;
        return shaped * Sustain(t, 0.002, length, 0.03) * (0.55 + 0.45 * std::exp(-t / 0.06));
    });
}

// ---- harmony ---------------------------------------------------------------

// One chord change per bar. The day runs Am (two beats), F, G; the night
// Dm7 (two beats), Am7. Melodies stay in A minor pentatonic, which sits well
// on every one of these chords.
struct Harmony {
    std::array<int, 4> bassRoot;            // the root of each beat, MIDI
    std::array<std::vector<int>, 4> chord;  // the chord of each beat
};

const Harmony kDay{{45, 45, 41, 43},
                   {std::vector<int>{57, 60, 64}, {57, 60, 64}, {57, 60, 65}, {55, 59, 62}}};
const Harmony kNight{
    {38, 38, 45, 45},
    {std::vector<int>{57, 60, 62, 65}, {57, 60, 62, 65}, {55, 57, 60, 64}, {55, 57, 60, 64}}};

constexpr std::array<int, 10> kPentatonic{57, 60, 62, 64, 67, 69, 72, 74, 76, 79};  // A3..G5

int Beat(int step) {
    return step / 4;
}

// ---- patterns ---------------------------------------------------------------

// A sixteen-step pattern: 'X' accent, 'x' normal, 'o' soft, '.' rest.
double Velocity(char c) {
    switch (c) {
        case 'X':
            return 1.0;
        case 'x':
            return 0.7;
        case 'o':
            return 0.4;
        default:
            return 0.0;
    }
}

template <class Make>
void Sequence(Bar& bar, const char* pattern, Make&& make, double swing = 0.0) {
    for (int step = 0; step < 16 && pattern[step]; ++step) {
        const double v = Velocity(pattern[step]);
        if (v <= 0.0)
            continue;
        const std::size_t at = static_cast<std::size_t>(step) * kStep +
                               (step % 2 == 1 ? static_cast<std::size_t>(swing * kStep) : 0);
        bar.Add(at, make(step), v);
    }
}

// ---- the loops ----------------------------------------------------------------

struct Style {
    const Harmony* harmony;
    bool night;
    std::uint32_t seed;
};

std::vector<float> KickLoop(const Style& s, int take) {
    Bar bar;
    const Note kick = s.night ? Kick(120.0, 42.0, 0.32, 0.4) : Kick(160.0, 50.0, 0.18, 0.8);
    const char* patterns[] = {"X...X...X...X...", "X.....x.X.x.....", "X..x..X...X..x.."};
    Sequence(bar, patterns[take % 3], [&](int) { return kick; });
    return bar.Finish(0.32);
}

std::vector<float> HatLoop(const Style& s, int take) {
    Bar bar;
    const Note closed = Hat(0.018, s.night ? 8000.0 : 7000.0, s.seed + 11);
    const Note open = Hat(0.12, 6500.0, s.seed + 12);
    const char* closedPatterns[] = {"x.x.x.x.x.x.x.x.", "xoXoxoXoxoXoxoXo", "X...x.o.X...x.o."};
    const char* openPatterns[] = {"..x...x...x...x.", "..............x.", "......x.......x."};
    const double swing = s.night ? 0.18 : 0.0;
    Sequence(
        bar, closedPatterns[take % 3], [&](int) { return closed; }, swing);
    Sequence(
        bar, openPatterns[take % 3], [&](int) { return open; }, swing);
    return bar.Finish(0.22);
}

std::vector<float> SnareLoop(const Style& s, int take) {
    Bar bar;
    const Note snare =
        s.night ? Snare(230.0, 0.06, 0.6, s.seed + 21) : Snare(190.0, 0.09, 0.9, s.seed + 21);
    const Note clap = Clap(s.seed + 22);
    if (take % 2 == 0) {
        Sequence(bar, "....X.......X...", [&](int) { return snare; });
        Sequence(bar, "....x.......x..o", [&](int) { return clap; });
    } else {
        Sequence(bar, "....X..o....X.xo", [&](int) { return snare; });
    }
    return bar.Finish(0.26);
}

std::vector<float> BassLoop(const Style& s, int take) {
    Bar bar;
    const char* patterns[] = {"x.x.x.x.x.x.x.x.", "X..x..x.X..x.x..", "X.....x.x...X.x."};
    const char* pattern = patterns[take % 3];
    Sequence(bar, pattern, [&](int step) {
        const int root = s.harmony->bassRoot[static_cast<std::size_t>(Beat(step))];
        const int octave = (take == 1 && step % 8 == 6) ? 12 : 0;
        return Bass(Hz(root + octave), 0.2, s.night ? 700.0 : 900.0, 260.0, 0.9);
    });
    return bar.Finish(0.3);
}

std::vector<float> SynthBassLoop(const Style& s, int take) {
    Bar bar;
    const char* patterns[] = {"X.xXx.x.X.xXx.xx", "X..X..X.x.X..X.x"};
    Sequence(bar, patterns[take % 2], [&](int step) {
        const int root = s.harmony->bassRoot[static_cast<std::size_t>(Beat(step))];
        const int jump = step % 4 == 3 ? 12 : 0;
        return Bass(Hz(root + jump), 0.1, s.night ? 2600.0 : 3200.0, 300.0, 3.5);
    });
    return bar.Finish(0.27);
}

std::vector<float> ChordLoop(const Style& s, int take) {
    Bar bar;
    if (s.night) {
        // Electric piano on the off-beats: FM with a whole ratio.
        const char* patterns[] = {"..x...x...x...x.", "x..x..x...x..x.."};
        Sequence(bar, patterns[take % 2], [&](int step) {
            Note sum;
            for (int n : s.harmony->chord[static_cast<std::size_t>(Beat(step))]) {
                const Note key = Bell(Hz(n), 1.0, 1.2, 0.5);
                if (sum.size() < key.size())
                    sum.resize(key.size(), 0.0f);
                for (std::size_t i = 0; i < key.size(); ++i)
                    sum[i] += key[i];
            }
            return sum;
        });
    } else {
        const char* patterns[] = {"..X...x...X...x.", "X..x..x.X..x..x."};
        Sequence(bar, patterns[take % 2], [&](int step) {
            return Stab(s.harmony->chord[static_cast<std::size_t>(Beat(step))], 0.12, 0.0);
        });
    }
    return bar.Finish(0.2);
}

std::vector<float> PadLoop(const Style& s, int take) {
    Bar bar;
    const double cutoff = s.night ? 900.0 : 1400.0;
    // The first chord holds two beats, the others one each.
    bar.Add(0, Pad(s.harmony->chord[0], 2.0 * kBeatSeconds - 0.1, cutoff));
    bar.Add(2 * kBeat, Pad(s.harmony->chord[2], kBeatSeconds - 0.1, cutoff));
    bar.Add(3 * kBeat, Pad(s.harmony->chord[3], kBeatSeconds - 0.1, cutoff));
    if (take == 1) {
        Bar high;
        for (int beat = 0; beat < 4; ++beat) {
            std::vector<int> up;
            for (int n : s.harmony->chord[static_cast<std::size_t>(beat)])
                up.push_back(n + 12);
            high.Add(static_cast<std::size_t>(beat) * kBeat,
                     Pad(up, kBeatSeconds * 0.5, cutoff * 1.5));
        }
        bar.Mix(high, 0.4);
    }
    return bar.Finish(0.2);
}

// A melody as steps with pentatonic degrees (-1: rest).
using Melody = std::array<int, 16>;

template <class Make>
void Play(Bar& bar, const Melody& melody, Make&& make) {
    for (int step = 0; step < 16; ++step) {
        const int degree = melody[static_cast<std::size_t>(step)];
        if (degree < 0)
            continue;
        int length = 1;
        while (step + length < 16 && melody[static_cast<std::size_t>(step + length)] == -2)
            ++length;
        bar.AddStep(step, make(kPentatonic[static_cast<std::size_t>(degree)], length));
    }
}

constexpr int R = -1;  // rest
constexpr int H = -2;  // hold the note before

std::vector<float> PluckLoop(const Style& s, int take) {
    Bar bar;
    const Melody melodies[] = {{5, R, 3, R, 4, 5, R, 7, R, 5, 4, R, 3, R, 1, R},
                               {7, R, R, 5, R, R, 3, R, 4, R, 5, R, 2, R, 4, R}};
    Play(bar, melodies[take % 2], [&](int note, int length) {
        const double ring = 0.25 + 0.12 * length;
        return s.night
                   ? Marimba(Hz(note), ring * 0.5)
                   : Pluck(Hz(note), ring * 2.0, 0.5, s.seed + static_cast<std::uint32_t>(note));
    });
    return bar.Finish(0.24);
}

std::vector<float> BellLoop(const Style& s, int take) {
    Bar bar;
    const Melody melodies[] = {{9, R, 7, R, 5, R, 7, R, 9, R, 7, R, 5, R, 4, R},
                               {5, 7, 9, R, 7, R, 5, R, 8, 7, 5, R, 4, R, R, R}};
    Play(bar, melodies[take % 2], [&](int note, int) {
        return s.night ? Bell(Hz(note + 12), 2.76, 2.2, 0.35) : Bell(Hz(note + 12), 3.5, 3.0, 0.45);
    });
    return bar.Finish(0.22);
}

std::vector<float> SoftVoiceLoop(const Style& s, int take) {
    Bar bar;
    const Melody melodies[] = {{5, H, H, H, H, H, H, H, 3, H, H, H, 4, H, H, H},
                               {R, R, 7, H, H, H, 5, H, 4, H, H, H, 2, H, H, H}};
    const Vowel vowel = take == 0 ? kOo : (s.night ? kOh : kAh);
    Play(bar, melodies[take % 2], [&](int note, int length) {
        return Voice(Hz(note - 12), static_cast<double>(length) * kBeatSeconds / 4.0 - 0.05, vowel,
                     0.0, s.seed + static_cast<std::uint32_t>(note));
    });
    return bar.Finish(0.22);
}

std::vector<float> BrightVoiceLoop(const Style& s, int take) {
    Bar bar;
    const Melody melodies[] = {{7, H, R, 7, 8, H, 7, R, 5, H, H, R, 7, H, H, R},
                               {R, R, 9, H, 8, H, 7, H, R, R, 7, H, 5, H, 4, H}};
    Play(bar, melodies[take % 2], [&](int note, int length) {
        return Voice(Hz(note), static_cast<double>(length) * kBeatSeconds / 4.0 - 0.03, kEe,
                     s.night ? 0.5 : 0.8, s.seed + 31 + static_cast<std::uint32_t>(note));
    });
    return bar.Finish(0.22);
}

std::vector<float> ShakerLoop(const Style& s, int take) {
    Bar bar;
    const Note shake = Shaker(s.night ? 0.03 : 0.022, s.seed + 41);
    const char* patterns[] = {"xoxoxoxoxoxoxoxo", "x.ox.ox.x.ox.oxo"};
    Sequence(
        bar, patterns[take % 2], [&](int) { return shake; }, s.night ? 0.15 : 0.0);
    return bar.Finish(0.18);
}

std::vector<float> ArpLoop(const Style& s, int take) {
    Bar bar;
    for (int step = 0; step < 16; ++step) {
        const std::vector<int>& chord = s.harmony->chord[static_cast<std::size_t>(Beat(step))];
        const std::size_t index =
            take == 0 ? static_cast<std::size_t>(step) % chord.size()
                      : chord.size() - 1 - static_cast<std::size_t>(step) % chord.size();
        const int note = chord[index] + 12 + (step % 8 == 7 ? 12 : 0);
        bar.AddStep(step, Chip(Hz(note), 0.09, s.night ? 6000.0 : 0.0), step % 4 == 0 ? 1.0 : 0.7);
    }
    return bar.Finish(0.16);
}

std::vector<float> CongaLoop(const Style& s, int take) {
    Bar bar;
    const Note low = Drum(s.night ? 110.0 : 160.0, 0.15, 0.3);
    const Note high = Drum(s.night ? 165.0 : 240.0, 0.1, 0.2);
    const char* lows[] = {"x.....x.x.......", "x..x....x..x...."};
    const char* highs[] = {"...x.x.....x.xo.", "..x...xo..x...xo"};
    Sequence(bar, lows[take % 2], [&](int) { return low; });
    Sequence(bar, highs[take % 2], [&](int) { return high; });
    return bar.Finish(0.28);
}

// ---- writing ----------------------------------------------------------------

void Put(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples) {
    std::string bytes;
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    bytes += "RIFF";
    Put(bytes, 36 + dataSize, 4);
    bytes += "WAVEfmt ";
    Put(bytes, 16, 4);
    Put(bytes, 1, 2);  // PCM
    Put(bytes, 1, 2);  // mono
    Put(bytes, kRate, 4);
    Put(bytes, kRate * 2, 4);
    Put(bytes, 2, 2);
    Put(bytes, 16, 2);
    bytes += "data";
    Put(bytes, dataSize, 4);
    for (float s : samples) {
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put(bytes, static_cast<std::uint32_t>(static_cast<std::int32_t>(v)), 2);
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "stage-loops: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

// The treble level as a performer reads it: the mean of the Blackman-Harris
// magnitude bins 180..255 of the latest 512 samples, one reading per frame
// (800 samples at 60 frames a second). Gives the mean and the share of
// readings above `probe`.
struct TrebleReport {
    double mean = 0.0;
    double peak = 0.0;
};

TrebleReport MeasureTreble(const std::vector<float>& loop) {
    constexpr std::size_t kWindow = 512;
    std::array<double, kWindow> window{};
    double sum = 0.0;
    for (std::size_t i = 0; i < kWindow; ++i) {
        const double x = kTwoPi * static_cast<double>(i) / (kWindow - 1);
        window[i] =
            0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        sum += window[i];
    }
    TrebleReport report;
    int readings = 0;
    for (std::size_t end = kWindow; end <= loop.size(); end += 800) {
        double level = 0.0;
        for (int bin = 180; bin < 256; ++bin) {
            double re = 0.0;
            double im = 0.0;
            for (std::size_t i = 0; i < kWindow; ++i) {
                const double v = loop[end - kWindow + i] * window[i];
                const double a = kTwoPi * bin * static_cast<double>(i) / kWindow;
                re += v * std::cos(a);
                im -= v * std::sin(a);
            }
            level += std::sqrt(re * re + im * im) * 2.0 / sum;
        }
        level /= 76.0;
        report.mean += level;
        report.peak = std::max(report.peak, level);
        ++readings;
    }
    report.mean /= std::max(1, readings);
    return report;
}

struct Part {
    const char* name;
    std::vector<float> (*make)(const Style&, int);
    int dayTakes;
    int nightTakes;
};

// The parts behind the stage's music objects, in their order on the stage.
constexpr Part kParts[] = {
    {"Kick", &KickLoop, 3, 2},
    {"HiHat", &HatLoop, 3, 2},
    {"Snare", &SnareLoop, 2, 2},
    {"Bass", &BassLoop, 2, 3},
    {"SynthBass", &SynthBassLoop, 2, 1},
    {"Chords", &ChordLoop, 2, 2},
    {"Pad", &PadLoop, 2, 2},
    {"Pluck", &PluckLoop, 2, 2},
    {"Bells", &BellLoop, 2, 2},
    {"SoftVoice", &SoftVoiceLoop, 2, 2},
    {"BrightVoice", &BrightVoiceLoop, 2, 2},
    {"Shaker", &ShakerLoop, 2, 2},
    {"Arp", &ArpLoop, 2, 1},
    {"Congas", &CongaLoop, 2, 2},
};

bool Run(const std::filesystem::path& resources) {
    const bool report = std::getenv("KAV_ASSETGEN_REPORT") != nullptr;
    const Style styles[] = {{&kDay, false, 0x0da1u}, {&kNight, true, 0x0b17u}};
    for (const Style& style : styles) {
        const char* folder = style.night ? "Night" : "Day";
        std::uint32_t partSeed = 0;
        for (const Part& part : kParts) {
            const int takes = style.night ? part.nightTakes : part.dayTakes;
            for (int take = 0; take < takes; ++take) {
                Style s = style;
                s.seed = style.seed + 97u * ++partSeed + static_cast<std::uint32_t>(take);
                const std::vector<float> loop = part.make(s, take);
                const std::string name = std::string(part.name) + "_" + std::to_string(take + 1);
                if (!WriteWav(resources / "Stage" / "Loops" / folder / (name + ".wav"), loop))
                    return false;
                if (report) {
                    const TrebleReport t = MeasureTreble(loop);
                    std::fprintf(stderr, "stage-loops: %s/%s treble mean %.5f peak %.5f\n", folder,
                                 name.c_str(), t.mean, t.peak);
                }
            }
        }
    }
    return true;
}

const assetgen::GeneratorRegistration reg("stage-loops", &Run);

}  // namespace
