#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one random source of the game. Seedable so tests replay a run.
class Random {
public:
    explicit Random(std::uint32_t seed = std::random_device{}()) : gen_(seed) {}
    void Seed(std::uint32_t seed) { gen_.seed(seed); }

    // Integer in [min, max): exclusive at the top; min when max <= min.
    int RangeInt(int min, int max);
    // Float in [min, max]: inclusive at both ends.
    float RangeFloat(float min, float max);
    float Value01() { return RangeFloat(0.0f, 1.0f); }

    // The running engine's source.
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float Value();

private:
    std::mt19937 gen_;
};

}  // namespace engine
