#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace KAV {

// A marker where one score point is made at game start: a random catalogue
// entry, or entry `id`.
class SpawnPoint : public engine::Component {
public:
    // Random spawns draw from the catalogue's first 16 entries, whatever its
    // length.
    static constexpr int kRandomEntries = 16;

    void Spawn();
    // Activate / deactivate the point made here. A point that was never made
    // or has been picked up (and so destroyed) is skipped: collected points
    // never return.
    void Show();
    void Hide();

    bool isRandomSpawn = false;
    int id = 0;

    engine::SceneObject* SpawnedPoint() const { return spawnPointObj.Get(); }

private:
    engine::Ref<engine::SceneObject> spawnPointObj;
};

}  // namespace KAV
