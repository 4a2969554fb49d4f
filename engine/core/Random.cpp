#include "engine/core/Random.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

int Random::RangeInt(int min, int max) {
    if (max <= min)
        return min;
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(gen_);
}

float Random::RangeFloat(float min, float max) {
    if (max < min)
        std::swap(min, max);
    // uniform_real_distribution is half-open; scaling a closed [0, 1] draw
    // keeps both ends reachable.
    const double u =
        static_cast<double>(gen_() - gen_.min()) / static_cast<double>(gen_.max() - gen_.min());
    // Rounding the result to float can step just past an end: clamp, the
    // range is closed.
    return std::clamp(static_cast<float>(min + (max - min) * u), min, max);
}

int Random::Range(int min, int max) {
    return Engine::Current().Rng().RangeInt(min, max);
}
float Random::Range(float min, float max) {
    return Engine::Current().Rng().RangeFloat(min, max);
}
float Random::Value() {
    return Engine::Current().Rng().Value01();
}

}  // namespace engine
