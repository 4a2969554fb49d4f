/*
 * Turns catalogue entries into objects in the scene, in two ways that both end in MakePickup. For
 * the sections, StartAllSpawns asks each SpawnPoint to spawn, and that calls back into
 * GetSpawnPoint through Instance(), so this manager must be registered first. For scatters,
 * RandomSpawnPoints makes the objects itself and starts one MoveInArc task for each. Both ways
 * read `scorePoints`, the list copied from the catalogue in OnCreate; while it is empty, they make
 * nothing.
 */
#include "collect_run/SpawnPointManager.h"

#include <cmath>
#include <numbers>

#include "collect_run/TriggerEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"

namespace KAV {

using engine::Log;
using engine::SceneObject;

namespace {
constexpr int kSectionSlots = 6;
}

// Begins with six empty section slots. An empty slot is skipped wherever the sections are walked,
// and its position still counts as an index for ShowPointIndex.
SpawnPointManager::SpawnPointManager() : pointLists(kSectionSlots) {}

void SpawnPointManager::OnCreate() {
    // When registration fails, the catalogue is not read, so this object's own list stays empty.
    if (!Register(ServiceScope::Scene))
        return;
    // This copies the entries, so later changes to the catalogue component do not reach this
    // manager.
    if (scorePointSO)
        scorePoints = scorePointSO->scorePoints;
    else
        Log::Warning("SpawnPointManager \"" + Object().Path() +
                     "\": no score point catalogue (scorePointSO); no point can be made");
}

void SpawnPointManager::OnDestroy() {
    Unregister();
}

void SpawnPointManager::OnStart() {
    pointContainer = GetEngine().CreateObject(kPointContainerName);
    // Spawning must come before hiding, because Hide acts only on a point that already exists.
    // Both rely on the lists that PointList::OnCreate has filled by now.
    StartAllSpawns();
    HideAllPoint();
}

void SpawnPointManager::StartAllSpawns() {
    for (const engine::Ref<PointList>& section : pointLists) {
        if (!section)
            continue;
        for (const engine::Ref<KAV::SpawnPoint>& point : section->spawnPoints)
            if (point)
                point->Spawn();
    }
}

SceneObject* SpawnPointManager::GetSpawnPoint(int index, SceneObject* transform) {
    if (!transform)
        return nullptr;
    // The negative test comes first because the cast would turn -1 into a huge unsigned number.
    // With 16 entries, 0 to 15 pass and 16 is refused.
    if (index < 0 || static_cast<std::size_t>(index) >= scorePoints.size()) {
        Log::Warning("SpawnPointManager: spawn point \"" + transform->Path() +
                     "\" asks for entry " + std::to_string(index) + " of a catalogue of " +
                     std::to_string(scorePoints.size()) + "; it stays empty");
        return nullptr;
    }
    const ScorePoint& entry = scorePoints[static_cast<std::size_t>(index)];
    if (!entry.template_) {
        Log::Warning("SpawnPointManager: catalogue entry " + std::to_string(index) + " (\"" +
                     entry.name + "\") has no template; spawn point \"" + transform->Path() +
                     "\" stays empty");
        return nullptr;
    }
    SceneObject* point = entry.template_->Instantiate(GetEngine(), transform);
    if (!point)
        return nullptr;
    point->SetPosition(transform->Position());
    // The quaternion's first argument is w, so this is the identity: the point stands upright in
    // the world even under a rotated spawn point.
    point->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    MakePickup(*point, entry);
    return point;
}

// The same as GetSpawnPoint for callers that have no use for the made object.
void SpawnPointManager::SpawnPoint(int index, SceneObject* transform) {
    GetSpawnPoint(index, transform);
}

void SpawnPointManager::ShowPointIndex(int index) {
    for (std::size_t i = 0; i < pointLists.size(); ++i) {
        const engine::Ref<PointList>& section = pointLists[i];
        if (!section)
            continue;
        // The index is compared as a signed int, so -1 matches no section and every point gets
        // Hide.
        const bool shown = static_cast<int>(i) == index;
        for (const engine::Ref<KAV::SpawnPoint>& point : section->spawnPoints) {
            if (!point)
                continue;
            if (shown)
                point->Show();
            else
                point->Hide();
        }
    }
}

void SpawnPointManager::HideAllPoint() {
    for (const engine::Ref<PointList>& section : pointLists) {
        if (!section)
            continue;
        for (const engine::Ref<KAV::SpawnPoint>& point : section->spawnPoints)
            if (point)
                point->Hide();
    }
}

// Scattered points live under the container, not under a section, so
// showing and hiding sections leaves them alone.
void SpawnPointManager::RandomSpawnPoints(glm::vec3 center) {
    if (count < 1)
        return;
    if (scorePoints.empty()) {
        Log::Warning("SpawnPointManager: a scatter with an empty catalogue makes nothing");
        return;
    }
    engine::Random& random = GetEngine().Rng();
    for (int i = 0; i < count; ++i) {
        // The draws go index, then angle, for each point in turn.
        const int index = random.RangeInt(0, static_cast<int>(scorePoints.size()));
        const float angle = random.RangeFloat(0.0f, kFullTurn);
        const ScorePoint& entry = scorePoints[static_cast<std::size_t>(index)];
        // The two draws are already spent and no replacement is drawn, so a scatter can give fewer
        // than `count` points.
        if (!entry.template_)
            continue;
        SceneObject* point = entry.template_->Instantiate(GetEngine(), pointContainer.Get());
        if (!point)
            continue;
        point->SetPosition(center);
        point->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // With the centre at the origin and radius 5, angle 0 lands at (5, 0.6, 0) and a quarter
        // turn at (0, 0.6, 5).
        const glm::vec3 end{center.x + radius * std::cos(angle), center.y + kLandingHeight,
                            center.z + radius * std::sin(angle)};
        // The task outlives this loop, so it takes its own copy of the entry and holds the object
        // by Ref, which lets it notice when the object is gone.
        StartTask(MoveInArc(point, center, end, entry));
    }
}

// It only becomes a pickup when it lands: nothing collects it in flight.
engine::Task SpawnPointManager::MoveInArc(engine::Ref<SceneObject> obj, glm::vec3 start,
                                          glm::vec3 end, ScorePoint point) {
    float elapsed = 0.0f;
    while (elapsed < kArcDuration) {
        // Checked again after every wait, since the object can be destroyed between frames; the
        // flight then ends without making a pickup.
        if (!obj)
            co_return;
        elapsed += engine::Time::Delta();
        const float t = elapsed / kArcDuration;
        const glm::vec3 line = start + (end - start) * std::clamp(t, 0.0f, 1.0f);
        // A half sine wave added to the straight line: nothing at t = 0, the full 2 units at t =
        // 0.5, and back to about nothing at t = 1.
        const float lift = kArcHeight * std::sin(t * std::numbers::pi_v<float>);
        obj->SetPosition(line + glm::vec3(0.0f, lift, 0.0f));
        co_await engine::NextFrame();
    }
    if (!obj)
        co_return;
    // The frame steps rarely add up to exactly the flight time, so the landing spot is set
    // outright.
    obj->SetPosition(end);
    MakePickup(*obj, point);
}

// Uses the same circle and landing height as RandomSpawnPoints, but the `radius` argument hides
// the field of that name. Each call takes one draw from the shared random generator.
glm::vec3 SpawnPointManager::GetRandomPositionInRadius(glm::vec3 center, float radius) {
    const float angle = GetEngine().Rng().RangeFloat(0.0f, kFullTurn);
    return {center.x + std::cos(angle) * radius, center.y + kLandingHeight,
            center.z + std::sin(angle) * radius};
}

// The point's trigger calls the entry's effects once and then removes it.
void SpawnPointManager::MakePickup(SceneObject& point, const ScorePoint& entry) {
    point.AddComponentWith<TriggerEffect>([&entry](TriggerEffect& trigger) {
        // Each pickup gets its own copy of the event, so it does not depend on the entry
        // afterwards.
        trigger.triggerEvent = entry.buffEffect;
        trigger.triggerType = TriggerType::Enter;
        trigger.needDestroyWithTrigger = true;
    });
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(SpawnPointManager, "SpawnPointManager",
    .Field("scorePointSO", &SpawnPointManager::scorePointSO)
    .Field("spawnPoints", &SpawnPointManager::spawnPoints)
    .Field("pointLists", &SpawnPointManager::pointLists)
    .Field("radius", &SpawnPointManager::radius)
    .Field("count", &SpawnPointManager::count)
    .Operation("StartAllSpawns", &SpawnPointManager::StartAllSpawns)
    .Operation("ShowPointIndex", &SpawnPointManager::ShowPointIndex)
    .Operation("HideAllPoint", &SpawnPointManager::HideAllPoint));
// clang-format on

}  // namespace KAV
