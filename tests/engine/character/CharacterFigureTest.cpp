/*
 * Checks the jointed figure that shows what the character is doing. Each test drives the
 * controller through the scripted input, steps the engine and reads the pose the figure worked
 * out, with angles in degrees and the hips as a height. Poses change from frame to frame, so the
 * swing and roll tests keep the largest value seen instead of reading one moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/character/CharacterFigure.h"
#include "engine/render/MeshDisplay.h"
#include "tests/engine/character/CharacterFixture.h"

namespace engine {
namespace {

class Figure : public CharacterFixture {
protected:
    // The figure is added once the controller exists, and settling lets it take up its standing
    // pose before a test reads it.
    void SetUp() override {
        Spawn();
        figure = hero->AddComponent<CharacterFigure>();
        Settle();
    }
    const CharacterFigure::Pose& Pose() const { return figure->CurrentPose(); }
    // The hip height expected when standing, as a share of the controller's height: 1.8 m would
    // give 0.864.
    float Hip() const { return 0.48f * controller->height; }

    CharacterFigure* figure = nullptr;
};

TEST_F(Figure, IsBuiltFromPartsUnderTheCharacter) {
    for (const char* part :
         {"Figure", "Tumble", "Hips", "Torso", "Head", "ArmL", "ArmR", "LegL", "LegR"})
        EXPECT_NE(figure->Part(part), nullptr) << part;
    EXPECT_EQ(figure->Part("Figure")->Parent(), hero);
    // Each part shows a shape of its own.
    for (const char* part : {"Torso", "Head", "ArmL", "ArmR", "LegL", "LegR"})
        EXPECT_NE(figure->Part(part)->GetComponentInChildren<MeshDisplay>(), nullptr) << part;
    // The head is on top, the feet at the ground.
    EXPECT_GT(figure->Part("Head")->Position().y, 1.3f);
    EXPECT_NEAR(figure->Part("Hips")->Position().y, Hip(), 0.02f);
}

TEST_F(Figure, StandingStillBreathesWithStraightLegs) {
    te.StepFor(1.2);
    EXPECT_NEAR(Pose().legL, 0.0f, 1.0f);
    EXPECT_NEAR(Pose().legR, 0.0f, 1.0f);
    EXPECT_NEAR(Pose().hips, Hip(), 0.01f);
    EXPECT_NE(Pose().breathe, 1.0f);
}

// The widest leg swing seen while moving for a while, and whether the two
// legs swung opposite each other all along.
struct Swing {
    float widest = 0.0f;
    bool opposite = true;
};

// Steps the engine itself, at 60 frames to the second, so 2.0 s is 120 frames and the character
// has moved on when it returns.
Swing Watch(TestEngine& te, const CharacterFigure& figure, double seconds) {
    Swing swing;
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames; ++i) {
        te.Step();
        const auto& pose = figure.CurrentPose();
        swing.widest = std::max(swing.widest, std::abs(pose.legL));
        // Opposite swings cancel out: 20 and -19 sum to 1 and pass, 25 and -20 sum to 5 and fail.
        // One bad frame settles it for the whole watch.
        if (std::abs(pose.legL + pose.legR) > 2.0f)
            swing.opposite = false;
    }
    return swing;
}

TEST_F(Figure, WalkingSwingsTheLegsOppositeAndRunningWider) {
    input->move = glm::vec3(0, 0, 1);
    // Gives the stride time to build up, so that the change of pace isn't part of what is watched.
    te.StepFor(0.5);
    const Swing walk = Watch(te, *figure, 2.0);
    EXPECT_GT(walk.widest, 18.0f);
    EXPECT_TRUE(walk.opposite);
    input->sprint = true;
    te.StepFor(0.5);
    const Swing run = Watch(te, *figure, 2.0);
    EXPECT_GT(run.widest, walk.widest + 10.0f);
    EXPECT_GT(Pose().lean, 8.0f);
}

TEST_F(Figure, CrouchingLowersTheHips) {
    // The scripted reader clears the press after one read, so this is a single press and not a
    // held key.
    input->crouchPress = true;
    te.StepFor(1.0);
    EXPECT_LT(Pose().hips, 0.7f * Hip());
    EXPECT_GT(Pose().lean, 15.0f);
}

TEST_F(Figure, JumpingRaisesTheArms) {
    input->jumpPress = true;
    te.StepFor(0.3);
    EXPECT_FALSE(controller->IsGrounded());
    EXPECT_GT(Pose().armL, 90.0f);
    EXPECT_GT(Pose().armR, 90.0f);
    // Time to come down and for the arms to drop again.
    te.StepFor(1.5);
    EXPECT_LT(Pose().armL, 20.0f);
}

TEST_F(Figure, RollingTumblesOnceForward) {
    input->rollPress = true;
    // The roll must be under way before the loop below, which would otherwise stop at once with
    // nothing seen.
    te.Step();
    float most = 0.0f;
    te.StepUntil(
        [&] {
            most = std::max(most, Pose().tumble);
            return !controller->IsRolling();
        },
        2.0);
    // One more frame for the figure to take in that the roll has ended.
    te.Step();
    // Below a full 360, because the tumble is only sampled once a frame and its last value can
    // fall short of the whole turn.
    EXPECT_GT(most, 300.0f);
    EXPECT_FLOAT_EQ(Pose().tumble, 0.0f);
}

// The copy brings the child "Figure" along with the component that builds one, so the component
// must take over that child and not add a second.
TEST_F(Figure, ACopyOfTheCharacterKeepsOneFigure) {
    SceneObject* copy = te->Instantiate(*hero);
    int figures = 0;
    for (SceneObject* child : copy->Children())
        figures += child->Name() == "Figure" ? 1 : 0;
    EXPECT_EQ(figures, 1);
    EXPECT_NE(copy->GetComponent<CharacterFigure>()->Part("LegL"), nullptr);
    // The copy's parts must be its own, or both characters would move the same leg.
    EXPECT_NE(copy->GetComponent<CharacterFigure>()->Part("LegL"), figure->Part("LegL"));
}

}  // namespace
}  // namespace engine
