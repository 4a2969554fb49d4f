#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/engine/character/CharacterFixture.h"

namespace engine {
namespace {

// The character at the origin facing +z, and its view behind it (towards -z).
class CharacterView : public CharacterFixture {
protected:
    void SetUp() override {
        Spawn();
        SceneObject* viewObject = te.Create("View");
        view = viewObject->AddComponent<CharacterCamera>();
        view->SetTarget(hero, 4.5f);
        Settle();
    }

    glm::vec3 Pivot() const { return hero->Position() + glm::vec3(0, view->height, 0); }
    float Distance() const { return glm::length(view->Object().Position() - Pivot()); }

    CharacterCamera* view = nullptr;
};

TEST_F(CharacterView, OrbitsBehindTheCharacterLookingAtIt) {
    EXPECT_NEAR(Distance(), 4.5f, 1e-3f);
    EXPECT_LT(view->Object().Position().z, -3.0f);
    // Looking at the pivot.
    const glm::vec3 towards = glm::normalize(Pivot() - view->Object().Position());
    EXPECT_GT(glm::dot(towards, view->Object().Forward()), 0.9999f);
    EXPECT_EQ(controller->ViewCamera(), view);
}

TEST_F(CharacterView, AnObstacleBetweenViewAndCharacterPullsTheViewIn) {
    // A wall 2 m behind the character, across the line to the view.
    Box("Wall", glm::vec3(0, 1.5f, -2.0f), glm::vec3(6, 4, 0.2f));
    te.Step();
    EXPECT_TRUE(view->Blocked());
    // In front of the wall at once, on the character's side of it.
    EXPECT_GT(view->Object().Position().z, -1.9f);
    EXPECT_LT(view->CurrentDistance(), 2.0f);
    // Nothing between the view and the pivot.
    const glm::vec3 from = view->Object().Position();
    EXPECT_FALSE(world.Raycast(from, Pivot() - from, glm::length(Pivot() - from), kAllLayers,
                               QueryTriggers::Ignore, hero));

    // The wall goes: the view eases back out to its distance.
    te->Destroy(te->Find("Wall"));
    te.Step();
    const float justAfter = view->CurrentDistance();
    EXPECT_LT(justAfter, 2.5f);
    te.StepFor(3.0);
    EXPECT_FALSE(view->Blocked());
    EXPECT_NEAR(view->CurrentDistance(), 4.5f, 0.05f);
}

TEST_F(CharacterView, FollowsTheCharacterAsItWalks) {
    input->move = glm::vec3(0, 0, 1);
    te.StepFor(1.0);
    EXPECT_NEAR(Distance(), 4.5f, 0.01f);
    EXPECT_LT(view->Object().Position().z, hero->Position().z);
}

struct PitchCase {
    const char* name;
    float turn;
    float expectedPitch;
};

std::ostream& operator<<(std::ostream& out, const PitchCase& c) {
    return out << c.name;
}

class ViewPitch : public CharacterView, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(ViewPitch, StaysWithinItsLimits) {
    const PitchCase& c = GetParam();
    view->RotateCamera(0.0f, c.turn);
    te.StepFor(2.0);
    EXPECT_NEAR(view->Pitch(), c.expectedPitch, 0.01f);
}

const PitchCase kPitchCases[] = {
    {"FarUpStopsAtTheHighest", 500.0f, 60.0f},
    {"FarDownStopsAtTheLowest", -500.0f, -35.0f},
    {"ALittleUpGoesThere", 10.0f, 25.0f},
};

INSTANTIATE_TEST_SUITE_P(Cases, ViewPitch, ::testing::ValuesIn(kPitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterView, YawIsUnbounded) {
    view->RotateCamera(720.0f + 90.0f, 0.0f);
    te.StepFor(2.0);
    EXPECT_NEAR(view->Yaw(), 810.0f, 0.01f);
    // A quarter turn to the right: the view sits to the character's left (-x).
    EXPECT_LT(view->Object().Position().x, -3.0f);
}

TEST_F(CharacterView, TheCameraStepTurnsTheViewByTheAxes) {
    input->cameraAxes = glm::vec2(3.0f, 0.0f);
    te.Step(10);
    EXPECT_NEAR(view->TargetYaw(), 30.0f, 1e-3f);
    input->invertCameraHorizontal = true;
    te.Step(10);
    EXPECT_NEAR(view->TargetYaw(), 0.0f, 1e-3f);
}

TEST_F(CharacterView, TheCameraLockStopsZoomButNotTurning) {
    struct Zooming : ScriptedInput {
        float ZoomInput() override { return 0.5f; }
    };
    // The scripted readers with a zoom: swap them in.
    te->Destroy(input);
    te.Step();
    auto* zooming = hero->AddComponent<Zooming>();
    zooming->lockCameraInput = true;
    zooming->cameraAxes = glm::vec2(1.0f, 0.0f);
    te.Step(4);
    EXPECT_NEAR(view->distance, 4.5f, 1e-4f);
    EXPECT_GT(view->TargetYaw(), 3.0f);
    zooming->lockCameraInput = false;
    te.Step(2);
    EXPECT_GT(view->distance, 4.5f);
}

TEST_F(CharacterView, WalkingForwardFollowsTheViewsTurn) {
    view->RotateCamera(90.0f, 0.0f);
    te.StepFor(1.0);
    input->move = glm::vec3(0, 0, 1);
    te.StepFor(1.0);
    EXPECT_GT(hero->Position().x, 1.5f);
}

}  // namespace
}  // namespace engine
