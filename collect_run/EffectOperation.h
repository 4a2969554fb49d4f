#pragma once

#include "engine/core/Component.h"

namespace KAV {

// What a pickup does: the operations designers wire into the catalogue's
// buffEffect events and into hand-placed triggers. Each acts on the scene's
// rules (ParameterManager) and spawner (SpawnPointManager), so the object
// that carries this component does not matter.
class EffectOperation : public engine::Component {
public:
    // The jackpot's score: uniformly random, both ends included.
    static constexpr int kJackpotLow = 1000;
    static constexpr int kJackpotHigh = 99999;

    void AddScore(int score);
    // A jackpot: a random score, ten more seconds, a scatter.
    void Infinite();
    // A scatter around the player.
    void Expolosion();
    // Thirty more seconds.
    void Love();
    // Ten seconds less.
    void Debuff();
    // Back to the first anchor; score and time stay.
    void Dead();
};

}  // namespace KAV
