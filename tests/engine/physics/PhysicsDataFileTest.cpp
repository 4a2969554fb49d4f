/*
 * Loads scenes from JSON text and checks that the authored collider and body fields reach the
 * components, steer the simulation and can be changed by bound calls. The fixture builds an
 * engine, adds a physics world and a file loader to it, and each test loads a scene, looks
 * components up by path and compares getters, motion and log lines. One test follows good settings
 * through a fall and a set of fired operations, the other shows what is kept when a setting is
 * refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContactRecorder.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/TestEngine.h"
#include "tests/support/DataFileFolder.h"

namespace engine {
namespace {

// Fires a file's calls when the test says, to reach the physics types'
// operations the way editor-bound events do.
class PhysicsCalls : public Component {
public:
    // Filled from the "calls" list of the scene's Director object; the operations wait there until
    // the test invokes them.
    BoundEvent calls;
};

}  // namespace

// The two strings are the type and field names that kCourt uses for its Director, so they must
// change together.
KAV_REGISTER(PhysicsCalls, "PhysicsCalls", .Field("calls", &PhysicsCalls::calls));

namespace {

using Calls = std::vector<std::string>;

TestEngine::Options OneStepPerFrame() {
    TestEngine::Options options;
    options.frameTime = 0.02;
    return options;
}

class PhysicsDataFileTest : public ::testing::Test {
protected:
    // Gives null both for an unknown path and for an object without a T, so the tests assert the
    // result before they use it.
    template <class T>
    T* Get(const std::string& path) {
        SceneObject* object = t_->FindPath(path);
        return object ? object->GetComponent<T>() : nullptr;
    }

    // Must stay the first member: the world and the file loader below are built from its engine,
    // and members are initialized in declaration order and destroyed in reverse.
    TestEngine t_{OneStepPerFrame()};
    PhysicsWorld& world_ = t_.GetEngine().AddModule<PhysicsWorld>();
    DataFileFolder files_{t_.GetEngine()};
};

// A ball held to a vertical line falls through a trigger onto the ground's
// top face (y = 0); a kinematic lift waits until the calls let it fall.
const char* const kCourt = R"({
  "objects": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "fields": {
      "size": [10, 1, 10], "center": [0, -0.5, 0]}}]},
    {"name": "Ball", "transform": {"position": [0.5, 3, 0]}, "components": [
      {"type": "SphereCollider", "fields": {"radius": 0.25, "center": [0, 0.25, 0]}},
      {"type": "RigidBody", "fields": {"mass": 2, "drag": 0.1, "angularDrag": 0.2,
        "constraints": ["FreezePositionX", "FreezePositionZ", "FreezeRotation"]}}]},
    {"name": "Zone", "transform": {"position": [0.5, 1.5, 0]}, "components": [
      {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.5, "direction": "X",
                                             "isTrigger": true}}]},
    {"name": "Lift", "transform": {"position": [5, 2, 0]}, "components": [
      {"type": "BoxCollider", "fields": {"size": [1, 0.2, 1]}},
      {"type": "RigidBody", "fields": {"isKinematic": true, "useGravity": false}}]},
    {"name": "Director", "components": [{"type": "PhysicsCalls", "fields": {"calls": [
      {"target": "Lift", "component": "RigidBody", "operation": "SetKinematic", "argument": false},
      {"target": "Lift", "component": "RigidBody", "operation": "SetUseGravity", "argument": true},
      {"target": "Zone", "component": "CapsuleCollider", "operation": "SetTrigger", "argument": false}
    ]}}]}
  ]
})";

TEST_F(PhysicsDataFileTest, BodiesAndCollidersAuthoredInASceneFileSimulateAsSet) {
    ASSERT_TRUE(DataFileFolder::RegistrationsAreClean());
    ASSERT_TRUE(files_.LoadSceneText(kCourt));

    auto* ground = Get<BoxCollider>("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->Size(), glm::vec3(10, 1, 10));
    EXPECT_EQ(ground->Center(), glm::vec3(0, -0.5f, 0));
    EXPECT_FALSE(ground->IsTrigger());

    auto* ballShape = Get<SphereCollider>("Ball");
    auto* ball = Get<RigidBody>("Ball");
    ASSERT_NE(ballShape, nullptr);
    ASSERT_NE(ball, nullptr);
    EXPECT_FLOAT_EQ(ballShape->Radius(), 0.25f);
    EXPECT_FLOAT_EQ(ball->Mass(), 2.0f);
    EXPECT_FLOAT_EQ(ball->Drag(), 0.1f);
    EXPECT_FLOAT_EQ(ball->AngularDrag(), 0.2f);
    EXPECT_TRUE(ball->UseGravity());
    EXPECT_FALSE(ball->IsKinematic());
    // The three names in the scene's list combine into one set of flags.
    EXPECT_EQ(ball->Constraints(), BodyConstraints::FreezePositionX |
                                       BodyConstraints::FreezePositionZ |
                                       BodyConstraints::FreezeRotation);
    EXPECT_TRUE(ball->InWorld());

    auto* zone = Get<CapsuleCollider>("Zone");
    ASSERT_NE(zone, nullptr);
    EXPECT_FLOAT_EQ(zone->Radius(), 0.3f);
    EXPECT_FLOAT_EQ(zone->Height(), 1.5f);
    EXPECT_EQ(zone->Direction(), CapsuleCollider::Axis::X);
    EXPECT_TRUE(zone->IsTrigger());
    // Added before the first step so that no contact is missed. The ball's underside starts at y =
    // 3 and the capsule, lying along x, reaches up to 1.5 + 0.3 = 1.8, so they begin apart.
    auto* zoneCalls = zone->Object().AddComponent<ContactRecorder>();

    auto* lift = Get<RigidBody>("Lift");
    ASSERT_NE(lift, nullptr);
    EXPECT_TRUE(lift->IsKinematic());
    EXPECT_FALSE(lift->UseGravity());

    // The sphere's centre sits 0.25 above the object's origin and its radius is 0.25, so a ball at
    // rest on the ground has its origin at y = 0. Its top is then at 0.5, below the zone's
    // underside at 1.2, which is why the exit has been logged too.
    t_.StepFor(3.0);
    SceneObject& ballObject = ball->Object();
    EXPECT_NEAR(ballObject.Position().y, 0.0f, 0.02f);
    EXPECT_NEAR(ballObject.Position().x, 0.5f, 1e-4f);
    EXPECT_EQ(zoneCalls->Transitions(), (Calls{"TriggerEnter Ball", "TriggerExit Ball"}));
    EXPECT_NEAR(lift->Object().Position().y, 2.0f, 1e-5f);

    // Runs the Director's three operations, which turn the lift into a falling body and the zone
    // into a solid collider.
    Get<PhysicsCalls>("Director")->calls.Invoke();
    EXPECT_FALSE(lift->IsKinematic());
    EXPECT_TRUE(lift->UseGravity());
    EXPECT_FALSE(zone->IsTrigger());
    // The public field is checked beside the getter because a setter has to keep both in step.
    EXPECT_FALSE(zone->isTrigger);
    // Half a second of free fall is about 0.5 * 9.81 * 0.25 = 1.23 m, which takes the lift from y
    // = 2 to about 0.77.
    t_.StepFor(0.5);
    EXPECT_LT(lift->Object().Position().y, 1.0f);
}

TEST_F(PhysicsDataFileTest, AnAuthoredSettingTheSetterRefusesKeepsTheDefaultWithAWarning) {
    // Size and mass hold values their setters refuse, while the drag is valid and shows that a
    // refused field does not stop the others on the same component.
    ASSERT_TRUE(files_.LoadSceneText(R"({"objects": [{"name": "Crate", "components": [
      {"type": "BoxCollider", "fields": {"size": [-1, 1, 1]}},
      {"type": "RigidBody", "fields": {"mass": 0, "drag": 0.5}}]}]})"));
    auto* box = Get<BoxCollider>("Crate");
    auto* body = Get<RigidBody>("Crate");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(box->Size(), glm::vec3(1.0f));
    EXPECT_EQ(box->size, glm::vec3(1.0f)) << "the field tells the size the collider kept";
    EXPECT_FLOAT_EQ(body->Mass(), 1.0f);
    // The field goes back to the default of 1 as well, so it does not go on showing the refused 0.
    EXPECT_FLOAT_EQ(body->mass, 1.0f);
    EXPECT_FLOAT_EQ(body->Drag(), 0.5f);
    EXPECT_TRUE(
        t_.Log().Contains("box collider on \"Crate\": size must be finite and not negative"));
    EXPECT_TRUE(t_.Log().Contains("rigid body on \"Crate\": mass must be positive and finite"));
}

}  // namespace
}  // namespace engine
