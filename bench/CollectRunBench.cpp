// One frame of the collect run in play: the authored run scene loaded
// through the data layer, every score point spawned and shown, the
// character running a circle through the meadow with its view following,
// the movers, belts and scrolling surfaces of all three sections going.
// The run must allocate nothing per frame and leave most of a frame's
// budget to drawing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>

#include <glm/geometric.hpp>

#include "AllocCounter.h"
#include "collect_run/ParameterManager.h"
#include "collect_run/SpawnPoint.h"
#include "collect_run/SpawnPointManager.h"
#include "engine/anim/AnimationLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/character/CharacterController.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/data/DataLayer.h"
#include "engine/data/SceneManifestFile.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshLoader.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/PointerSystem.h"
#include "engine/ui/UISystem.h"

namespace {

constexpr int kRunBuildIndex = 2;
constexpr double kFrame = 1.0 / 60.0;

bool FindAssets(std::filesystem::path& assets, std::filesystem::path& generated) {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
        return false;
    const std::filesystem::path build = std::filesystem::path(self).parent_path().parent_path();
    generated = build / "generated" / "Resources";
    for (std::filesystem::path p = build; !p.empty() && p != p.parent_path(); p = p.parent_path())
        if (std::filesystem::exists(p / "assets" / "scenes.json")) {
            assets = p / "assets";
            return std::filesystem::exists(generated);
        }
    return false;
}

struct Run {
    engine::Engine engine{engine::Engine::Options{11u, nullptr}};
    engine::InputSystem& input = engine.AddModule<engine::InputSystem>();
    engine::PointerSystem& pointers = engine.AddModule<engine::PointerSystem>();
    engine::PhysicsWorld& physics = engine.AddModule<engine::PhysicsWorld>();
    engine::AudioSystem& audio = engine.AddModule<engine::AudioSystem>();
    engine::UISystem& ui = engine.AddModule<engine::UISystem>();
    engine::RenderSystem& render = engine.AddModule<engine::RenderSystem>();
};

// Steers the character round a circle of `radius` about `centre`: the stick
// points along the circle (with a pull back onto it), in the view's frame,
// as a player holding a key and turning would.
void Steer(const engine::SceneObject& player, const glm::vec3& centre, float radius) {
    glm::vec3 out = player.Position() - centre;
    out.y = 0.0f;
    const float distance = glm::length(out);
    const glm::vec3 radial = distance > 1e-3f ? out / distance : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 along{-radial.z, 0.0f, radial.x};
    const glm::vec3 wanted = glm::normalize(along + radial * (radius - distance) * 0.5f);
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    if (const engine::Camera* camera = engine::Camera::Main())
        forward = camera->Object().Forward();
    forward.y = 0.0f;
    forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    const glm::vec3 right{forward.z, 0.0f, -forward.x};
    engine::Input::Feed().SetAxis("Horizontal", glm::dot(wanted, right));
    engine::Input::Feed().SetAxis("Vertical", glm::dot(wanted, forward));
}

void BM_CollectRunFrame(benchmark::State& state) {
    std::filesystem::path assets, generated;
    if (!FindAssets(assets, generated)) {
        state.SkipWithError("assets or generated resources not found beside the build");
        return;
    }
    Run run;
    engine::Resources::SetRoot((assets / "Resources").string());
    engine::Resources::AddRoot(generated.string());
    engine::AudioClip::RegisterAssetType();
    engine::AnimationLoader::Register();
    engine::MeshLoader::Register();
    engine::DataLayer::Install(run.engine);
    if (!engine::SceneManifestFile::Load((assets / "scenes.json").string(), assets.string(),
                                         run.engine.Scenes().Manifest()) ||
        !run.engine.Scenes().LoadNow(kRunBuildIndex)) {
        state.SkipWithError("the collect-run scene is refused");
        return;
    }
    run.engine.Frame(kFrame);
    KAV::ParameterManager* rules = KAV::ParameterManager::Instance();
    KAV::SpawnPointManager* spawner = KAV::SpawnPointManager::Instance();
    if (!rules || !spawner || !rules->player) {
        state.SkipWithError("the run has no rules, spawner or player");
        return;
    }
    rules->countdownTimer = rules->countdownTime = 1e9f;  // the run must outlast the measurement
    engine::SceneObject& player = *rules->player;
    auto* character = player.GetComponent<engine::CharacterController>();
    // Every point shown, in every section (more than play ever shows).
    int shown = 0;
    for (const auto& section : spawner->pointLists)
        for (const auto& marker : section->spawnPoints) {
            marker->Show();
            shown += marker->SpawnedPoint() ? 1 : 0;
        }
    // A clear circle in the meadow, away from its points.
    const glm::vec3 centre{8.0f, 0.0f, 2.0f};
    const float radius = 3.5f;
    if (character)
        character->Teleport(centre + glm::vec3(radius, 0.0f, 0.0f));
    for (int i = 0; i < 240; ++i) {  // up to speed, footsteps sounding, view settled
        Steer(player, centre, radius);
        run.engine.Frame(kFrame);
    }
    const int scoreBefore = rules->scoreCurrent;
    const std::uint64_t before = kavbench::AllocCount();
    for (auto _ : state) {
        Steer(player, centre, radius);
        run.engine.Frame(kFrame);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(kavbench::AllocCount() - before) / frames : 0.0;
    state.counters["points_shown"] = shown;
    state.counters["speed"] = character ? character->HorizontalSpeed() : 0.0f;
    state.counters["picked_up"] = rules->scoreCurrent - scoreBefore;
}
BENCHMARK(BM_CollectRunFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
