/*
 * Checks how the physics world is stepped, how it gains and loses colliders and bodies, and how it
 * answers bad layers and positions. The tests make objects, change them or the world, step frames,
 * and then read positions, velocities, contact logs, ray casts, log lines and the number of
 * objects held in Bullet. Those based on the fixture have the world from the start; the others
 * build their own engine because the frame time, or the moment the world comes or goes, is what
 * they test.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/TestEngine.h"
#include "tests/engine/physics/ContactRecorder.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using Calls = std::vector<std::string>;

// Counts the physics steps its object is told of, which lets a test compare steps with frames.
class StepCounter : public Component {
public:
    void OnPhysicsStep() override { ++steps; }
    int steps = 0;
};

// A unit box with a body left at its default settings, so it falls under gravity once a world
// steps it.
SceneObject* Crate(TestEngine& te, const glm::vec3& position) {
    SceneObject* o = te.Create("Crate");
    o->SetPosition(position);
    o->AddComponent<BoxCollider>();
    o->AddComponent<RigidBody>();
    return o;
}

class WorldSteps : public PhysicsFixture {};

TEST_F(WorldSteps, TimeScaleZeroRunsNoStepsSoNothingMovesAndNoCallsArrive) {
    SceneObject* crate = Crate(te, {0, 10, 0});
    SceneObject* zone = StaticBox("Zone", {5, 0, 0}, glm::vec3(1.0f), true);
    auto* zoneCalls = zone->AddComponent<ContactRecorder>();
    KinematicBall("Ball", {5, 0, 0});
    // The ball overlaps the zone from the start, so these steps fill the contact log while the
    // crate falls. Both give the pause below something that could change.
    te.Step(5);
    const float y = crate->Position().y;
    const std::size_t calls = zoneCalls->calls.size();
    ASSERT_LT(y, 10.0f);

    te->SetTimeScale(0.0);
    te.Step(30);
    // Exact equality is meant here: with no step run, the position may not change by even a
    // rounding error.
    EXPECT_EQ(crate->Position().y, y);
    EXPECT_EQ(zoneCalls->calls.size(), calls);

    te->SetTimeScale(1.0);
    te.Step(1);
    EXPECT_LT(crate->Position().y, y);
    // A stay, not a second enter, shows that the pause did not break off the contact between ball
    // and zone.
    EXPECT_EQ(zoneCalls->calls.back(), "TriggerStay Ball");
}

TEST(WorldStepping, EachStepAdvancesBulletByExactlyTheFixedStepWhateverTheFrameTime) {
    TestEngine::Options options;
    options.frameTime = 0.05;  // two or three steps a frame
    TestEngine te(options);
    te.GetEngine().AddModule<PhysicsWorld>();
    SceneObject* crate = Crate(te, {0, 100, 0});
    auto* counter = crate->AddComponent<StepCounter>();
    te.Step();  // the counter starts
    const float before = crate->GetComponent<RigidBody>()->Velocity().y;
    const int stepsBefore = counter->steps;

    te.Step(13);

    const int steps = counter->steps - stepsBefore;
    // 14 frames of 0.05 s hold 35 steps of 0.02 s; the first frame ran 2 of them.
    EXPECT_EQ(steps, 33);
    // For 33 steps the expected change is -9.81 * 0.02 * 33, about -6.47 m/s. Taking the
    // difference from before leaves out the speed gained in the first frame.
    EXPECT_NEAR(crate->GetComponent<RigidBody>()->Velocity().y - before, -9.81f * 0.02f * steps,
                1e-3f);
}

TEST(WorldLifetime, WorldMadeAfterItsCollidersAdoptsThemAndTheirBodies) {
    TestEngine::Options options;
    options.frameTime = 0.02;
    TestEngine te(options);
    SceneObject* ground = te.Create("Ground");
    ground->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
    auto* groundCalls = ground->AddComponent<ContactRecorder>();
    // The ground's top face is at y = 0.5 and so is the crate's underside, so the crate starts out
    // resting on it and should neither drop nor be pushed away.
    SceneObject* crate = Crate(te, {0, 1.0f, 0});
    // These frames run without a physics world, so the components have already lived for a while
    // when it arrives.
    te.Step(3);

    PhysicsWorld& world = te.GetEngine().AddModule<PhysicsWorld>();
    EXPECT_EQ(te->Module<PhysicsWorld>(), &world);
    // Two and not three: the crate's collider is part of its body and does not count separately.
    EXPECT_EQ(world.BulletObjectCount(), 2);
    te.Step(5);

    EXPECT_NEAR(crate->Position().y, 1.0f, 0.02f);
    // A single enter with no exit shows that the adopted crate stays in contact through all five
    // frames.
    EXPECT_EQ(groundCalls->Transitions(), (Calls{"CollisionEnter Crate"}));
}

TEST(WorldLifetime, ASecondWorldForTheSameEngineIsTheFirstWithAWarning) {
    TestEngine te;
    PhysicsWorld& first = te.GetEngine().AddModule<PhysicsWorld>();
    PhysicsWorld& second = te.GetEngine().AddModule<PhysicsWorld>();
    // Made after both requests, so a second world at work would show up as a wrong count or a
    // missed ray below.
    te.Create("Box")->AddComponent<BoxCollider>();

    EXPECT_EQ(&second, &first);
    EXPECT_EQ(te->Module<PhysicsWorld>(), &first);
    EXPECT_TRUE(
        te.Log().Has("a second module of one type was asked for; the engine keeps the first"));
    EXPECT_EQ(first.BulletObjectCount(), 1);
    EXPECT_TRUE(first.Raycast({0, 0, -10}, {0, 0, 1}));
}

TEST(WorldLifetime, WorldGoingFirstLeavesItsCollidersAndBodiesSafe) {
    TestEngine te;
    te->AddModule<PhysicsWorld>();
    SceneObject* zone = te.Create("Zone");
    zone->AddComponent<BoxCollider>()->SetTrigger(true);
    auto* zoneCalls = zone->AddComponent<ContactRecorder>();
    SceneObject* crate = Crate(te, {0, 0, 0});
    crate->GetComponent<RigidBody>()->SetVelocity({1, 0, 0});
    // At 1 m/s the crate moves only a few centimetres here, so it is still inside the zone when
    // the world is removed.
    te.Step(2);

    EXPECT_TRUE(te->RemoveModule<PhysicsWorld>());
    EXPECT_EQ(te->Module<PhysicsWorld>(), nullptr);
    EXPECT_FALSE(crate->GetComponent<RigidBody>()->InWorld());
    const glm::vec3 parked = crate->Position();
    te.Step(5);  // nothing steps them now
    EXPECT_EQ(crate->Position(), parked);
    // Resizing and switching colliders must work with no world to tell, and must leave them in a
    // state the next world can take over.
    zone->GetComponent<BoxCollider>()->SetSize({2, 2, 2});
    crate->GetComponent<BoxCollider>()->SetEnabled(false);
    crate->GetComponent<BoxCollider>()->SetEnabled(true);

    // A new world takes them all back, the body with its kept velocity.
    PhysicsWorld& again = te.GetEngine().AddModule<PhysicsWorld>();
    EXPECT_EQ(again.BulletObjectCount(), 2);
    EXPECT_GT(crate->GetComponent<RigidBody>()->Velocity().x, 0.9f);
    te->Destroy(crate);
    te.Step();
    EXPECT_EQ(again.BulletObjectCount(), 1);
    // The destroyed crate has to end its contact with the zone in the new world, so the last
    // transition is an exit.
    EXPECT_EQ(zoneCalls->Transitions().back(), "TriggerExit Crate");
}

TEST_F(WorldSteps, CollidersLeaveBulletWhenDisabledDeactivatedOrDestroyedAndComeBack) {
    SceneObject* box = StaticBox("Box", {0, 0, 0});
    SceneObject* crate = Crate(te, {5, 0, 0});
    EXPECT_EQ(world.BulletObjectCount(), 2);

    // The counts up to the destruction are read with no step in between, so a collider must join
    // or leave at the moment of the change.
    box->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(world.BulletObjectCount(), 1);
    box->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_EQ(world.BulletObjectCount(), 2);

    crate->SetActive(false);
    EXPECT_EQ(world.BulletObjectCount(), 1);
    crate->SetActive(true);
    EXPECT_EQ(world.BulletObjectCount(), 2);

    // The body's collider is part of the body; without it the body stays.
    crate->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(world.BulletObjectCount(), 2);
    te->Destroy(crate);
    // Destroys just the component, while the crate above goes as a whole object; both ways must
    // take the entry out of Bullet.
    te->Destroy(box->GetComponent<BoxCollider>());
    te.Step();
    EXPECT_EQ(world.BulletObjectCount(), 0);
}

TEST_F(WorldSteps, LayerMatrixRefusesLayersOutsideTheRange) {
    // The bad layer comes first in this call and second in the next, so both arguments are
    // checked.
    world.SetLayerCollision(-1, 0, false);
    world.SetLayerCollision(3, 32, false);

    EXPECT_EQ(
        te.Log().Count("physics: layer collision for layers -1 and 0 refused; layers are 0 to 31"),
        1);
    EXPECT_EQ(
        te.Log().Count("physics: layer collision for layers 3 and 32 refused; layers are 0 to 31"),
        1);
    // These pairs would be switched off if bad layers were clamped into range: -1 would become 0
    // and 32 would become 31.
    EXPECT_TRUE(world.LayersCollide(0, 0));
    EXPECT_TRUE(world.LayersCollide(3, 31));
    EXPECT_FALSE(world.LayersCollide(3, 32));
}

TEST_F(WorldSteps, ObjectOnAnUnknownLayerIsTreatedAsLayerZeroWithAWarning) {
    SceneObject* zone = StaticBox("Zone", {0, 0, 0}, glm::vec3(3.0f), true);
    auto* zoneCalls = zone->AddComponent<ContactRecorder>();
    // The layer changes after the collider was made, so the world has to notice the new value
    // later.
    zone->SetLayer(40);
    KinematicBall("Ball", {0, 0, 0});

    te.Step(2);

    EXPECT_TRUE(te.Log().Has("physics: \"Zone\" is on layer 40; colliders treat it as layer 0"));
    EXPECT_EQ(zoneCalls->Transitions(), (Calls{"TriggerEnter Ball"}));
    // The mask holds just layer 0, so the hit proves that the zone is really filed there.
    EXPECT_EQ(
        world.Raycast({0, 0, -10}, {0, 0, 1}, PhysicsWorld::kUnlimited, LayerBit(0))->object.Get(),
        zone);
}

TEST_F(WorldSteps, NonFinitePositionsAreReportedAndLeaveTheColliderWhereItWas) {
    SceneObject* box = StaticBox("Box", {0, 0, 0});
    SceneObject* crate = Crate(te, {5, 5, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();

    box->SetPosition({nan, 0, 0});
    crate->SetPosition({0, nan, 0});
    te.Step(3);

    EXPECT_TRUE(te.Log().Has(
        "physics: \"Box\" has no finite position or rotation; its collider stays where it was"));
    EXPECT_TRUE(te.Log().Has(
        "physics: \"Crate\" has no finite position or rotation; its body stays where it was"));
    // The box is still at the origin with its front face at z = -0.5, which is 9.5 from the ray's
    // start.
    EXPECT_NEAR(world.Raycast({0, 0, -10}, {0, 0, 1})->distance, 9.5f, 1e-4f);
    // Three steps ran with the bad position in place, yet the warning may appear just once.
    EXPECT_EQ(
        te.Log().Count(
            "physics: \"Box\" has no finite position or rotation; its collider stays where it was"),
        1);

    // A finite position is taken up again: the front face is now at z = 1.5, so the ray travels
    // 11.5.
    box->SetPosition({0, 0, 2});
    EXPECT_NEAR(world.Raycast({0, 0, -10}, {0, 0, 1})->distance, 11.5f, 1e-4f);
}

TEST_F(WorldSteps, GravityCanBeChanged) {
    SceneObject* crate = Crate(te, {0, 0, 0});
    world.SetGravity({0, 0, 5});

    te.Step(50);

    // Fifty steps of 0.02 s make one second, and 5 m/s² over it gives 5 m/s. The y speed stays at
    // zero because the new gravity replaces the old one and is not added to it.
    EXPECT_NEAR(crate->GetComponent<RigidBody>()->Velocity().z, 5.0f, 1e-3f);
    EXPECT_NEAR(crate->GetComponent<RigidBody>()->Velocity().y, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
