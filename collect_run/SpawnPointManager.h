#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "collect_run/PointList.h"
#include "collect_run/ScorePoint.h"
#include "collect_run/ScorePointScriptObject.h"
#include "common/Service.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace KAV {

// Makes the score points of the collect run. At game start every spawn point
// of every section gets one point and all are hidden; the rules then show one
// section at a time (ShowPointIndex). Scatters throw new points from a centre
// to a circle around it, and each becomes a pickup when it lands.
class SpawnPointManager : public engine::Component, public Service<SpawnPointManager> {
public:
    static constexpr const char* kPointContainerName = "PointContainer";
    // The flight of a scattered point: how long it takes, how high it arcs
    // above the straight line, and how far above the centre it lands.
    static constexpr float kArcDuration = 1.0f;
    static constexpr float kArcHeight = 2.0f;
    static constexpr float kLandingHeight = 0.6f;
    static constexpr float kFullTurn = 6.2831855f;

    SpawnPointManager();

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void StartAllSpawns();
    // Makes catalogue entry `index` at `transform` (as its child, keeping the
    // world position, no rotation) and makes it a one-shot pickup. An index
    // outside the catalogue leaves that spawn point empty: one warning, null.
    engine::SceneObject* GetSpawnPoint(int index, engine::SceneObject* transform);
    void SpawnPoint(int index, engine::SceneObject* transform);
    // Shows section `index` and hides the others; an index that matches no
    // section hides them all.
    void ShowPointIndex(int index);
    void HideAllPoint();
    void RandomSpawnPoints(glm::vec3 center);
    engine::Task MoveInArc(engine::Ref<engine::SceneObject> obj, glm::vec3 start, glm::vec3 end,
                           ScorePoint point);
    glm::vec3 GetRandomPositionInRadius(glm::vec3 center, float radius);

    // Designer settings.
    engine::Ref<ScorePointScriptObject> scorePointSO;
    std::vector<engine::Ref<engine::SceneObject>> spawnPoints;  // read by nothing
    std::vector<engine::Ref<PointList>> pointLists;
    float radius = 5.0f;
    int count = 2;

    const std::vector<ScorePoint>& ScorePoints() const { return scorePoints; }
    engine::SceneObject* PointContainer() const { return pointContainer.Get(); }

private:
    static void MakePickup(engine::SceneObject& point, const ScorePoint& entry);

    std::vector<ScorePoint> scorePoints;
    engine::Ref<engine::SceneObject> pointContainer;
};

}  // namespace KAV
