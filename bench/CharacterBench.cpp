// The character controller's share of a frame: one character walking a
// steady circle over ground with ramps, steps and a moving lift among 200
// static boxes, with its orbit view (physics steps, the input step, sweeps,
// ground check, carrying, the view's sphere cast).
#include <benchmark/benchmark.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "AllocCounter.h"
#include "engine/character/CharacterCamera.h"
#include "engine/character/CharacterController.h"
#include "engine/character/CharacterInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void ReportAllocs(benchmark::State& state, std::uint64_t before) {
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(kavbench::AllocCount() - before) / frames : 0.0;
}

// Walks a circle: full input, the view turning steadily.
class CircleWalk : public engine::CharacterInput {
public:
    void MoveInput() override {
        Character().SetMoveInput(glm::vec3(0.3f, 0.0f, 1.0f));
        Character().ControlKeepDirection();
    }
    void CrouchInput() override { Character().AutoCrouch(); }
    void StrafeInput() override {}
    void JumpInput() override {}
    void RollInput() override {}
    glm::vec2 CameraAxes() override { return glm::vec2(0.5f, 0.0f); }
};

class Lift : public engine::Component {
public:
    void OnUpdate() override {
        const float t = static_cast<float>(engine::Time::GameTime());
        Object().SetPosition(glm::vec3(8.0f + 3.0f * std::sin(t), 0.25f, 0.0f));
    }
};

engine::SceneObject* Box(engine::Engine& engine, const glm::vec3& at, const glm::vec3& size,
                         float tiltDegrees = 0.0f) {
    engine::SceneObject* o = engine.CreateObject("Box");
    o->SetPosition(at);
    o->SetLocalScale(size);
    o->SetRotation(glm::angleAxis(glm::radians(tiltDegrees), glm::vec3(1, 0, 0)));
    o->AddComponent<engine::BoxCollider>();
    return o;
}

void BM_CharacterControllerFrame(benchmark::State& state) {
    engine::Engine engine;
    engine.AddModule<engine::PhysicsWorld>();
    Box(engine, glm::vec3(0, -0.5f, 0), glm::vec3(200, 1, 200));
    Box(engine, glm::vec3(-6, 0.5f, 4), glm::vec3(4, 0.4f, 8), -20.0f);
    for (int i = 0; i < 4; ++i)
        Box(engine, glm::vec3(4, 0.1f + 0.1f * i, -4 - i), glm::vec3(3, 0.2f + 0.2f * i, 1));
    Box(engine, glm::vec3(8, 0.25f, 0), glm::vec3(3, 0.5f, 3))->AddComponent<Lift>();
    // Boxes scattered round the circle's outside.
    for (int i = 0; i < 200; ++i) {
        const float a = static_cast<float>(i) * 0.0314f;
        const float r = 30.0f + static_cast<float>(i % 7);
        Box(engine, glm::vec3(r * std::cos(a), 0.5f, r * std::sin(a)), glm::vec3(1));
    }
    engine::SceneObject* hero = engine.CreateObject("Hero");
    hero->AddComponent<engine::CharacterController>();
    hero->AddComponent<CircleWalk>();
    auto* view = engine.CreateObject("View")->AddComponent<engine::CharacterCamera>();
    view->SetTarget(hero, 4.5f);
    // Once round the circle (the view turns 30 degrees a second) before
    // counting, so every list has met its largest contact set.
    for (int i = 0; i < 1500; ++i)
        engine.Frame(kFrame);
    const std::uint64_t before = kavbench::AllocCount();
    for (auto _ : state)
        engine.Frame(kFrame);
    ReportAllocs(state, before);
}
BENCHMARK(BM_CharacterControllerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
