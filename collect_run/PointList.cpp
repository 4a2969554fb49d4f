/*
 * Gathers one section's spawn points at creation, so that SpawnPointManager can walk them from its
 * OnStart.
 */
#include "collect_run/PointList.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"

namespace KAV {

void PointList::OnCreate() {
    spawnPoints.clear();
    for (SpawnPoint* point : Object().GetComponentsInChildren<SpawnPoint>(false))
        spawnPoints.emplace_back(point);
}

KAV_REGISTER(PointList, "PointList", );

}  // namespace KAV
