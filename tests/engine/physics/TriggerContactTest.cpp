/*
 * Moves colliders into, through and out of trigger volumes and checks the exact Enter, Stay and
 * Exit calls that recorders on the objects hear. A contact gives one Enter on the first step it is
 * seen, a Stay on each later step and one Exit when it ends, whether by movement, a layer change,
 * disabling or destruction. Some recorders also run a reaction during delivery, which changes the
 * scene while calls are still going out. Calls are recorded in order, so a recorder must be in
 * place before the steps it is to hear.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/ContactRecorder.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using Calls = std::vector<std::string>;

class TriggerContacts : public PhysicsFixture {};

TEST_F(TriggerContacts, BodyMovedByCodeThroughTriggerEntersOnceStaysWhileInsideAndExitsOnce) {
    // The last argument makes the box a trigger. It has no body, so the contact depends on the
    // ball having one.
    SceneObject* zone = StaticBox("Zone", {0, 0, 0}, glm::vec3(1.0f), true);
    zone->SetTag("Finish");
    auto* zoneCalls = zone->AddComponent<ContactRecorder>();
    SceneObject* player = KinematicBall("Player", {-2.9f, 0, 0});
    player->SetTag("Player");
    auto* playerCalls = player->AddComponent<ContactRecorder>();
    std::vector<float> enterAt, exitAt;
    // The reaction runs while the call is being delivered, so the position it reads is the one
    // that caused the call.
    zoneCalls->reaction = [&](std::string_view kind, Collider& other) {
        EXPECT_TRUE(other.CompareTag("Player"));
        if (kind == "TriggerEnter")
            enterAt.push_back(player->Position().x);
        if (kind == "TriggerExit")
            exitAt.push_back(player->Position().x);
    };

    // Ball radius 0.5 and a unit box: they overlap while |x| < 1. The steps
    // stay well clear of the boundary.
    int stepsInside = 0;
    // The path runs from -2.9 to 2.85. Steps 8 to 15, from x = -0.9 to 0.85, are inside; the
    // neighbours at -1.15 and 1.1 are outside.
    for (int i = 0; i < 24; ++i) {
        const float x = -2.9f + 0.25f * static_cast<float>(i);
        player->SetPosition({x, 0, 0});
        te.Step();
        if (std::abs(x) < 1.0f)
            ++stepsInside;
    }

    ASSERT_EQ(stepsInside, 8);
    EXPECT_EQ(zoneCalls->Transitions(), (Calls{"TriggerEnter Player", "TriggerExit Player"}));
    // The first of the eight steps inside gives the Enter, and the other seven give a Stay each.
    EXPECT_EQ(zoneCalls->Count("TriggerStay", "Player"), stepsInside - 1);
    EXPECT_EQ(playerCalls->Transitions(), (Calls{"TriggerEnter Zone", "TriggerExit Zone"}));
    EXPECT_EQ(playerCalls->Count("TriggerStay", "Zone"), stepsInside - 1);
    // This loop would pass on an empty list, but the checks above already prove that calls
    // arrived.
    for (const std::string& tag : playerCalls->otherTags)
        EXPECT_EQ(tag, "Finish");
    ASSERT_EQ(enterAt.size(), 1u);
    ASSERT_EQ(exitAt.size(), 1u);
    EXPECT_NEAR(enterAt[0], -0.9f, 1e-4f);  // the first step it overlaps
    EXPECT_NEAR(exitAt[0], 1.1f, 1e-4f);    // the first step it is clear
}

TEST_F(TriggerContacts, TriggerMovedByCodeOverAStillBodyReportsLikeAMovingBody) {
    SceneObject* pickup = StaticBox("Pickup", {0, 5, 0}, glm::vec3(1.0f), true);
    auto* pickupCalls = pickup->AddComponent<ContactRecorder>();
    KinematicBall("Player", {0, 0, 0});
    te.Step(2);
    EXPECT_TRUE(pickupCalls->calls.empty());

    // Only the trigger moves, while the ball keeps still. At 0.2 they overlap for three steps,
    // which give one Enter and two Stays.
    pickup->SetPosition({0, 0.2f, 0});
    te.Step(3);
    pickup->SetPosition({0, 5, 0});
    te.Step(2);

    EXPECT_EQ(pickupCalls->Transitions(), (Calls{"TriggerEnter Player", "TriggerExit Player"}));
    EXPECT_EQ(pickupCalls->Count("TriggerStay"), 2);
}

TEST_F(TriggerContacts, LayerPairTurnedOffInTheMatrixGetsNoCallsWhileOthersStillDo) {
    constexpr int kGhostLayer = 8;
    // The pair is turned off before either object exists. Layer 0 is where the zone and the player
    // are, since neither is given a layer.
    world.SetLayerCollision(kGhostLayer, 0, false);
    // Six units deep in z, so that both balls pass through the same zone at z = -2 and z = 2
    // without coming near each other.
    SceneObject* zone = StaticBox("Zone", {0, 0, 0}, {1, 1, 6}, true);
    auto* zoneCalls = zone->AddComponent<ContactRecorder>();
    SceneObject* player = KinematicBall("Player", {-3, 0, -2});
    SceneObject* ghost = KinematicBall("Ghost", {-3, 0, 2});
    ghost->SetLayer(kGhostLayer);
    auto* ghostCalls = ghost->AddComponent<ContactRecorder>();

    for (int i = 0; i < 24; ++i) {
        const float x = -2.9f + 0.25f * static_cast<float>(i);
        player->SetPosition({x, 0, -2});
        ghost->SetPosition({x, 0, 2});
        te.Step();
    }

    EXPECT_EQ(zoneCalls->Transitions(), (Calls{"TriggerEnter Player", "TriggerExit Player"}));
    EXPECT_EQ(zoneCalls->Count("TriggerStay", "Ghost"), 0);
    EXPECT_TRUE(ghostCalls->calls.empty());
    // One SetLayerCollision call covers both orders of the pair and leaves the ghost layer's
    // contact with itself alone.
    EXPECT_FALSE(world.LayersCollide(0, kGhostLayer));
    EXPECT_FALSE(world.LayersCollide(kGhostLayer, 0));
    EXPECT_TRUE(world.LayersCollide(kGhostLayer, kGhostLayer));
}

TEST_F(TriggerContacts, TurningALayerPairOffWhileTouchingEndsTheContactWithAnExit) {
    SceneObject* zone = StaticBox("Zone", {0, 0, 0}, glm::vec3(1.0f), true);
    auto* zoneCalls = zone->AddComponent<ContactRecorder>();
    SceneObject* ball = KinematicBall("Ball", {0, 0, 0});
    ball->SetLayer(3);
    te.Step(2);

    // Nothing moves in this test. The matrix alone ends the contact, and the three steps that
    // follow must not repeat the Exit.
    world.SetLayerCollision(3, 0, false);
    te.Step(3);
    EXPECT_EQ(zoneCalls->Transitions(), (Calls{"TriggerEnter Ball", "TriggerExit Ball"}));

    // Allowing the pair again counts as a new contact, so the still overlapping ball gives an
    // Enter and not a Stay.
    world.SetLayerCollision(3, 0, true);
    te.Step();
    EXPECT_EQ(zoneCalls->Transitions().back(), "TriggerEnter Ball");
}

TEST_F(TriggerContacts, ObjectMovedToAnExcludedLayerWhileTouchingGetsAnExit) {
    // The excluded pair has no effect while the ball is on layer 0. Here the object changes and
    // the matrix stays as it is.
    world.SetLayerCollision(5, 0, false);
    SceneObject* zone = StaticBox("Zone", {0, 0, 0}, glm::vec3(1.0f), true);
    auto* zoneCalls = zone->AddComponent<ContactRecorder>();
    SceneObject* ball = KinematicBall("Ball", {0, 0, 0});
    te.Step(2);

    ball->SetLayer(5);
    te.Step(2);

    EXPECT_EQ(zoneCalls->Transitions(), (Calls{"TriggerEnter Ball", "TriggerExit Ball"}));
}

// A solid wall and a second trigger cross the zone from opposite sides and also pass through each
// other. None of the three has a body, so moving them by code is not enough to make a contact.
TEST_F(TriggerContacts, CollidersWithoutBodiesNeverReportEachOther) {
    SceneObject* zone = StaticBox("Zone", {0, 0, 0}, glm::vec3(1.0f), true);
    auto* zoneCalls = zone->AddComponent<ContactRecorder>();
    SceneObject* wall = StaticBox("Wall", {-3, 0, 0});
    auto* wallCalls = wall->AddComponent<ContactRecorder>();
    SceneObject* otherZone = StaticBox("OtherZone", {3, 0, 0}, glm::vec3(1.0f), true);

    for (int i = 0; i < 24; ++i) {
        const float x = -2.9f + 0.25f * static_cast<float>(i);
        wall->SetPosition({x, 0, 0});
        otherZone->SetPosition({-x, 0, 0});
        te.Step();
    }

    EXPECT_TRUE(zoneCalls->calls.empty());
    EXPECT_TRUE(wallCalls->calls.empty());
}

TEST_F(TriggerContacts, OnlyEnabledListenersOnTheObjectHearTheCalls) {
    SceneObject* zone = StaticBox("Zone", {0, 0, 0}, glm::vec3(1.0f), true);
    auto* first = zone->AddComponent<ContactRecorder>();
    // The muted recorder sits between the two others, so skipping it must not stop the delivery to
    // the one after it.
    auto* muted = zone->AddComponent<ContactRecorder>();
    auto* last = zone->AddComponent<ContactRecorder>();
    muted->SetEnabled(false);
    KinematicBall("Ball", {0, 0, 0});

    te.Step(3);

    const Calls expected{"TriggerEnter Ball", "TriggerStay Ball", "TriggerStay Ball"};
    EXPECT_EQ(first->calls, expected);
    EXPECT_EQ(last->calls, expected);
    EXPECT_TRUE(muted->calls.empty());
}

TEST_F(TriggerContacts, CallsArriveInColliderCreationOrder) {
    // Created in an order that is neither the name order nor the position order.
    StaticBox("Zone3", {0.3f, 0, 0}, glm::vec3(1.0f), true);
    StaticBox("Zone1", {-0.3f, 0, 0}, glm::vec3(1.0f), true);
    StaticBox("Zone2", {0, 0.3f, 0}, glm::vec3(1.0f), true);
    SceneObject* ball = KinematicBall("Ball", {0, 0, 0});
    auto* ballCalls = ball->AddComponent<ContactRecorder>();

    // The second step shows that the order holds for Stay as well as Enter. Sorting by name or by
    // x would both put Zone1 first.
    te.Step(2);

    EXPECT_EQ(ballCalls->calls,
              (Calls{"TriggerEnter Zone3", "TriggerEnter Zone1", "TriggerEnter Zone2",
                     "TriggerStay Zone3", "TriggerStay Zone1", "TriggerStay Zone2"}));
}

// Every way a collider can leave the world while it overlaps a trigger.
struct LeaveCase {
    // Names the test instance as well as the printed case, so it must be letters and digits only.
    const char* name;
    bool exitAtOnce;  // delivered by the leaving itself, not by the next step
    // Destruction waits for the end of the frame, so that frame's step still
    // sees the ball inside.
    int staysBeforeExit;
    // Takes the engine as well as the ball, because destroying goes through the engine while
    // disabling needs only the object.
    std::function<void(TestEngine&, SceneObject* ball)> leave;
};

// Keeps failure output readable. The struct holds a std::function, whose raw bytes would say
// nothing.
void PrintTo(const LeaveCase& leaveCase, std::ostream* out) {
    *out << leaveCase.name;
}

class LeavingInsideTrigger : public PhysicsFixture,
                             public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingInsideTrigger, DeliversOneExitAndNothingAfter) {
    SceneObject* zone = StaticBox("Zone", {0, 0, 0}, glm::vec3(1.0f), true);
    auto* zoneCalls = zone->AddComponent<ContactRecorder>();
    // The holder gives the ball a parent, which the two parent cases switch off or destroy in its
    // place.
    SceneObject* holder = te.Create("Holder");
    SceneObject* ball = KinematicBall("Ball", {0, 0, 0});
    ball->SetParent(holder);
    // One Enter and two Stays put the contact in its steady state before the ball leaves.
    te.Step(3);
    ASSERT_EQ(zoneCalls->Count("TriggerStay", "Ball"), 2);

    GetParam().leave(te, ball);
    // Checked before any further step, which is what tells an Exit sent by the call itself from
    // one found by the next step.
    if (GetParam().exitAtOnce) {
        EXPECT_EQ(zoneCalls->Count("TriggerExit", "Ball"), 1);
    }
    // Four steps are more than an Exit needs. The extra ones would show a second Exit or a late
    // Stay.
    te.Step(4);

    EXPECT_EQ(zoneCalls->Transitions(), (Calls{"TriggerEnter Ball", "TriggerExit Ball"}));
    EXPECT_EQ(zoneCalls->Count("TriggerStay", "Ball"), 2 + GetParam().staysBeforeExit);
    EXPECT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}).has_value());  // the zone is still there
}

// Disabling the collider or deactivating an object ends the contact inside the call. Destroying
// anything waits for the end of the frame, so one more Stay comes first: 2 + 1 = 3 in the check
// above.
INSTANTIATE_TEST_SUITE_P(
    EveryWay, LeavingInsideTrigger,
    ::testing::Values(
        LeaveCase{"ColliderDisabled", true, 0,
                  [](TestEngine&, SceneObject* ball) {
                      ball->GetComponent<SphereCollider>()->SetEnabled(false);
                  }},
        LeaveCase{"ObjectDeactivated", true, 0,
                  [](TestEngine&, SceneObject* ball) { ball->SetActive(false); }},
        LeaveCase{"ParentDeactivated", true, 0,
                  [](TestEngine&, SceneObject* ball) { ball->Parent()->SetActive(false); }},
        LeaveCase{"ObjectDestroyed", false, 1,
                  [](TestEngine& te, SceneObject* ball) { te->Destroy(ball); }},
        LeaveCase{"ParentDestroyed", false, 1,
                  [](TestEngine& te, SceneObject* ball) { te->Destroy(ball->Parent()); }},
        LeaveCase{"ColliderDestroyed", false, 1,
                  [](TestEngine& te, SceneObject* ball) {
                      te->Destroy(ball->GetComponent<SphereCollider>());
                  }},
        // Without its body the ball is a static collider, and two static
        // colliders never touch.
        LeaveCase{"BodyDisabled", false, 0,
                  [](TestEngine&, SceneObject* ball) {
                      ball->GetComponent<RigidBody>()->SetEnabled(false);
                  }},
        LeaveCase{"BodyDestroyed", false, 1,
                  [](TestEngine& te, SceneObject* ball) {
                      // Ends like the disabled body, with a static collider left behind, but one
                      // step later because the body still counts until the frame is over.
                      te->Destroy(ball->GetComponent<RigidBody>());
                  }}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(TriggerContacts, DisabledColliderEntersAgainWhenEnabled) {
    SceneObject* zone = StaticBox("Zone", {0, 0, 0}, glm::vec3(1.0f), true);
    auto* zoneCalls = zone->AddComponent<ContactRecorder>();
    SceneObject* ball = KinematicBall("Ball", {0, 0, 0});
    auto* ballCalls = ball->AddComponent<ContactRecorder>();
    auto* sphere = ball->GetComponent<SphereCollider>();
    te.Step(2);

    sphere->SetEnabled(false);
    // The ball's object is still active, so its own listeners hear the exit too.
    EXPECT_EQ(ballCalls->Transitions(), (Calls{"TriggerEnter Zone", "TriggerExit Zone"}));
    // Two steps with the collider off must add nothing: the Exit was already sent when it was
    // disabled.
    te.Step(2);
    sphere->SetEnabled(true);
    te.Step(1);

    // Coming back is a new contact, so the third call is an Enter although the ball never moved.
    EXPECT_EQ(zoneCalls->Transitions(),
              (Calls{"TriggerEnter Ball", "TriggerExit Ball", "TriggerEnter Ball"}));
}

TEST_F(TriggerContacts, HandlersThatDeactivateAndDestroyDuringDeliveryAreSafe) {
    // Two units wide, so that all three balls are inside from the first step and their Enters fall
    // into the same delivery.
    SceneObject* zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneCalls = zone->AddComponent<ContactRecorder>();
    SceneObject* a = KinematicBall("A", {-0.3f, 0, 0});
    KinematicBall("B", {0, 0, 0});
    SceneObject* c = KinematicBall("C", {0.3f, 0, 0});
    auto* aCalls = a->AddComponent<ContactRecorder>();
    auto* cCalls = c->AddComponent<ContactRecorder>();
    // Each ball's Enter changes the scene in a different way while later calls are still waiting:
    // A is deactivated, B is marked for destruction and C makes the zone switch itself off.
    zoneCalls->reaction = [&](std::string_view kind, Collider& other) {
        if (kind != "TriggerEnter")
            return;
        if (other.Object().Name() == "A")
            other.Object().SetActive(false);
        if (other.Object().Name() == "B")
            te->Destroy(&other.Object());
        if (other.Object().Name() == "C")
            zone->SetActive(false);
    };

    te.Step(3);

    // A's exit comes from its deactivation; B is marked for destruction and
    // hears nothing more; the zone switching itself off ends every contact,
    // but C never heard its enter (the zone was gone before C's turn) and so
    // hears no exit either.
    EXPECT_EQ(zoneCalls->calls,
              (Calls{"TriggerEnter A", "TriggerExit A", "TriggerEnter B", "TriggerEnter C"}));
    // The zone hears each contact before the ball does. A was inactive by the time its own call
    // was due, so it heard neither Enter nor Exit.
    EXPECT_TRUE(aCalls->calls.empty());
    EXPECT_TRUE(cCalls->calls.empty());
    EXPECT_FALSE(te->Find("B"));

    // Cleared before the zone returns, or the same reaction would deactivate A and the zone again.
    zoneCalls->reaction = nullptr;
    zone->SetActive(true);
    a->SetActive(true);
    te.Step(1);
    // A and C overlap each other here too, yet each hears only the zone, so two balls of this kind
    // do not report one another.
    EXPECT_EQ(aCalls->calls, (Calls{"TriggerEnter Zone"}));
    EXPECT_EQ(cCalls->calls, (Calls{"TriggerEnter Zone"}));
}

TEST_F(TriggerContacts, HandlerDestroyingTheOtherObjectAtOnceStillEndsTheContactCleanly) {
    // A scene switch destroys objects immediately, even inside a contact call.
    SceneObject* zone = StaticBox("Zone", {0, 0, 0}, glm::vec3(1.0f), true);
    // Lets the zone outlive DestroySceneObjects, which is called from inside its own handler. Its
    // recorder is still needed for the Exit.
    zone->KeepAcrossScenes();
    auto* zoneCalls = zone->AddComponent<ContactRecorder>();
    KinematicBall("Coin", {0, 0, 0});
    zoneCalls->reaction = [&](std::string_view kind, Collider&) {
        if (kind == "TriggerEnter")
            te->DestroySceneObjects();
    };

    te.Step(3);

    // The Exit still carries the coin's name although its object is destroyed during the Enter
    // call. The steps after that add nothing.
    EXPECT_EQ(zoneCalls->calls, (Calls{"TriggerEnter Coin", "TriggerExit Coin"}));
    EXPECT_EQ(world.BulletObjectCount(), 1);
}

TEST_F(TriggerContacts, TurningATriggerSolidWhileTouchingEndsTheTriggerContactAndStartsACollision) {
    SceneObject* block = StaticBox("Block", {0, 0, 0}, glm::vec3(1.0f), true);
    auto* blockCalls = block->AddComponent<ContactRecorder>();
    SceneObject* ball = te.Create("Ball");
    // The ball's lowest point is 0.3 and the block's top is 0.5, so they overlap by 0.2. That is a
    // trigger contact at first and a solid one once the block changes.
    ball->SetPosition({0, 0.8f, 0});
    ball->AddComponent<SphereCollider>();
    // A dynamic body without gravity stays in place while the block is a trigger and can collide
    // once the block is solid.
    ball->AddComponent<RigidBody>()->SetUseGravity(false);
    te.Step(2);

    block->GetComponent<BoxCollider>()->SetTrigger(false);
    te.Step(1);

    // The old contact must end before the new one starts, so a listener never has both kinds open
    // for the same pair.
    EXPECT_EQ(blockCalls->Transitions(),
              (Calls{"TriggerEnter Ball", "TriggerExit Ball", "CollisionEnter Ball"}));
}

}  // namespace
}  // namespace engine
