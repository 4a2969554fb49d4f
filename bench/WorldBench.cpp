// Game-side cost of a 3D frame: physics, moving objects, culling and the
// world draw list, as the collect run's scenes will have them.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocCounter.h"
#include "engine/character/CharacterController.h"
#include "engine/character/CharacterFigure.h"
#include "engine/character/CharacterInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshDisplay.h"
#include "engine/render/RenderSystem.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Sways its object from side to side, as the run's movers and pickups do.
class Sway : public engine::Component {
public:
    void OnUpdate() override {
        phase += 0.05f;
        Object().SetLocalPosition(origin + glm::vec3(std::sin(phase), 0.0f, 0.0f));
    }
    glm::vec3 origin{0.0f};
    float phase = 0.0f;
};

// Walks a steady circle: full input, turning its way.
class CircleWalk : public engine::CharacterInput {
public:
    void MoveInput() override {
        heading += 0.01f;
        Character().SetMoveInput(glm::vec3(std::sin(heading), 0.0f, std::cos(heading)));
        Character().ControlKeepDirection();
    }
    void CrouchInput() override { Character().AutoCrouch(); }
    float heading = 0.0f;
};

// 2,000 meshes on a 40 x 50 grid ahead of and around a perspective camera
// (about half of them in its view), every tenth one swaying with a
// collider that physics syncs each step, on a ground box, and one character
// walking a circle among them with its figure.
void BM_World3DFrame(benchmark::State& state) {
    engine::Screen::SetSize(1920, 1080);
    engine::Engine engine;
    engine.AddModule<engine::PhysicsWorld>();
    engine::RenderSystem& render = engine.AddModule<engine::RenderSystem>();

    engine::SceneObject* camera = engine.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->SetLocalPosition({0.0f, 4.0f, -8.0f});
    camera->SetLocalEulerAngles({15.0f, 0.0f, 0.0f});
    camera->AddComponent<engine::Camera>()->farClip = 120.0f;
    engine.CreateObject("Sun")->AddComponent<engine::Light>();
    engine::SceneObject* ground = engine.CreateObject("Ground");
    ground->SetLocalScale({40.0f, 1.0f, 200.0f});
    ground->AddComponent<engine::BoxCollider>();

    const engine::MeshPrimitive shapes[] = {
        engine::MeshPrimitive::Box, engine::MeshPrimitive::Sphere, engine::MeshPrimitive::Cylinder,
        engine::MeshPrimitive::Ramp};
    constexpr int kObjects = 2000;
    for (int i = 0; i < kObjects; ++i) {
        engine::SceneObject* o = engine.CreateObject("Mesh");
        const glm::vec3 at((i % 40) * 2.0f - 40.0f, 1.0f, (i / 40) * 3.0f - 30.0f);
        o->SetLocalPosition(at);
        o->AddComponent<engine::MeshDisplay>()->primitive = shapes[i % 4];
        if (i % 10 == 0) {
            o->AddComponent<Sway>()->origin = at;
            o->AddComponent<engine::BoxCollider>();
        }
    }
    // One character walking its circle among them, with its figure.
    engine::SceneObject* hero = engine.CreateObject("Hero");
    hero->SetLocalPosition({-10.0f, 0.5f, 5.0f});
    hero->AddComponent<engine::CharacterController>();
    hero->AddComponent<CircleWalk>();
    hero->AddComponent<engine::CharacterFigure>();
    // Past the first-frame starts and the lists' growth, and once round the
    // circle so the contact lists have met their largest set.
    for (int i = 0; i < 700; ++i)
        engine.Frame(kFrame);
    const std::uint64_t before = kavbench::AllocCount();
    for (auto _ : state)
        engine.Frame(kFrame);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(kavbench::AllocCount() - before) / frames : 0.0;
    state.counters["meshes_drawn"] = static_cast<double>(render.MeshDraws().size());
}
BENCHMARK(BM_World3DFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
