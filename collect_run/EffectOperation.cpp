/*
 * Carries out pickup and trigger effects by handing them to the scene's shared services, keeping
 * no state of its own. Each operation looks up the ParameterManager at the moment it is called and
 * passes on a score, time or position change; without one it logs a warning and leaves the rules
 * alone. Scatters go on to the SpawnPointManager, and two operations also ask the AudioManager for
 * a sound. The registration at the end exposes the operations by name.
 */
#include "collect_run/EffectOperation.h"

#include <string>

#include "collect_run/AudioManager.h"
#include "collect_run/ParameterManager.h"
#include "collect_run/SpawnPointManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV {

using engine::Log;

namespace {

// May return null, so callers test the result; the operation name serves only to tell the warnings
// apart.
ParameterManager* Rules(const char* operation) {
    ParameterManager* rules = ParameterManager::Instance();
    if (!rules)
        Log::Warning(std::string("EffectOperation.") + operation +
                     ": no ParameterManager in the scene; nothing happens");
    return rules;
}

// Scatters around the player, where the player is now.
void ScatterAroundPlayer(const ParameterManager& rules) {
    SpawnPointManager* spawner = SpawnPointManager::Instance();
    if (!spawner) {
        Log::Warning("EffectOperation: no SpawnPointManager in the scene; no scatter");
        return;
    }
    if (!rules.player) {
        Log::Warning("EffectOperation: the rules have no player to scatter around");
        return;
    }
    spawner->RandomSpawnPoints(rules.player->Position());
}

// The sound is optional: without an AudioManager this does nothing, and unlike the other lookups
// it logs nothing.
void PlayCollect() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayEffect("Collect");
}

}  // namespace

void EffectOperation::AddScore(int score) {
    Log::Info(std::to_string(score));
    if (ParameterManager* rules = Rules("AddScore"))
        rules->AddScore(score);
}

void EffectOperation::Infinite() {
    Log::Info("Infinite");
    ParameterManager* rules = Rules("Infinite");
    if (!rules)
        return;
    // RangeInt leaves out its upper bound, so the + 1 keeps kJackpotHigh itself within reach: the
    // bounds 1000 and 100000 give 1000 to 99999.
    const int score = GetEngine().Rng().RangeInt(kJackpotLow, kJackpotHigh + 1);
    rules->AddScore(score);
    rules->AddTime(10.0f);
    ScatterAroundPlayer(*rules);
    PlayCollect();
}

void EffectOperation::Expolosion() {
    Log::Info("Expolosion");
    if (ParameterManager* rules = Rules("Expolosion"))
        ScatterAroundPlayer(*rules);
    // Outside the check on purpose of order: the sound plays even when there are no rules, whereas
    // Infinite returns before reaching it.
    PlayCollect();
}

void EffectOperation::Love() {
    Log::Info("Love");
    if (ParameterManager* rules = Rules("Love"))
        rules->AddTime(30.0f);
}

// The countdown may drop below zero: with 4 seconds left it becomes -6, and the ParameterManager's
// next update while playing ends the run as lost unless the score has reached the target.
void EffectOperation::Debuff() {
    if (ParameterManager* rules = Rules("Debuff"))
        rules->AddTime(-10.0f);
}

// Anchor 0 must exist and be set; otherwise Teleport logs a warning and the player stays.
void EffectOperation::Dead() {
    Log::Info("你死了~");
    if (ParameterManager* rules = Rules("Dead"))
        rules->Teleport(0);
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(EffectOperation, "EffectOperation",
    .Operation("AddScore", &EffectOperation::AddScore)
    .Operation("Infinite", &EffectOperation::Infinite)
    .Operation("Expolosion", &EffectOperation::Expolosion)
    .Operation("Love", &EffectOperation::Love)
    .Operation("Debuff", &EffectOperation::Debuff)
    .Operation("Dead", &EffectOperation::Dead));
// clang-format on

}  // namespace KAV
