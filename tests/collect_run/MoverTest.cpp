/*
 * Exercises the parts that move things in a collect run: boosters push bodies, platforms follow
 * waypoints, objects spin or swing, texture offsets scroll and a teleporter relocates the player.
 * The engine-based tests build their objects in code, let frames of 0.02 s run, and compare the
 * outcome with a value worked out from speed and time. Pausing goes through ParameterManager, and
 * the base fixture puts the time scale back afterwards. The stage sequence test needs no engine
 * and checks links between plain Stage values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "RunFixture.h"
#include "collect_run/FastTransition.h"
#include "collect_run/RotateObject.h"
#include "collect_run/Stage.h"
#include "collect_run/StageScriptObject.h"
#include "collect_run/StageTeleportation.h"
#include "collect_run/TextureOffsetController.h"
#include "collect_run/TransitionSimulation.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshDisplay.h"
#include "engine/render/SpriteDisplay.h"

namespace KAV::runtest {
namespace {

// Both builders leave the object to be adjusted by the caller. The booster sits at the origin, so
// a ball placed at the origin starts inside it.
class Movers : public RunTest {
protected:
    // A floating ball that only forces move.
    engine::RigidBody* Ball(const glm::vec3& at) {
        engine::SceneObject* ball = te.Create("Ball");
        ball->SetPosition(at);
        ball->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
        auto* body = ball->AddComponent<engine::RigidBody>();
        // Without gravity the push is the only thing that changes the velocity, so the checks on x
        // and y can expect zero.
        body->SetUseGravity(false);
        return body;
    }

    // A booster volume turned 90 degrees about y: its local x is world -z.
    FastTransition* Booster(bool trigger) {
        engine::SceneObject* pad = te.Create("Booster");
        pad->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
        auto* box = pad->AddComponent<engine::BoxCollider>();
        // Centred on the origin, the box reaches 20 along x and z and from y = -1 to y = 1. That
        // leaves a pushed body ample room to stay in contact for a whole test.
        box->SetSize({40.0f, 2.0f, 40.0f});
        // True makes a volume that bodies float in, false a solid top that a crate can rest on.
        // The same component has to push in both cases.
        box->SetTrigger(trigger);
        return pad->AddComponent<FastTransition>();
    }
};

TEST_F(Movers, ABoosterPushesABodyInsideAlongItsDirectionTurnedIntoWorldSpace) {
    FastTransition* booster = Booster(true);
    EXPECT_EQ(booster->force, 10.0f);
    EXPECT_EQ(booster->direction, glm::vec3(1.0f, 0.0f, 0.0f));
    // The push is the force times the direction, turned by the object's rotation: 10 * (1, 0, 0)
    // becomes about (0, 0, -10). The quarter turn leaves a tiny rounding remainder, hence the
    // tolerances.
    const glm::vec3 push = booster->WorldPush();
    EXPECT_NEAR(push.x, 0.0f, 1e-5f);
    EXPECT_NEAR(push.z, -10.0f, 1e-5f);

    engine::RigidBody* body = Ball({0.0f, 0.0f, 0.0f});
    // The ball drifts about 1.25 units in this time, so it never leaves the volume. One step adds
    // 10 * 0.02 = 0.2 to the speed, so the tolerance of 0.5 allows for a step or two of contact
    // more or less.
    te.StepFor(0.5);
    // 10 N on 1 kg for about half a second, every step of contact.
    EXPECT_NEAR(body->Velocity().z, -5.0f, 0.5f);
    EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-3f);
    EXPECT_NEAR(body->Velocity().y, 0.0f, 1e-3f);
}

TEST_F(Movers, AConveyorSurfacePushesADynamicBodyRestingOnIt) {
    FastTransition* belt = Booster(false);
    belt->force = 30.0f;
    engine::SceneObject* crate = te.Create("Crate");
    // The belt's top is at y = 1 and the crate's half height is 0.25, so its underside starts at
    // 1.05 and it drops a short way onto the belt.
    crate->SetPosition({0.0f, 1.3f, 0.0f});
    crate->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.5f));
    crate->AddComponent<engine::RigidBody>();
    te.StepFor(1.0);
    EXPECT_LT(crate->Position().z, -1.0f) << "pushed along world -z";
    EXPECT_NEAR(crate->Position().x, 0.0f, 0.05f);
}

TEST_F(Movers, ABodyOutsideTheBoosterOrAKinematicOneIsNotPushed) {
    Booster(true);
    // Well above the volume's top at y = 1. With no gravity and no contact nothing touches its
    // velocity, so the comparison can be exact.
    engine::RigidBody* outside = Ball({0.0f, 10.0f, 0.0f});
    // This one does start inside the volume, so staying put can only come from its being
    // kinematic.
    engine::SceneObject* kinematic = MakePlayer({1.0f, 0.0f, 1.0f});
    te.StepFor(0.5);
    EXPECT_EQ(outside->Velocity(), glm::vec3(0.0f));
    EXPECT_EQ(kinematic->Position(), glm::vec3(1.0f, 0.0f, 1.0f));
}

TEST_F(Movers, APlatformVisitsItsWaypointsInOrderRestingBetweenLegsAndLoops) {
    engine::SceneObject* platform = te.Create("Platform");
    const glm::vec3 a{4.0f, 0.0f, 0.0f};
    const glm::vec3 b{4.0f, 0.0f, 8.0f};
    // Each entry is a waypoint and the seconds the leg to it takes, whatever the distance. The
    // first leg covers 4 units in 1 s, and the later leg from b back to a covers 8 units in the
    // same 1 s.
    auto* mover = platform->AddComponentWith<TransitionSimulation>([&](TransitionSimulation& t) {
        t.paths = {{a, 1.0f}, {b, 2.0f}};
    });
    EXPECT_EQ(mover->waitTime, 0.5f);
    // When the platform arrives at and leaves each waypoint, in seconds of
    // game time after its start.
    te.Step();
    // The clock is read after the first frame, so the times below count from a platform that is
    // already running.
    const double start = engine::Time::GameTime();
    std::vector<std::pair<char, double>> events;
    glm::vec3 last = platform->LocalPosition();
    bool halfWayToA = false;
    // 300 frames of 0.02 s make 6 s, which is past the last expected event at 5 s.
    for (int frame = 0; frame < 300; ++frame) {
        te.Step();
        const glm::vec3 now = platform->LocalPosition();
        const double t = engine::Time::GameTime() - start;
        // The window is just over half a frame wide on either side, so it picks the one sample at
        // 0.5 s. Half of the 1 s leg from x = 0 to x = 4 is then done, which puts x near 2.
        if (std::abs(t - 0.5) < 0.011)
            halfWayToA = std::abs(now.x - 2.0f) < 0.1f;
        // Comparing with the previous frame keeps the resting frames from being recorded again.
        // The exact comparison with a and b relies on the platform landing precisely on its
        // waypoint.
        if (now != last && (now == a || now == b))
            events.emplace_back(now == a ? 'A' : 'B', t);
        if (now != last && (last == a || last == b))
            events.emplace_back(last == a ? 'a' : 'b', t);  // left it
        last = now;
    }
    EXPECT_TRUE(halfWayToA);
    // Arrive A at 1, rest 0.5, arrive B 2 s later, rest, head for A, arrive at 4.5 + 1.
    const std::vector<std::pair<char, double>> expected{
        {'A', 1.0}, {'a', 1.5}, {'B', 3.5}, {'b', 4.0}, {'A', 5.0}};
    // The times add up as 1, then 1 + 0.5 = 1.5, then + 2 = 3.5, then + 0.5 = 4, then + 1 = 5.
    // More events may follow within the 6 s, so the count is a lower bound. The tolerance of 0.045
    // is a little over two frames.
    ASSERT_GE(events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].first, expected[i].first) << i;
        EXPECT_NEAR(events[i].second, expected[i].second, 0.045) << i;
    }

    ParameterManager::PauseGame();
    // One frame runs before the position is read, so that the frozen value is taken with the pause
    // already in force.
    te.Step();
    const glm::vec3 frozen = platform->LocalPosition();
    te.Step(100);
    EXPECT_EQ(platform->LocalPosition(), frozen) << "nothing moves at time scale 0";
}

TEST_F(Movers, ALegOfTimeZeroJumpsAndAPlatformWithoutWaypointsStays) {
    engine::SceneObject* jumper = te.Create("Jumper");
    jumper->AddComponentWith<TransitionSimulation>([](TransitionSimulation& t) {
        // With no leg time and no rest the platform reaches one waypoint per frame. The default
        // rest of 0.5 s would hold it at the first one for about 25 frames, so waitTime has to be
        // cleared too.
        t.paths = {{glm::vec3(0.0f, 5.0f, 0.0f), 0.0f}, {glm::vec3(0.0f), 0.0f}};
        t.waitTime = 0.0f;
    });
    engine::SceneObject* idle = te.Create("Idle");
    // A start away from the origin would show up a platform that is reset to zero when it has no
    // waypoints.
    idle->SetLocalPosition({1.0f, 2.0f, 3.0f});
    idle->AddComponent<TransitionSimulation>();
    te.Step();
    EXPECT_EQ(jumper->LocalPosition(), glm::vec3(0.0f, 5.0f, 0.0f));
    te.Step();
    EXPECT_EQ(jumper->LocalPosition(), glm::vec3(0.0f));
    te.Step(10);
    EXPECT_EQ(idle->LocalPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
}

// The heading in degrees, taken from the forward vector: 0 along +z and 90 along +x. A forward of
// (0.707, 0, 0.707) gives 45. The result wraps at 180, so the tests keep their angles well below
// that.
float YawOf(const engine::SceneObject& object) {
    const glm::vec3 forward = object.Forward();
    return glm::degrees(std::atan2(forward.x, forward.z));
}

TEST_F(Movers, ASpinnerTurnsAtItsSpeedAndStopsWhilePaused) {
    engine::SceneObject* spinner = te.Create("Spinner");
    spinner->AddComponentWith<RotateObject>([](RotateObject& r) {
        r.rotationSpeed = {0.0f, 90.0f, 0.0f};
    });
    // 90 degrees per second for 0.5 s gives 45. A single frame turns 1.8 degrees, more than the
    // tolerance, so one frame too many would fail here and also after the pause.
    te.StepFor(0.5);
    EXPECT_NEAR(YawOf(*spinner), 45.0f, 0.5f);
    ParameterManager::PauseGame();
    te.Step(50);
    EXPECT_NEAR(YawOf(*spinner), 45.0f, 0.5f);
}

TEST_F(Movers, ASwingTurnsTheOtherWayAboutEveryChangeDirectionTime) {
    engine::SceneObject* swing = te.Create("Swing");
    auto* rotate = swing->AddComponentWith<RotateObject>([](RotateObject& r) {
        r.isLoop = true;
        r.rotationSpeed = {0.0f, 30.0f, 0.0f};
    });
    EXPECT_EQ(rotate->changeDirectionTime, 3.0f);
    // 3 s at 30 degrees per second reach 90 before the turn.
    te.StepFor(3.0);
    EXPECT_NEAR(YawOf(*swing), 90.0f, 1.0f);
    te.StepFor(0.1);  // past 3 s of game time: reversed
    EXPECT_TRUE(rotate->Reversed());
    // About 2.9 s of turning back at 30 degrees per second leaves the swing near 90 - 87 = 3
    // degrees, well under the limit of 20. The next 0.4 s carry it past 6 s, where it turns again.
    te.StepFor(2.8);
    EXPECT_LT(YawOf(*swing), 20.0f);
    te.StepFor(0.4);
    EXPECT_FALSE(rotate->Reversed()) << "turned again about 3 s after the first reversal";
}

TEST_F(Movers, ASwingInASceneEnteredLateReversesOnItsFirstFrame) {
    te.StepFor(5.0);  // the application has run for 5 s of game time
    engine::SceneObject* swing = te.Create("Swing");
    auto* rotate = swing->AddComponentWith<RotateObject>([](RotateObject& r) {
        r.isLoop = true;
        r.rotationSpeed = {0.0f, 30.0f, 0.0f};
    });
    // Game time is already beyond the 3 s interval when the swing is made, so the interval is
    // measured against the game's clock and not against the swing's own age.
    te.Step();
    EXPECT_TRUE(rotate->Reversed());
}

TEST_F(Movers, AScrollingSurfaceMovesItsOffsetAlongTheSecondAxisFromItsAuthoredOffset) {
    engine::SceneObject* water = te.Create("Water");
    auto* surface = water->AddComponent<engine::MeshDisplay>();
    surface->primitive = engine::MeshPrimitive::Plane;
    surface->textureOffset = {0.25f, 0.5f};
    water->AddComponentWith<TextureOffsetController>([](TextureOffsetController& c) {
        // The rate is the product of the two fields: 0.5 * 2 = 1 per second, so 2 s move the
        // offset by 2.
        c.scrollSpeed = 0.5f;
        c.amplitude = 2.0f;
    });
    // Another surface showing the same (default) material keeps still.
    engine::SceneObject* other = te.Create("OtherWater");
    auto* untouched = other->AddComponent<engine::MeshDisplay>();
    te.Step();
    // Measured from after the first frame, so the difference covers exactly the 2 s that follow.
    const float first = surface->textureOffset.y;
    te.StepFor(2.0);
    EXPECT_EQ(surface->textureOffset.x, 0.25f);
    EXPECT_NEAR(surface->textureOffset.y - first, 2.0f, 1e-3f) << "1 per second";
    EXPECT_EQ(untouched->textureOffset, glm::vec2(0.0f));
    // The scroll is written to the display and not to the material it draws with, which other
    // surfaces may share.
    EXPECT_EQ(surface->DrawnMaterial().textureOffset, glm::vec2(0.0f)) << "the material stays";
    ParameterManager::PauseGame();
    te.Step();
    const float paused = surface->textureOffset.y;
    te.Step(30);
    EXPECT_EQ(surface->textureOffset.y, paused);
}

TEST_F(Movers, ASpriteSurfaceScrollsTooAndAnObjectWithoutOneMakesTheScrollDoNothing) {
    engine::SceneObject* belt = te.Create("Belt");
    auto* sprite = belt->AddComponent<engine::SpriteDisplay>();
    // The fields keep their defaults here, which also scroll at about 1 per second.
    belt->AddComponent<TextureOffsetController>();
    engine::SceneObject* bare = te.Create("Bare");
    // This object has no display at all. Its target is null, and the updates during the second
    // below have to cope with that.
    auto* scroll = bare->AddComponent<TextureOffsetController>();
    te.StepFor(1.0);
    EXPECT_NEAR(sprite->textureOffset.y, 1.0f, 0.05f);
    EXPECT_EQ(scroll->TargetOffset(), nullptr);
}

TEST_F(Movers, AStageTeleporterSendsThePlayerThroughTheRules) {
    ParameterManager* rules = MakeRules(100);
    engine::SceneObject* gate = te.Create("Gate");
    auto* teleporter = gate->AddComponentWith<StageTeleportation>(
        [](StageTeleportation& t) { t.targetStage = 3; });
    // The rules have to run a frame before a teleport can go through them.
    te.Step();
    teleporter->Teleport();
    // Anchor k stands at x = 100 * k, so target 3 means x = 300. No frame runs in between, so the
    // move is immediate.
    EXPECT_EQ(player->Position(), glm::vec3(300.0f, 1.0f, 0.0f));
    (void)rules;
}

TEST(StageSequence, NavigationSkipsTheEndsAndFollowsTheLinks) {
    const auto make = [](int index, Stage::StageType type) {
        Stage stage;
        stage.index = index;
        stage.stageType = type;
        return stage;
    };
    StageScriptObject sequence;
    sequence.Stage_Start = make(0, Stage::StageType::Start);
    sequence.Stages_Hub = {make(1, Stage::StageType::Hub), make(2, Stage::StageType::Hub)};
    sequence.Stage_End = make(3, Stage::StageType::End);
    // A stage taken on its own has no neighbours, and asking for one gives null.
    EXPECT_EQ(sequence.Stage_Start.NextStage(), nullptr) << "no links before they are set";
    sequence.LinkStages();

    // These references point into the vector, so it must not grow or be refilled while they are in
    // use.
    Stage& first = sequence.Stages_Hub[0];
    Stage& last = sequence.Stages_Hub[1];
    // The order is start, hub 1, hub 2, end. Going forward yields null in place of the end, and
    // going back yields null in place of the start, but both ends can still step inward to a hub
    // stage.
    EXPECT_EQ(sequence.Stage_Start.NextStage(), &first);
    EXPECT_EQ(first.NextStage(), &last);
    EXPECT_FALSE(first.NextIsEnd());
    EXPECT_TRUE(last.NextIsEnd());
    EXPECT_EQ(last.NextStage(), nullptr) << "the next is the end";
    EXPECT_EQ(first.PrevStage(), nullptr) << "the previous is the start";
    EXPECT_EQ(last.PrevStage(), &first);
    EXPECT_EQ(sequence.Stage_End.PrevStage(), &last);
    EXPECT_EQ(sequence.Stage_End.NextStage(), nullptr);
}

}  // namespace
}  // namespace KAV::runtest
