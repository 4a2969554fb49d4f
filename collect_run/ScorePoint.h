#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/BoundEvent.h"
#include "engine/data/Template.h"

namespace KAV {

// One kind of score point in the catalogue: what is made for it and what
// happens when the player picks it up. The spawner reads only `template` and
// `buffEffect`; the score and time a pickup gives come from the effects wired
// into `buffEffect`. The other fields describe the entry.
struct ScorePoint {
    enum class ScoreType : std::int32_t { None = 0, ScoreOnly = 1, BuffOnly = 2, Both = 3 };
    enum class BuffType : std::int32_t { Negative = 0, Positive = 1, Neutral = 2 };

    std::string name;
    int id = 0;
    // Its look and its trigger volume (on the template's root object).
    std::shared_ptr<engine::Template> template_;
    ScoreType scoreType = ScoreType::None;
    float scoreValue = 0.0f;
    BuffType buffType = BuffType::Negative;
    engine::BoundEvent buffEffect;
    std::string buffDescription;

    // An entry made in code. `buffEffect` is only taken for BuffOnly (an
    // empty event when none is given); ScoreOnly sets the value, a neutral
    // polarity and "No effect".
    static ScorePoint CreateScorePoint(const std::string& name, ScoreType scoreType, int value,
                                       const engine::BoundEvent* buffEffect,
                                       const std::string& buffDescription);
};

}  // namespace KAV
