/*
 * Steps an engine by hand and checks what an Animator does to the object it sits on. A controller
 * is a list of named states, each holding a clip, and the clip's position, rotation, scale and
 * sprite keys are laid over the pose the object was authored with. The tests pick a state through
 * the controller's default or through Play, let game time pass with Step, and compare the object's
 * local transform with values worked out from the clip. The shared rule is that the authored pose
 * survives: whatever the running clip doesn't drive goes back to it, and moves from outside shift
 * it.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/SpriteDisplay.h"
#include "engine/testing/TestEngine.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// Slack for poses, which pass through float interpolation and quaternion products.
constexpr float kTolerance = 1e-4f;
// Frames of an eighth of a second keep the sums exact.
constexpr double kFrame = 0.125;

// Climbs two units in one second, so the offset is y = 2 * time: four frames are 0.5 s and give y
// = 1. It has no rotation, scale or sprite keys, so those stay as authored while it plays.
std::shared_ptr<AnimationClip> Rise(bool loop = true) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Rise";
    clip->loop = loop;
    clip->length = 1.0f;
    clip->position = {{0.0f, {0, 0, 0}}, {1.0f, {0, 2, 0}}};
    return clip;
}

// Turns 90 degrees about z in one second, so two frames give 22.5 degrees. The keys are angles in
// degrees per axis. With no position keys it shows whether an earlier clip's offset is handed
// back.
std::shared_ptr<AnimationClip> Spin() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Spin";
    clip->length = 1.0f;
    clip->rotation = {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 90}}};
    return clip;
}

// Each state is written as name, clip and, where a test needs it, speed. An empty default name
// makes the first state in the list the one that starts.
std::shared_ptr<AnimatorController> Controller(std::vector<AnimatorController::State> states,
                                               std::string defaultState = "") {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "Test";
    controller->states = std::move(states);
    controller->defaultState = std::move(defaultState);
    return controller;
}

// Compares axis by axis, so that a failure names the axis that is off.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, const std::string& what = "") {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << what << " axis " << i;
}

void ExpectRotation(const glm::quat& actual, const glm::quat& expected,
                    const std::string& what = "") {
    // q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, kTolerance) << what;
}

glm::quat AboutZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

class AnimatorTest : public ::testing::Test {
protected:
    // With this frame time Step(n) passes n * 0.125 s of game time at time scale 1, so eight
    // frames are one full round of a one-second clip.
    AnimatorTest() : t(TestEngine::Options{.frameTime = kFrame}) {}

    // Assigns the controller through the public field after the component has been added, so the
    // animator has to notice the change by itself. Every call overwrites the object member; a test
    // that calls it in a loop destroys the earlier object first.
    Animator* MakeAnimated(std::shared_ptr<AnimatorController> controller,
                           glm::vec3 at = {5, 0, 0}) {
        object = t.Create("Performer");
        object->SetLocalPosition(at);
        Animator* animator = object->AddComponent<Animator>();
        animator->controller = std::move(controller);
        return animator;
    }

    TestEngine t;
    // The object last made by MakeAnimated, living in the scene of t. It is null before that and
    // must not be used after the object is destroyed.
    SceneObject* object = nullptr;
};

TEST_F(AnimatorTest, WithoutAControllerNothingMovesAndNothingChanges) {
    Animator* animator = MakeAnimated(nullptr, {1, 2, 3});
    object->SetLocalRotation(AboutZ(30));
    object->SetLocalScale({2, 2, 2});
    auto* display = object->AddComponent<SpriteDisplay>();
    auto sprite = std::make_shared<Sprite>();
    display->sprite = sprite;
    // The comparisons below are exact, because an animator without a controller must not rewrite
    // the pose at all, not even with a rounded copy of itself.
    t.Step(8);
    EXPECT_EQ(object->LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(object->LocalRotation(), AboutZ(30));
    EXPECT_EQ(object->LocalScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(display->sprite, sprite);
    EXPECT_EQ(animator->CurrentState(), "");
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_EQ(animator->NormalizedTime(), 0.0f);
    // Without a controller Play reports failure through its result and the log, and the test goes
    // on normally.
    EXPECT_FALSE(animator->Play("Idle"));
    EXPECT_TRUE(t.Log().Contains("no controller to play \"Idle\""));
}

TEST_F(AnimatorTest, TheDefaultStatePlaysFromTheFirstFrameOnTopOfTheAuthoredPosition) {
    // Rise stands second in the list, so only a lookup by name can start it.
    Animator* animator = MakeAnimated(Controller({{"Idle", Spin()}, {"Rise", Rise()}}, "Rise"));
    EXPECT_EQ(animator->CurrentState(), "Rise")
        << "a controller just assigned reports its default state";
    t.Step(4);
    EXPECT_EQ(animator->CurrentState(), "Rise");
    EXPECT_DOUBLE_EQ(animator->StateTime(), 0.5);
    // Four frames are 0.5 s, so the clip's offset is y = 1, added to the authored (5, 0, 0).
    ExpectVec(object->LocalPosition(), {5, 1, 0});
    EXPECT_EQ(animator->CurrentClip()->name, "Rise");
}

TEST_F(AnimatorTest, WithoutANamedDefaultTheFirstStatePlays) {
    Animator* animator = MakeAnimated(Controller({{"Idle", Spin()}, {"Rise", Rise()}}));
    t.Step();
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, PlaySwitchesTheClipAndRestartsItFromItsBeginning) {
    Animator* animator = MakeAnimated(Controller({{"Rise", Rise()}, {"Spin", Spin()}}));
    t.Step(4);
    // Play shows the new state's first pose within the call: the checks that follow run before
    // another Step.
    ASSERT_TRUE(animator->Play("Spin"));
    EXPECT_EQ(animator->CurrentState(), "Spin");
    EXPECT_EQ(animator->StateTime(), 0.0);
    // Spin leaves the position alone, so the offset goes at once.
    ExpectVec(object->LocalPosition(), {5, 0, 0}, "position handed back");
    // Two frames are 0.25 s of Spin, and 0.25 * 90 gives 22.5 degrees.
    t.Step(2);
    ExpectRotation(object->LocalRotation(), AboutZ(22.5f), "a quarter into Spin");

    ASSERT_TRUE(animator->Play("Spin"));
    EXPECT_EQ(animator->StateTime(), 0.0) << "playing the current state again restarts it";
    ExpectRotation(object->LocalRotation(), AboutZ(0), "back at Spin's start");
    ASSERT_TRUE(animator->Play("Rise"));
    ExpectVec(object->LocalPosition(), {5, 0, 0}, "Rise from its start");
    ExpectRotation(object->LocalRotation(), AboutZ(0), "rotation handed back");
}

TEST_F(AnimatorTest, AnUnknownStateKeepsTheCurrentOneAndWarns) {
    Animator* animator = MakeAnimated(Controller({{"Rise", Rise()}}));
    t.Step(2);
    EXPECT_FALSE(animator->Play("Dance9"));
    EXPECT_TRUE(t.Log().Contains("has no state \"Dance9\"; \"Rise\" keeps playing"));
    EXPECT_EQ(animator->CurrentState(), "Rise");
    EXPECT_DOUBLE_EQ(animator->StateTime(), 0.25) << "and its time goes on";
    // Two frames before the failed call and two after it make 0.5 s, so y = 1. Had the failed call
    // restarted Rise, y would be 0.5.
    t.Step(2);
    ExpectVec(object->LocalPosition(), {5, 1, 0});
}

TEST_F(AnimatorTest, ALoopingClipStartsOverWhileAOnceClipHoldsItsLastPose) {
    struct Case {
        bool loop;
        int frames;
        float y;
        bool playing;
        float normalized;
    };
    // Ten looping frames are 1.25 s: the pose wraps to 0.25 s and y = 0.5, while the normalized
    // time keeps counting rounds. Sixteen frames end exactly on 2.0 s and show the clip's start, y
    // = 0, not its end. A once-clip stops at 1.0 after eight frames and stays there with y = 2.
    const std::vector<Case> cases = {
        {true, 4, 1.0f, true, 0.5f},  {true, 10, 0.5f, true, 1.25f}, {true, 16, 0.0f, true, 2.0f},
        {false, 4, 1.0f, true, 0.5f}, {false, 8, 2.0f, false, 1.0f}, {false, 24, 2.0f, false, 1.0f},
    };
    for (const auto& c : cases) {
        Animator* animator = MakeAnimated(Controller({{"Rise", Rise(c.loop)}}), {0, 0, 0});
        t.Step(c.frames);
        const std::string what =
            (c.loop ? "loop, " : "once, ") + std::to_string(c.frames) + " frames";
        EXPECT_NEAR(object->LocalPosition().y, c.y, kTolerance) << what;
        EXPECT_EQ(animator->IsPlaying(), c.playing) << what;
        EXPECT_NEAR(animator->NormalizedTime(), c.normalized, kTolerance) << what;
        // Each case needs an animator starting from time zero, so the object goes before the next
        // one is made.
        t->Destroy(object);
    }
}

TEST_F(AnimatorTest, ADisabledAnimatorFreezesAndContinuesWhenEnabledAgain) {
    Animator* animator = MakeAnimated(Controller({{"Rise", Rise()}, {"Spin", Spin()}}));
    t.Step(2);
    animator->SetEnabled(false);
    // These four frames don't count: two before and two after the pause make 0.5 s, hence y = 1
    // further down.
    t.Step(4);
    ExpectVec(object->LocalPosition(), {5, 0.5f, 0}, "the pose stays");
    EXPECT_DOUBLE_EQ(animator->StateTime(), 0.25) << "time stands still";
    animator->SetEnabled(true);
    t.Step(2);
    ExpectVec(object->LocalPosition(), {5, 1, 0}, "continues where it stopped");

    // Asked to play while disabled, it changes state but shows it only when running.
    animator->SetEnabled(false);
    // On an enabled animator Play would hand the position back at once. Here it succeeds and
    // records Spin, but leaves the object untouched until the animator runs again.
    ASSERT_TRUE(animator->Play("Spin"));
    ExpectVec(object->LocalPosition(), {5, 1, 0}, "still frozen");
    animator->SetEnabled(true);
    // Spin's time starts at zero and runs only from here, so two frames give 22.5 degrees.
    t.Step(2);
    ExpectVec(object->LocalPosition(), {5, 0, 0});
    ExpectRotation(object->LocalRotation(), AboutZ(22.5f));
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesTheAnimatorAndHalfScaleSlowsIt) {
    Animator* animator = MakeAnimated(Controller({{"Rise", Rise()}}));
    t.Step(2);
    t->SetTimeScale(0.0);
    t.Step(8);
    EXPECT_DOUBLE_EQ(animator->StateTime(), 0.25);
    ExpectVec(object->LocalPosition(), {5, 0.5f, 0});
    t->SetTimeScale(0.5);
    // Four frames at half scale add 4 * 0.125 * 0.5 = 0.25 s to the 0.25 s reached before the
    // freeze.
    t.Step(4);
    EXPECT_DOUBLE_EQ(animator->StateTime(), 0.5);
    ExpectVec(object->LocalPosition(), {5, 1, 0});
}

TEST_F(AnimatorTest, TheStatesSpeedAndTheAnimatorsSpeedMultiply) {
    struct Case {
        float stateSpeed;
        float animatorSpeed;
        double expectedTime;
        bool playing;
    };
    // Eight frames: one second of game time on a once-clip of one second.
    const std::vector<Case> cases = {
        {1, 1, 1.0, false}, {0.5f, 1, 0.5, true}, {2, 0.25f, 0.5, true},
        {1, 0, 0.0, true},  {-1, 1, 0.0, false},  {-0.5f, 1, 0.5, true},
    };
    // The factors multiply: 2 * 0.25 reaches 0.5 s in one second. A speed of zero holds time at 0
    // yet still counts as playing. A state with negative speed starts at the clip's end and runs
    // back: at -1 it gets from 1.0 to 0 and is finished, at -0.5 it is at 0.5 and still going.
    for (const auto& c : cases) {
        Animator* animator =
            MakeAnimated(Controller({{"Rise", Rise(false), c.stateSpeed}}), {0, 0, 0});
        animator->speed = c.animatorSpeed;
        t.Step(8);
        const std::string what =
            std::to_string(c.stateSpeed) + " x " + std::to_string(c.animatorSpeed);
        EXPECT_NEAR(animator->StateTime(), c.expectedTime, 1e-9) << what;
        EXPECT_NEAR(object->LocalPosition().y, 2.0f * static_cast<float>(c.expectedTime),
                    kTolerance)
            << what;
        EXPECT_EQ(animator->IsPlaying(), c.playing) << what;
        t->Destroy(object);
    }
}

TEST_F(AnimatorTest, RotationTurnsOnTopOfTheAuthoredOneAndScaleMultipliesTheAuthoredOne) {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = 1.0f;
    clip->rotation = {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 90}}};
    clip->scale = {{0.0f, {1, 1, 1}}, {1.0f, {3, 1, 0.5f}}};
    MakeAnimated(Controller({{"Pulse", clip}}));
    const glm::quat authored = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // Set after the animator was added but before its first frame, so this is the pose the clip
    // builds on.
    object->SetLocalRotation(authored);
    object->SetLocalScale({2, 2, 2});
    t.Step(4);
    // Half-way the clip has turned 45 degrees. The order of the product matters: the clip turns
    // about the authored rotation's own axes, and the reverse order would give another rotation.
    ExpectRotation(object->LocalRotation(), authored * AboutZ(45),
                   "authored, then the clip's turn");
    // At 0.5 s the clip's scale is (2, 1, 0.75), which multiplies the authored 2 on each axis.
    ExpectVec(object->LocalScale(), {4, 2, 1.5f});
}

TEST_F(AnimatorTest, SpriteKeysSwapTheDisplaysSpriteAndAStateWithoutThemGivesItBack) {
    // The sprites are told apart by pointer, so each needs an object of its own.
    auto authored = std::make_shared<Sprite>();
    auto open = std::make_shared<Sprite>();
    auto shut = std::make_shared<Sprite>();
    auto sing = std::make_shared<AnimationClip>();
    sing->length = 1.0f;
    sing->sprite = {{0.0f, "Mouth/Open", open}, {0.5f, "Mouth/Shut", shut}};
    Animator* animator = MakeAnimated(Controller({{"Sing", sing}, {"Rise", Rise()}}));
    auto* display = object->AddComponent<SpriteDisplay>();
    display->sprite = authored;
    // One frame is 0.125 s and three are 0.375 s, both before the second key. The fourth lands on
    // 0.5 s exactly, and a key counts from its own time on. After eight the clip is back at zero.
    t.Step(1);
    EXPECT_EQ(display->sprite, open);
    t.Step(2);
    EXPECT_EQ(display->sprite, open) << "held until the next key";
    t.Step(1);
    EXPECT_EQ(display->sprite, shut);
    t.Step(4);
    EXPECT_EQ(display->sprite, open) << "looped round";
    ASSERT_TRUE(animator->Play("Rise"));
    EXPECT_EQ(display->sprite, authored);
}

TEST_F(AnimatorTest, ASpriteClipOnAnObjectWithoutASpriteDisplayWarnsOnce) {
    auto sing = std::make_shared<AnimationClip>();
    sing->name = "Sing";
    sing->length = 1.0f;
    sing->sprite = {{0.0f, "Mouth/Open", std::make_shared<Sprite>()}};
    MakeAnimated(Controller({{"Sing", sing}}));
    // Ten frames pass the loop point at 1.0 s, so a warning given again on each frame or each
    // round would be counted.
    t.Step(10);
    EXPECT_EQ(
        t.Log().Count("animator on \"Performer\": clip \"Sing\" swaps sprites but the object has "
                      "no sprite display"),
        1);
}

TEST_F(AnimatorTest, ANewControllerStartsItsDefaultState) {
    Animator* animator = MakeAnimated(Controller({{"Rise", Rise()}}));
    t.Step(4);
    // Another music object: the performer gets another controller.
    animator->controller = Controller({{"Idle", Rise()}, {"Spin", Spin()}}, "Spin");
    // No frame has run since the field was assigned, so the query itself has to take the new
    // controller into account.
    EXPECT_EQ(animator->CurrentState(), "Spin");
    t.Step(2);
    EXPECT_EQ(animator->CurrentState(), "Spin");
    // Two frames give 0.25 s: Spin starts from zero and doesn't inherit the 0.5 s Rise had
    // reached.
    EXPECT_DOUBLE_EQ(animator->StateTime(), 0.25);
    ExpectVec(object->LocalPosition(), {5, 0, 0}, "the old clip's offset is gone");

    // SetController hands the old pose back within the call, so no Step is needed before the
    // checks.
    animator->SetController(Controller({{"Rise", Rise()}}));
    EXPECT_EQ(animator->CurrentState(), "Rise");
    EXPECT_EQ(animator->StateTime(), 0.0);
    ExpectRotation(object->LocalRotation(), AboutZ(0), "the old clip's turn is gone at once");

    // Playing a state right after assigning looks in the new controller.
    animator->controller = Controller({{"Idle", Rise()}, {"Bow", Spin()}});
    // Bow is neither the default state nor known to the previous controller, so Play must take up
    // the new controller before it looks the name up.
    EXPECT_TRUE(animator->Play("Bow"));
    EXPECT_EQ(animator->CurrentState(), "Bow");
}

TEST_F(AnimatorTest, RemovingTheControllerReturnsTheObjectToItsAuthoredPose) {
    auto authored = std::make_shared<Sprite>();
    auto clip = Rise();
    clip->rotation = {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 90}}};
    // A single key holds its value for the whole clip, so the scale is 2 throughout.
    clip->scale = {{0.0f, {2, 2, 2}}};
    clip->sprite = {{0.0f, "Other", std::make_shared<Sprite>()}};
    Animator* animator = MakeAnimated(Controller({{"All", clip}}));
    auto* display = object->AddComponent<SpriteDisplay>();
    display->sprite = authored;
    t.Step(4);
    // Makes sure the clip has really moved the object; otherwise the checks for the authored pose
    // would prove nothing.
    ASSERT_NE(object->LocalPosition(), glm::vec3(5, 0, 0));
    animator->controller = nullptr;
    t.Step();
    // Exact comparisons: the authored pose must come back without any rounding left over from the
    // clip.
    EXPECT_EQ(object->LocalPosition(), glm::vec3(5, 0, 0));
    EXPECT_EQ(object->LocalRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(object->LocalScale(), glm::vec3(1, 1, 1));
    EXPECT_EQ(display->sprite, authored);
    EXPECT_EQ(animator->CurrentState(), "");
    t.Step(4);
    EXPECT_EQ(object->LocalPosition(), glm::vec3(5, 0, 0)) << "and stays there";
}

TEST_F(AnimatorTest, AControllerRemovedWhileDisabledGivesThePoseBackWhenEnabled) {
    Animator* animator = MakeAnimated(Controller({{"Rise", Rise()}}));
    t.Step(4);
    animator->SetEnabled(false);
    // On a disabled animator even SetController leaves the pose alone; the offset of y = 1 goes
    // only on the frame after it is enabled.
    animator->SetController(nullptr);
    t.Step();
    ExpectVec(object->LocalPosition(), {5, 1, 0}, "frozen while disabled");
    animator->SetEnabled(true);
    t.Step();
    EXPECT_EQ(object->LocalPosition(), glm::vec3(5, 0, 0));
}

TEST_F(AnimatorTest, MovingAnAnimatedObjectMovesItsAuthoredPosition) {
    MakeAnimated(Controller({{"Rise", Rise()}}), {0, 0, 0});
    // The animator has to take each shift as a change of the authored position and keep its own
    // offset out of it. If it took the whole shown position as authored, the offsets 0.25, 0.5,
    // 0.75 and 1 would pile up to y = 2.5 instead of 1.
    for (int i = 0; i < 4; ++i) {
        t.Step();
        object->Translate({1, 0, 0});  // a mover shifting it each frame
    }
    ExpectVec(object->LocalPosition(), {4, 1, 0}, "moved and still rising by the clip");
    t.Step(2);
    ExpectVec(object->LocalPosition(), {4, 1.5f, 0}, "no drift");
    // Placed somewhere else mid-clip: it is there at once and the clip goes on
    // from there without a jump.
    object->SetLocalPosition({-3, 0, 0});
    t.Step();
    ExpectVec(object->LocalPosition(), {-3, 0.25f, 0}, "placed anew");
}

TEST_F(AnimatorTest, TurningOrScalingAnAnimatedObjectShiftsItsAuthoredRotationAndScale) {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = 1.0f;
    clip->rotation = {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 90}}};
    clip->scale = {{0.0f, {1, 1, 1}}, {1.0f, {3, 3, 3}}};
    MakeAnimated(Controller({{"Grow", clip}}));
    t.Step(4);  // half-way: turned 45°, scaled 2x
    // The rotation set here includes the 45 degrees the clip has already turned, so the authored
    // angle becomes 55 and the next frame shows 111.25. In the same way a scale of 4 at a factor
    // of 2 means an authored 2, shown as 4.5.
    object->SetLocalRotation(AboutZ(100));
    object->SetLocalScale({4, 4, 4});
    t.Step();  // 0.625 s: turned 56.25°, scaled 2.25x
    ExpectRotation(object->LocalRotation(), AboutZ(100 - 45 + 56.25f),
                   "turned on from where it was put");
    ExpectVec(object->LocalScale(), glm::vec3(4.0f / 2.0f * 2.25f),
              "scaled on from what it was given");
}

TEST_F(AnimatorTest, ACopyOfAnAnimatedObjectPlaysOnTheSameAuthoredPose) {
    MakeAnimated(Controller({{"Rise", Rise()}}));
    t.Step(4);
    // The copy is made while the original shows y = 1. It goes on from the same clip time, and if
    // it took the shown position as authored it would reach y = 2.5 rather than 1.5.
    SceneObject* copy = t->Instantiate(*object);
    t.Step(2);
    ExpectVec(object->LocalPosition(), {5, 1.5f, 0});
    ExpectVec(copy->LocalPosition(), {5, 1.5f, 0}, "the offset is not counted twice");
}

TEST_F(AnimatorTest, PlayingAClipEveryFrameAllocatesNothing) {
    auto clip = Rise();
    clip->rotation = {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 90}}};
    clip->scale = {{0.0f, {1, 1, 1}}, {0.5f, {2, 2, 2}}, {1.0f, {1, 1, 1}}};
    clip->sprite = {{0.0f, "A", std::make_shared<Sprite>()},
                    {0.5f, "B", std::make_shared<Sprite>()}};
    Animator* animator = MakeAnimated(Controller({{"Dance", clip}}));
    object->AddComponent<SpriteDisplay>();
    // A few frames first, so that whatever is set up once isn't counted.
    t.Step(2);
    kavtest::AllocationCounter counter;
    t.Step(40);  // five rounds of the clip, every property and sprite swap included
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_TRUE(animator->IsPlaying());
}

}  // namespace
}  // namespace engine
