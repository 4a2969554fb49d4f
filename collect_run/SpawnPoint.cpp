/*
 * Chooses a catalogue index for its place, has SpawnPointManager make the point there and keeps a
 * reference to the result, through which Show and Hide switch it on and off.
 */
#include "collect_run/SpawnPoint.h"

#include "collect_run/SpawnPointManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"

namespace KAV {

void SpawnPoint::Spawn() {
    // The upper bound is left out, so a random index runs from 0 to 15. A fixed `id` goes on
    // unchecked; GetSpawnPoint turns away one outside the catalogue.
    const int index = isRandomSpawn ? GetEngine().Rng().RangeInt(0, kRandomEntries) : id;
    SpawnPointManager* manager = SpawnPointManager::Instance();
    if (!manager) {
        engine::Log::Warning("SpawnPoint \"" + Object().Path() +
                             "\": no SpawnPointManager in the scene; nothing is spawned");
        return;
    }
    spawnPointObj = manager->GetSpawnPoint(index, &Object());
}

void SpawnPoint::Show() {
    if (spawnPointObj)
        spawnPointObj->SetActive(true);
}

void SpawnPoint::Hide() {
    if (spawnPointObj)
        spawnPointObj->SetActive(false);
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(SpawnPoint, "SpawnPoint",
    .Field("isRandomSpawn", &SpawnPoint::isRandomSpawn)
    .Field("id", &SpawnPoint::id)
    .Operation("Spawn", &SpawnPoint::Spawn)
    .Operation("Show", &SpawnPoint::Show)
    .Operation("Hide", &SpawnPoint::Hide));
// clang-format on

}  // namespace KAV
