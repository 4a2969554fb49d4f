/*
 * Runs one scripted character through a table of small worlds and checks where it ends up and how
 * fast it was going. The single parameterised test takes a row, lets it build its obstacles,
 * spawns the character, gives it half a second to settle, holds one input for the whole run and
 * then calls the row's check. Speed is taken from the distance covered in the last half second, so
 * the start of the walk doesn't weigh on it. The rows share no state, because the fixture makes a
 * new engine for each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/character/CharacterFixture.h"

namespace engine {
namespace {

// One course for the character: what the world holds, where it starts, what
// the player does, for how long, and what must hold at the end.
struct Course {
    const char* name;
    // May be null when the flat ground is enough, while `check` is called without a test and must
    // be set. The fixture is only named here, since it takes Course as its parameter and so has to
    // be defined after it.
    std::function<void(class CharacterCourse&)> build;
    // Where the feet start, so it must match the top of whatever `build` puts there: a box centred
    // at y = 0.5 and 1 high needs a start at y = 1.
    glm::vec3 start;
    glm::vec3 move;
    bool sprint;
    // Counts the measured last half second but not the settling before it, so it must be at least
    // 0.5. A value of 2.0 gives 1.5 s of run, then 0.5 s of measuring.
    double seconds;
    std::function<void(class CharacterCourse&)> check;
};

// GoogleTest prints this name when a case fails; without it, it would fall back to dumping the
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Course& course) {
    return out << course.name;
}

class CharacterCourse : public CharacterFixture, public ::testing::WithParamInterface<Course> {
public:
    using CharacterFixture::Box;
    using CharacterFixture::Feet;
    using CharacterFixture::Ramp;
    CharacterController& C() { return *controller; }
    // The speed over the last half second of the run.
    float lateSpeed = 0.0f;
    glm::vec3 lateVelocity{0.0f};
};

TEST_P(CharacterCourse, EndsWhereTheCourseSays) {
    const Course& course = GetParam();
    // The world is built before the spawn so that a raised start already has its floor when the
    // character begins to settle.
    if (course.build)
        course.build(*this);
    Spawn(course.start);
    Settle();
    input->move = course.move;
    input->sprint = course.sprint;
    te.StepFor(course.seconds - 0.5);
    const glm::vec3 before = Feet();
    te.StepFor(0.5);
    // This is the mean velocity over the window, not a reading of the controller's own speed: 1 m
    // covered in 0.5 s gives 2 m/s, and a character held by a wall gives about 0.
    lateVelocity = (Feet() - before) / 0.5f;
    // Leaves out y, so falling or riding a lift adds nothing to the speed.
    lateSpeed = glm::length(glm::vec2(lateVelocity.x, lateVelocity.z));
    course.check(*this);
}

const Course kCourses[] = {
    {"WalksOnFlatGroundAtItsWalkSpeed",
     nullptr,
     {0, 0, 0},
     {0, 0, 1},
     false,
     2.0,
     [](CharacterCourse& t) {
         EXPECT_NEAR(t.lateSpeed, t.C().walkSpeed, 0.05f);
         EXPECT_NEAR(t.lateVelocity.z, t.C().walkSpeed, 0.05f);
         EXPECT_NEAR(t.Feet().y, 0.0f, 0.01f);
         EXPECT_TRUE(t.C().IsGrounded());
     }},
    {"SprintsAtItsSprintSpeed",
     nullptr,
     {0, 0, 0},
     {0, 0, 1},
     true,
     2.0,
     [](CharacterCourse& t) {
         EXPECT_TRUE(t.C().IsSprinting());
         EXPECT_NEAR(t.lateSpeed, t.C().sprintSpeed, 0.1f);
     }},
    {"WalksSidewaysOnSidewaysInput",
     nullptr,
     {0, 0, 0},
     {-1, 0, 0},
     false,
     2.0,
     [](CharacterCourse& t) {
         EXPECT_NEAR(t.lateVelocity.x, -t.C().walkSpeed, 0.05f);
         EXPECT_NEAR(t.lateVelocity.z, 0.0f, 0.05f);
         // It turned to face where it goes.
         EXPECT_NEAR(t.hero->Forward().x, -1.0f, 0.01f);
     }},
    {"HalfInputWalksAtHalfSpeed",
     nullptr,
     {0, 0, 0},
     {0, 0, 0.5f},
     false,
     2.0,
     [](CharacterCourse& t) { EXPECT_NEAR(t.lateSpeed, t.C().walkSpeed * 0.5f, 0.05f); }},
    {"IsStoppedByAWall",
     [](CharacterCourse& t) {
         t.Box("Wall", {0, 1, 3}, {6, 2, 1});
     },
     {0, 0, 0},
     {0, 0, 1},
     false,
     3.0,
     [](CharacterCourse& t) {
         // The wall is centred at z = 3 and 1 deep, so its near face is at 2.5; the capsule's axis
         // stops one radius short of that.
         EXPECT_NEAR(t.Feet().z, 2.5f - t.C().radius, 0.03f);
         EXPECT_NEAR(t.Feet().y, 0.0f, 0.01f);
         EXPECT_LT(t.lateSpeed, 0.05f);
     }},
    {"SlidesAlongAWallMetAtAnAngle",
     [](CharacterCourse& t) {
         // At 20 wide the wall reaches x = 10, which leaves room to slide without passing its end.
         t.Box("Wall", {0, 1, 3}, {20, 2, 1});
     },
     {0, 0, 0},
     {0.7071f, 0, 0.7071f},
     false,
     3.0,
     [](CharacterCourse& t) {
         EXPECT_NEAR(t.Feet().z, 2.5f - t.C().radius, 0.03f);
         // Only the part of the motion into the wall is lost; the sideways part has to carry on.
         EXPECT_GT(t.Feet().x, 3.0f);
     }},
    {"ClimbsASlopeUnderTheLimit",
     [](CharacterCourse& t) { t.Ramp(30.0f, 1.0f, 20.0f); },
     {0, 0, 0},
     {0, 0, 1},
     false,
     3.0,
     [](CharacterCourse& t) {
         // The ramp starts at z = 1 and rises about 0.577 per metre, so a height of 2 means the
         // character got past z = 4.4.
         EXPECT_GT(t.Feet().y, 2.0f);
         EXPECT_TRUE(t.C().IsGrounded());
         EXPECT_NEAR(t.C().GroundAngle(), 30.0f, 1.0f);
         EXPECT_GT(t.lateSpeed, 1.5f);
     }},
    {"DoesNotClimbASlopeOverTheLimit",
     [](CharacterCourse& t) { t.Ramp(60.0f, 1.0f, 20.0f); },
     {0, 0, 0},
     {0, 0, 1},
     false,
     3.0,
     [](CharacterCourse& t) {
         EXPECT_LT(t.Feet().y, 0.1f);
         // The ramp meets the ground at z = 1, so the feet are still in front of its lower edge.
         EXPECT_LT(t.Feet().z, 1.0f);
         EXPECT_LT(t.lateSpeed, 0.1f);
     }},
    {"StepsUpAStepUnderTheOffset",
     [](CharacterCourse& t) {
         // The top is at 0.125 + 0.25 / 2 = 0.25 and the near edge at z = 4 - 2 = 2.
         t.Box("Step", {0, 0.125f, 4}, {4, 0.25f, 4});
     },
     {0, 0, 0},
     {0, 0, 1},
     false,
     2.0,
     [](CharacterCourse& t) {
         EXPECT_NEAR(t.Feet().y, 0.25f, 0.02f);
         EXPECT_GT(t.Feet().z, 2.5f);
         EXPECT_TRUE(t.C().IsGrounded());
     }},
    {"IsStoppedByAStepOverTheOffset",
     [](CharacterCourse& t) {
         // Same near edge at z = 2, but the top is now at 0.5.
         t.Box("Step", {0, 0.25f, 4}, {4, 0.5f, 4});
     },
     {0, 0, 0},
     {0, 0, 1},
     false,
     2.0,
     [](CharacterCourse& t) {
         EXPECT_NEAR(t.Feet().y, 0.0f, 0.01f);
         EXPECT_NEAR(t.Feet().z, 2.0f - t.C().radius, 0.03f);
     }},
    {"WalksDownStepsWithoutLeavingTheGround",
     [](CharacterCourse& t) {
         // Two drops of 0.25: the top is 0.5 up to z = 2, then 0.25 up to z = 4, then the ground.
         t.Box("Upper", {0, 0.25f, 0}, {4, 0.5f, 4});
         t.Box("Middle", {0, 0.125f, 3}, {4, 0.25f, 2});
     },
     {0, 0.5f, 0},
     {0, 0, 1},
     false,
     2.0,
     [](CharacterCourse& t) {
         EXPECT_NEAR(t.Feet().y, 0.0f, 0.01f);
         EXPECT_GT(t.Feet().z, 4.5f);
         EXPECT_TRUE(t.C().IsGrounded());
     }},
    {"FallsAndLands",
     nullptr,
     {0, 3, 0},
     {0, 0, 0},
     false,
     2.0,
     [](CharacterCourse& t) {
         EXPECT_NEAR(t.Feet().y, 0.0f, 0.01f);
         EXPECT_TRUE(t.C().IsGrounded());
         EXPECT_EQ(t.C().FootstepCount(), 1);  // the landing
     }},
    {"WalksOffALedgeAndFalls",
     [](CharacterCourse& t) {
         t.Box("Ledge", {0, 0.5f, 0}, {4, 1, 4});
     },
     {0, 1, 0},
     {0, 0, 1},
     false,
     2.5,
     [](CharacterCourse& t) {
         EXPECT_NEAR(t.Feet().y, 0.0f, 0.01f);
         EXPECT_GT(t.Feet().z, 3.0f);
     }},
    {"IsCarriedByAMovingPlatform",
     [](CharacterCourse& t) {
         SceneObject* lift = t.Box("Lift", {0, 1.0f, 0}, {3, 0.5f, 3});
         // The lift moves from the first step, settling included, so it travels for 2.5 s in all:
         // about 2.5 m along x and 1.25 m up.
         lift->AddComponent<Mover>()->velocity = glm::vec3(1.0f, 0.5f, 0.0f);
     },
     {0, 1.25f, 0},
     {0, 0, 0},
     false,
     2.0,
     [](CharacterCourse& t) {
         const glm::vec3 lift = t.te->Find("Lift")->Position();
         EXPECT_NEAR(t.Feet().x, lift.x, 0.05f);
         // The lift's position is its centre, and its top is half of 0.5 above that.
         EXPECT_NEAR(t.Feet().y, lift.y + 0.25f, 0.05f);
         // Proves the lift really moved; a lift at rest would pass the two comparisons above.
         EXPECT_GT(lift.x, 1.5f);
         EXPECT_TRUE(t.C().IsGrounded());
         EXPECT_EQ(t.C().Ground(), t.te->Find("Lift"));
     }},
    {"TurnsWithASpinningFloor",
     [](CharacterCourse& t) {
         SceneObject* table = t.Box("Turntable", {0, 0.25f, 0}, {6, 0.5f, 6});
         table->AddComponent<Spinner>()->degreesPerSecond = 90.0f;
     },
     {1, 0.5f, 0},
     {0, 0, 0},
     false,
     2.0,
     [](CharacterCourse& t) {
         // A quarter turn a second for the half second of settling and the
         // two of the run: 225 degrees round, at the same radius.
         const float turned = glm::radians(90.0f * 2.5f);
         // Turning about +y carries +x towards -z, hence the minus on the sine. From (1, 0), 225
         // degrees leads to x = -0.71, z = 0.71.
         EXPECT_NEAR(t.Feet().x, std::cos(turned), 0.06f);
         EXPECT_NEAR(t.Feet().z, -std::sin(turned), 0.06f);
         EXPECT_NEAR(t.Feet().y, 0.5f, 0.02f);
     }},
    {"IsPushedByAConveyor",
     [](CharacterCourse& t) {
         SceneObject* belt = t.Box("Belt", {0, 0.1f, 0}, {6, 0.2f, 6});
         // The force is added on each physics step of contact, so the belt itself stays where it
         // is while the character is pushed along +x.
         belt->AddComponent<Conveyor>()->force = glm::vec3(10.0f, 0.0f, 0.0f);
     },
     {-2, 0.2f, 0},
     {0, 0, 0},
     false,
     1.0,
     [](CharacterCourse& t) {
         EXPECT_GT(t.Feet().x, -1.5f);
         EXPECT_GT(t.lateVelocity.x, 0.5f);
     }},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Courses, CharacterCourse, ::testing::ValuesIn(kCourses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
