#include <gtest/gtest.h>

#include "RunFixture.h"
#include "collect_run/FastTransition.h"
#include "engine/character/CharacterController.h"
#include "engine/physics/BoxCollider.h"

namespace KAV::runtest {
namespace {

// The collect run's conveyor under the engine's character: the belt's force
// reaches the character's kinematic body, and the character drifts with it.
TEST_F(RunTest, AConveyorCarriesTheCharacterStandingOnIt) {
    engine::SceneObject* belt = te.Create("Belt");
    belt->SetPosition({0.0f, -0.1f, 0.0f});
    belt->AddComponent<engine::BoxCollider>()->SetSize({4.0f, 0.2f, 20.0f});
    auto* push = belt->AddComponent<FastTransition>();
    push->direction = glm::vec3(0.0f, 0.0f, 1.0f);
    push->force = 15.0f;

    engine::SceneObject* runner = te.Create("Runner");
    runner->SetPosition({0.0f, 0.0f, -6.0f});
    auto* character = runner->AddComponent<engine::CharacterController>();
    te.StepFor(2.0);
    EXPECT_TRUE(character->IsGrounded());
    EXPECT_GT(runner->Position().z, -4.0f);
    EXPECT_GT(character->Velocity().z, 1.0f);
    EXPECT_NEAR(runner->Position().x, 0.0f, 0.01f);
}

}  // namespace
}  // namespace KAV::runtest
