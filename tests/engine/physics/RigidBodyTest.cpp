/*
 * Builds small scenes, advances the engine in steps of 0.02 s, and checks where rigid bodies end
 * up, how fast they move and which contact calls their objects receive. Recorders and body
 * settings go on before the step they are meant to affect, and positions, velocities and recorded
 * calls are read back after it. The expected numbers are worked out by hand from box half heights,
 * radii and step counts, so a change to the step length or the default collider size shifts many
 * of them. Tolerances leave room for the solver's small overlap and for the integration error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/ContactRecorder.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using Calls = std::vector<std::string>;

// Adds two builders to the physics fixture: one for a box that falls, one for a sphere that
// gravity leaves alone. The second lets a test put any change in velocity down to its own forces.
class RigidBodies : public PhysicsFixture {
protected:
    // Collider and body keep their default settings. Tests count on a box one unit high and
    // centred on the object, so a crate resting on a top face at 0.5 ends with its centre at 1.0.
    SceneObject* FallingBox(const std::string& name, const glm::vec3& position) {
        SceneObject* o = te.Create(name);
        o->SetPosition(position);
        o->AddComponent<BoxCollider>();
        o->AddComponent<RigidBody>();
        return o;
    }
    // A body alone in space, out of gravity's reach.
    RigidBody* FloatingBody(float mass) {
        // The object is left where it was created. Tests read its position as distance travelled,
        // so they count on that being the origin.
        SceneObject* o = te.Create("Floater");
        o->AddComponent<SphereCollider>();
        auto* body = o->AddComponent<RigidBody>();
        body->SetMass(mass);
        body->SetUseGravity(false);
        return body;
    }
};

TEST_F(RigidBodies, FallingBodyLandsOnStaticBoxAndReportsCollisionStayWhileResting) {
    SceneObject* ground = StaticBox("Ground", {0, 0, 0}, {10, 1, 10});
    auto* groundCalls = ground->AddComponent<ContactRecorder>();
    SceneObject* crate = FallingBox("Crate", {0, 3, 0});
    auto* crateCalls = crate->AddComponent<ContactRecorder>();

    // The crate's bottom starts at 2.5 and has 2 units to fall, which takes about 0.64 s. The rest
    // of the three seconds is for settling.
    te.StepFor(3.0);

    // Resting on the ground's top face (y = 0.5) with its own half height.
    EXPECT_NEAR(crate->Position().y, 1.0f, 0.02f);
    EXPECT_NEAR(crate->Position().x, 0.0f, 0.01f);
    EXPECT_NEAR(crate->GetComponent<RigidBody>()->Velocity().y, 0.0f, 0.05f);
    // Transitions leaves out the Stay calls, so this also proves that the crate did not bounce off
    // and land a second time.
    EXPECT_EQ(crateCalls->Transitions(), (Calls{"CollisionEnter Ground"}));
    EXPECT_EQ(groundCalls->Transitions(), (Calls{"CollisionEnter Crate"}));

    // Start from an empty list so that only the resting phase is counted. Twenty steps must then
    // give twenty Stays and, by the size check, no other call.
    crateCalls->calls.clear();
    te.Step(20);
    EXPECT_EQ(crateCalls->Count("CollisionStay", "Ground"), 20);
    EXPECT_EQ(crateCalls->calls.size(), 20u);
}

TEST_F(RigidBodies, FreeFallFollowsDefaultGravity) {
    SceneObject* crate = FallingBox("Crate", {0, 100, 0});
    EXPECT_EQ(world.Gravity(), glm::vec3(0.0f, -9.81f, 0.0f));

    // Each step adds 9.81 * 0.02 to the speed before moving the body. Fifty steps sum to 9.81 *
    // 0.0004 * 1275 = 5.003 units of fall against 4.905 by the formula, and that gap of about 0.1
    // is what the 0.15 tolerance below allows for.
    te.Step(50);  // one second

    EXPECT_NEAR(crate->GetComponent<RigidBody>()->Velocity().y, -9.81f, 0.01f);
    // Bullet integrates velocity first, so the fall is a step's worth longer
    // than g t^2 / 2.
    EXPECT_NEAR(crate->Position().y, 100.0f - 0.5f * 9.81f, 0.15f);
}

TEST_F(RigidBodies, BodyLeavingTheGroundReportsCollisionExit) {
    SceneObject* ground = StaticBox("Ground", {0, 0, 0}, {10, 1, 10});
    auto* groundCalls = ground->AddComponent<ContactRecorder>();
    // At y = 1 the crate's bottom already meets the ground's top face, so the ten steps before the
    // launch are enough for the Enter.
    SceneObject* crate = FallingBox("Crate", {0, 1.0f, 0});
    te.Step(10);

    // VelocityChange ignores mass, so the launch speed is 8 whatever the default mass is. Ten
    // steps later the crate has risen 1.6 less about 0.22 for gravity, to roughly 2.38.
    crate->GetComponent<RigidBody>()->AddForce({0, 8, 0}, ForceMode::VelocityChange);
    te.Step(10);

    EXPECT_EQ(groundCalls->Transitions(), (Calls{"CollisionEnter Crate", "CollisionExit Crate"}));
    EXPECT_GT(crate->Position().y, 2.0f);
}

// One row of the force table. The name ends up in the test's own name, so it must hold only
// letters and digits.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed;  // after one step, for a push of 10 on a body of mass 2
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ForceCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const ForceCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface is mixed in, rather than TestWithParam, because the fixture already brings
// the test base class and a second one would clash.
class ForceModes : public RigidBodies, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, PushOfTenOnMassTwoGivesTheModesSpeed) {
    RigidBody* body = FloatingBody(2.0f);
    body->AddForce({10, 0, 0}, GetParam().mode);
    te.Step();

    EXPECT_NEAR(body->Velocity().x, GetParam().expectedSpeed, 1e-4f);
    EXPECT_NEAR(body->Velocity().y, 0.0f, 1e-6f);
    // The step moved the object by the new speed.
    EXPECT_NEAR(body->Object().Position().x, GetParam().expectedSpeed * 0.02f, 1e-5f);

    // Continuous modes last one step only; the speed then holds.
    te.Step();
    // A force that was kept by mistake would push again here: the Force case would read 0.2
    // instead of 0.1.
    EXPECT_NEAR(body->Velocity().x, GetParam().expectedSpeed, 1e-4f);
}

// Mass divides Force and Impulse, and the step length scales Force and Acceleration. The four
// speeds are therefore 0.1, 0.2, 5 and 10, far enough apart that mixing up two modes fails.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, ForceModes,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2.0f * 0.02f},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * 0.02f},
                      ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2.0f},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
    [](const ::testing::TestParamInfo<ForceCase>& info) { return std::string(info.param.name); });

TEST_F(RigidBodies, SteadyForceFromThePhysicsStepAccelerates) {
    // A force lasts a single step, so a steady push has to be added again from each physics step.
    struct Thruster : Component {
        void OnPhysicsStep() override { GetComponent<RigidBody>()->AddForce({4, 0, 0}); }
    };
    RigidBody* body = FloatingBody(2.0f);
    body->Object().AddComponent<Thruster>();
    te.Step();  // components take part in physics steps once started
    // The speed is taken after the first step and only the gain is checked, so it does not matter
    // whether the thruster already pushed during that step.
    const float before = body->Velocity().x;

    te.Step(50);

    EXPECT_NEAR(body->Velocity().x - before, 2.0f, 1e-3f);  // a = F / m = 2 for one second
}

TEST_F(RigidBodies, VelocityMovesTheObjectAndIsKeptWhileTheBodyIsOutOfTheWorld) {
    RigidBody* body = FloatingBody(1.0f);
    body->SetVelocity({1, 0, 0});
    te.Step(50);
    EXPECT_NEAR(body->Object().Position().x, 1.0f, 1e-3f);

    body->SetEnabled(false);
    // While disabled the body still answers with its last velocity, which it needs again when it
    // comes back.
    EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-5f);
    te.Step(10);
    EXPECT_NEAR(body->Object().Position().x, 1.0f, 1e-3f);  // out of the world: still

    body->SetEnabled(true);
    // No velocity is set again. Half a second at the kept 1 m/s takes the object from 1.0 to 1.5.
    te.Step(25);
    EXPECT_NEAR(body->Object().Position().x, 1.5f, 1e-3f);
}

TEST_F(RigidBodies, BodyWithoutGravityOrFrozenHeightStaysUp) {
    // The three boxes stand 5 units apart so that they cannot touch and each shows the effect of
    // its own setting. The plain one is the control: it drops about 5 units in the second.
    SceneObject* floating = FallingBox("Floating", {0, 10, 0});
    floating->GetComponent<RigidBody>()->SetUseGravity(false);
    SceneObject* pinned = FallingBox("Pinned", {5, 10, 0});
    pinned->GetComponent<RigidBody>()->SetConstraints(BodyConstraints::FreezePositionY);
    SceneObject* falling = FallingBox("Falling", {10, 10, 0});

    te.Step(50);

    EXPECT_FLOAT_EQ(floating->Position().y, 10.0f);
    EXPECT_FLOAT_EQ(pinned->Position().y, 10.0f);
    EXPECT_LT(falling->Position().y, 6.0f);

    // The switch must also work on a body that is already in the world and has not moved for fifty
    // steps.
    floating->GetComponent<RigidBody>()->SetUseGravity(true);
    te.Step(10);
    EXPECT_LT(floating->Position().y, 10.0f);
}

TEST_F(RigidBodies, KinematicBodyStaysWhereCodePutsItAndPushesDynamicBodies) {
    SceneObject* pusher = te.Create("Pusher");
    pusher->SetPosition({-2, 0, 0});
    pusher->AddComponent<BoxCollider>();
    pusher->AddComponent<RigidBody>()->SetKinematic(true);
    SceneObject* crate = FallingBox("Crate", {0, 0, 0});
    crate->GetComponent<RigidBody>()->SetUseGravity(false);
    auto* crateCalls = crate->AddComponent<ContactRecorder>();

    // Stepping before the first move gives gravity time to show. A dynamic body would have dropped
    // about 0.2 by now.
    te.Step(10);
    EXPECT_FLOAT_EQ(pusher->Position().y, 0.0f);  // no gravity on a kinematic body
    for (int i = 1; i <= 25; ++i) {
        // 25 moves of 0.08 take the pusher from -2 to 0. The gap between the two facing sides is 1
        // unit, so they meet around the 13th move, and at the end the pusher's face at 0.5 holds
        // the crate's centre near 1.0 or beyond.
        pusher->SetPosition({-2.0f + 0.08f * static_cast<float>(i), 0, 0});
        te.Step();
    }

    EXPECT_FLOAT_EQ(pusher->Position().x, 0.0f);
    EXPECT_GT(crate->Position().x, 0.9f);  // pushed ahead of the pusher's face
    EXPECT_EQ(crateCalls->Count("CollisionEnter", "Pusher"), 1);
}

TEST_F(RigidBodies, DynamicBodyMovedByCodeIsPutThereAndKeepsGoing) {
    RigidBody* body = FloatingBody(1.0f);
    body->SetVelocity({0, 0, 1});
    te.Step(5);

    body->Object().SetPosition({7, 0, 0});
    te.Step(5);

    // Teleported, and 5 more steps at 1 m/s from there.
    EXPECT_NEAR(body->Object().Position().x, 7.0f, 1e-4f);
    // The teleport also put z back to 0, so this is the 0.1 travelled since then and not the 0.2
    // of all ten steps.
    EXPECT_NEAR(body->Object().Position().z, 0.1f, 1e-4f);
    EXPECT_NEAR(body->Velocity().z, 1.0f, 1e-5f);
}

TEST_F(RigidBodies, StackedBodiesRestOnEachOtherAndNameEachOther) {
    StaticBox("Ground", {0, 0, 0}, {10, 1, 10});
    // The bottom box has 0.2 to fall and the top one 0.6 in all, so the lower box reaches the
    // ground first and the upper one lands on it.
    SceneObject* bottom = FallingBox("Bottom", {0, 1.2f, 0});
    SceneObject* top = FallingBox("Top", {0, 2.6f, 0});
    auto* topCalls = top->AddComponent<ContactRecorder>();
    auto* bottomCalls = bottom->AddComponent<ContactRecorder>();

    te.StepFor(3.0);

    EXPECT_NEAR(bottom->Position().y, 1.0f, 0.02f);
    EXPECT_NEAR(top->Position().y, 2.0f, 0.03f);
    EXPECT_EQ(topCalls->Transitions(), (Calls{"CollisionEnter Bottom"}));
    // The bottom box touches two others. Each Enter is counted by name, which leaves the order of
    // the two open.
    EXPECT_EQ(bottomCalls->Count("CollisionEnter", "Top"), 1);
    EXPECT_EQ(bottomCalls->Count("CollisionEnter", "Ground"), 1);
}

TEST_F(RigidBodies, TriggerOnAFallingBodyRidesAlongAndSensesTheGroundFirst) {
    StaticBox("Ground", {0, 0, 0}, {10, 1, 10});
    SceneObject* crate = FallingBox("Crate", {0, 4, 0});
    auto* sensor = crate->AddComponent<SphereCollider>();
    // The sensor reaches 1.5 below the crate's centre and the box only 0.5. It meets the ground at
    // crate height 2.0, well before the box lands at 1.0.
    sensor->SetRadius(1.5f);
    sensor->SetTrigger(true);
    auto* crateCalls = crate->AddComponent<ContactRecorder>();

    te.StepFor(3.0);

    EXPECT_EQ(sensor->AttachedBody(), crate->GetComponent<RigidBody>());
    EXPECT_EQ(crateCalls->Transitions(), (Calls{"TriggerEnter Ground", "CollisionEnter Ground"}));
    // The sensor is where the crate came to rest, not where it started.
    auto hit = world.Raycast({0, 10, 0}, {0, -1, 0}, PhysicsWorld::kUnlimited, kAllLayers,
                             QueryTriggers::Include);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.Get(), sensor);
    // The ray starts at 10, the crate rests at 1 and the sphere's top is 1.5 above that, which
    // makes 7.5. Hitting the box instead would give 8.5. A crate centre at 1 also shows that the
    // trigger does not hold it up.
    EXPECT_NEAR(hit->distance, 10.0f - 1.0f - 1.5f, 0.03f);
}

TEST_F(RigidBodies, BodyShapeIsMadeOfAllSolidCollidersOnItsObject) {
    StaticBox("Ground", {0, 0, 0}, {20, 1, 20});
    SceneObject* cart = te.Create("Cart");
    cart->SetPosition({0, 3, 0});
    // The body is added before any collider, so it must take in those that come later. Rotation is
    // frozen because the cart stands on the sphere alone, off to one side, and would tip over.
    cart->AddComponent<RigidBody>()->SetConstraints(BodyConstraints::FreezeRotation);
    cart->AddComponent<BoxCollider>()->SetCenter({-2, 0, 0});
    auto* wheel = cart->AddComponent<SphereCollider>();
    wheel->SetCenter({2, -1, 0});
    wheel->SetRadius(0.5f);
    auto* cartCalls = cart->AddComponent<ContactRecorder>();

    te.StepFor(3.0);

    // The sphere hangs lowest: it rests on the ground (top at 0.5) with the
    // object's origin 1.5 above that.
    EXPECT_NEAR(cart->Position().y, 2.0f, 0.02f);
    // A ray straight down onto the sphere hits the sphere, not the box.
    auto hit = world.Raycast({2, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.Get(), wheel);
    EXPECT_EQ(cart->GetComponent<BoxCollider>()->AttachedBody(), cart->GetComponent<RigidBody>());
    // The ground is reported once for the whole cart, by object and not by collider.
    EXPECT_EQ(cartCalls->Transitions(), (Calls{"CollisionEnter Ground"}));
}

TEST_F(RigidBodies, DisabledBodyLeavesItsCollidersBehindAsStaticOnes) {
    SceneObject* crate = FallingBox("Crate", {0, 10, 0});
    auto* body = crate->GetComponent<RigidBody>();
    te.Step(10);
    // The height is read after some falling, so the checks below prove that the collider stays
    // where the body left it and not at the starting point.
    const float y = crate->Position().y;

    body->SetEnabled(false);
    te.Step(10);

    EXPECT_FLOAT_EQ(crate->Position().y, y);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->AttachedBody(), nullptr);
    auto hit = world.Raycast({0, 20, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 20.0f - y - 0.5f, 1e-3f);
}

TEST_F(RigidBodies, InstantiatedCopyFallsOnItsOwn) {
    SceneObject* original = FallingBox("Crate", {0, 10, 0});
    original->GetComponent<RigidBody>()->SetMass(3.0f);
    SceneObject* copy = te->Instantiate(*original);
    // Moved well away from the original so that the two cannot touch and push each other.
    copy->SetPosition({5, 20, 0});

    te.Step(25);

    EXPECT_FLOAT_EQ(copy->GetComponent<RigidBody>()->Mass(), 3.0f);
    EXPECT_TRUE(copy->GetComponent<RigidBody>()->InWorld());
    // Both fall for the same 25 steps, so the 10 units between them must not change.
    EXPECT_NEAR(original->Position().y - copy->Position().y, -10.0f, 1e-3f);
    EXPECT_LT(copy->Position().y, 20.0f);
    EXPECT_EQ(world.BulletObjectCount(), 2);
}

TEST_F(RigidBodies, BadValuesAreRefusedWithAWarningAndTheOldValueKept) {
    RigidBody* body = FloatingBody(2.0f);
    body->SetVelocity({1, 0, 0});

    body->SetMass(0.0f);
    body->SetMass(-1.0f);
    body->SetMass(std::nanf(""));
    body->SetDrag(-1.0f);
    body->SetVelocity({std::nanf(""), 0, 0});
    body->AddForce({0, std::numeric_limits<float>::infinity(), 0}, ForceMode::Impulse);
    // The steps run after the refused calls so that a bad value which slipped through would reach
    // the velocities checked below.
    te.Step(5);

    EXPECT_FLOAT_EQ(body->Mass(), 2.0f);
    EXPECT_FLOAT_EQ(body->Drag(), 0.0f);
    EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(body->Velocity().y, 0.0f);
    EXPECT_TRUE(te.Log().Contains("mass must be positive and finite"));
    EXPECT_TRUE(te.Log().Contains("drag must be finite and not negative"));
    EXPECT_TRUE(te.Log().Contains("velocity is not a finite vector"));
    EXPECT_TRUE(te.Log().Contains("force is not a finite vector"));
}

TEST_F(RigidBodies, SecondBodyOnAnObjectIsLeftOutWithAWarning) {
    SceneObject* crate = FallingBox("Crate", {0, 10, 0});
    auto* second = crate->AddComponent<RigidBody>();

    te.Step(10);

    EXPECT_FALSE(second->InWorld());
    // GetComponent returns the first body added, which stays in the world. The count at the end
    // shows that the second made no Bullet object of its own.
    EXPECT_TRUE(crate->GetComponent<RigidBody>()->InWorld());
    EXPECT_TRUE(te.Log().Contains("\"Crate\" already has a rigid body"));
    EXPECT_EQ(world.BulletObjectCount(), 1);
}

TEST_F(RigidBodies, CapsuleStandsOnItsEndOnTheGround) {
    StaticBox("Ground", {0, 0, 0}, {10, 1, 10});
    SceneObject* pill = te.Create("Pill");
    pill->SetPosition({0, 4, 0});
    auto* capsule = pill->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.25f);
    // The height includes the round ends: half of 2.0 on a top face at 0.5 gives 1.5. If the caps
    // were extra, the capsule would rest at 1.75.
    capsule->SetHeight(2.0f);
    pill->AddComponent<RigidBody>()->SetConstraints(BodyConstraints::FreezeRotation);

    te.StepFor(3.0);

    EXPECT_NEAR(pill->Position().y, 1.5f, 0.02f);  // half of its full height above the top face
}

}  // namespace
}  // namespace engine
