/*
 * Checks the character components as they come from data and not from the fixture's code. The
 * first test loads a scene text, compares the fields with what was written, then plays a second to
 * see that character and view work together. The second gives a controller sizes that no capsule
 * can have and expects it to correct them and log a warning.
 */
#include <gtest/gtest.h>

#include "engine/character/CharacterCamera.h"
#include "engine/character/CharacterController.h"
#include "engine/character/CharacterInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/testing/TestEngine.h"
#include "tests/support/DataFileFolder.h"

namespace engine {
namespace {

// Hero and View name each other, through `cameraObject` and `target`, and Hero comes first, so its
// reference points to an object further down the list. The ground's top is at y = 0 and Hero
// starts 1 m above it.
const char* const kScene = R"({
  "objects": [
    {"name": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [20, 1, 20]},
     "tag": "Stone", "components": [{"type": "BoxCollider"}]},
    {"name": "Hero", "transform": {"position": [0, 1, 0]}, "components": [
      {"type": "CharacterController", "fields": {"radius": 0.3, "height": 1.6,
        "crouchHeight": 1.0, "slopeLimit": 40, "stepOffset": 0.3, "walkSpeed": 2,
        "sprintSpeed": 5, "jumpHeight": 1.0, "cameraObject": "View"}},
      {"type": "CharacterInput", "fields": {"useRollInput": false, "invertCameraVertical": true,
        "mouseSensitivity": 2.5}}]},
    {"name": "View", "components": [{"type": "CharacterCamera", "fields": {"target": "Hero",
      "distance": 5, "pitchLimits": [-20, 50], "collisionRadius": 0.3}}]}
  ]
})";

TEST(CharacterDataFile, AuthoredCharacterViewAndReadersPlayAsSet) {
    TestEngine te;
    // Added before the scene loads, so that physics is there when the colliders and the controller
    // are made.
    te.GetEngine().AddModule<PhysicsWorld>();
    DataFileFolder files(te.GetEngine());
    ASSERT_TRUE(files.LoadSceneText(kScene));

    SceneObject* hero = te->FindPath("Hero");
    ASSERT_NE(hero, nullptr);
    auto* controller = hero->GetComponent<CharacterController>();
    auto* readers = hero->GetComponent<CharacterInput>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(readers, nullptr);
    EXPECT_FLOAT_EQ(controller->walkSpeed, 2.0f);
    EXPECT_FLOAT_EQ(controller->slopeLimit, 40.0f);
    EXPECT_FALSE(readers->useRollInput);
    EXPECT_TRUE(readers->invertCameraVertical);
    // The controller gave itself its capsule and its kinematic body.
    auto* capsule = hero->GetComponent<CapsuleCollider>();
    auto* body = hero->GetComponent<RigidBody>();
    ASSERT_NE(capsule, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(capsule->Radius(), 0.3f);
    EXPECT_FLOAT_EQ(capsule->Height(), 1.6f);
    // The centre is at half the height, 1.6 / 2 = 0.8, which puts the capsule's lowest point at
    // the object's position, the feet.
    EXPECT_EQ(capsule->Center(), glm::vec3(0, 0.8f, 0));
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_TRUE(body->ReportsStaticContacts());

    auto* view = te->FindPath("View")->GetComponent<CharacterCamera>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pitchLimits, glm::vec2(-20, 50));
    // Long enough for the character to drop the 1 m to the ground and for the view to reach its
    // distance.
    te.StepFor(1.0);
    EXPECT_EQ(controller->ViewCamera(), view);
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_NEAR(hero->Position().y, 0.0f, 0.01f);
    EXPECT_NEAR(view->CurrentDistance(), 5.0f, 0.01f);
}

TEST(CharacterDataFile, ACapsuleThatCannotBeIsMendedWithAWarning) {
    TestEngine te;
    te.GetEngine().AddModule<PhysicsWorld>();
    SceneObject* hero = te.Create("Hero");
    // The values go in through the callback so that the controller finds them when it sets itself
    // up; the height is checked below without a step in between.
    auto* controller = hero->AddComponentWith<CharacterController>([](CharacterController& c) {
        c.radius = 0.5f;
        c.height = 0.4f;  // lower than its two caps
        c.crouchHeight = 3.0f;
    });
    // Two caps of radius 0.5 need a height of at least 2 * 0.5 = 1.0, so 0.4 is raised to that.
    EXPECT_FLOAT_EQ(controller->CurrentHeight(), 1.0f);
    EXPECT_TRUE(te.Log().Contains("heights must hold the capsule"));
}

}  // namespace
}  // namespace engine
