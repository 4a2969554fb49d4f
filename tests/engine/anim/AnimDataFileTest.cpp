/*
 * Drives an animator from data alone: the fixture writes a controller file, a scene text names it
 * by resource path, and events bound in that scene call the animator's operations. The harness
 * then steps time, and the tests read the state, speed and position that result. A second scene
 * with a wrong path shows that such a scene is refused as a whole.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/testing/TestEngine.h"
#include "tests/support/DataFileFolder.h"

namespace engine {
namespace {

// Fires a file's calls when the test says, to reach the animator's
// operations the way editor-bound events do.
class AnimCalls : public Component {
public:
    BoundEvent calls;
};

}  // namespace

// Scene text finds the component and its field by these two names, so they must match the ones
// used in the stage below.
KAV_REGISTER(AnimCalls, "AnimCalls", .Field("calls", &AnimCalls::calls));

namespace {

class AnimDataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The animation types are registered before anything is loaded, since the scene's
        // controller path is resolved through them.
        AnimationLoader::Register();
        // Idle rises two units over two seconds; Bow turns once.
        files_.WriteResource("Anim/Performer.json", R"({
          "type": "AnimatorController",
          "defaultState": "Idle",
          "states": [
            {"name": "Bow", "clip": {"loop": false, "length": 1,
              "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [30, 0, 0]}]}},
            {"name": "Idle", "clip": {"loop": true, "length": 2,
              "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 2, 0]}]}}
          ]
        })");
    }

    TestEngine t_;
    // Members are built in the order they are declared, and this one needs the engine, so it has
    // to stay below the harness.
    DataFileFolder files_{t_.GetEngine()};
};

const char* const kStage = R"({
  "objects": [
    {"name": "Performer", "transform": {"position": [3, 0, 0]},
     "components": [{"type": "Animator", "fields": {"controller": "Anim/Performer", "speed": 2}}]},
    {"name": "Director", "components": [{"type": "AnimCalls", "fields": {"calls": [
      {"target": "Performer", "component": "Animator", "operation": "Play", "argument": "Bow"},
      {"target": "Performer", "component": "Animator", "operation": "SetSpeed", "argument": 0.5}
    ]}}]}
  ]
})";

TEST_F(AnimDataFileTest, AnAnimatorTakesItsControllerByResourcePathAndPlaysItAtItsSpeed) {
    ASSERT_TRUE(DataFileFolder::RegistrationsAreClean());
    ASSERT_TRUE(files_.LoadSceneText(kStage));
    SceneObject* performer = t_->FindPath("Performer");
    ASSERT_NE(performer, nullptr);
    auto* animator = performer->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->controller, Resources::Load<AnimatorController>("Anim/Performer"));
    EXPECT_FLOAT_EQ(animator->speed, 2.0f);
    // The default state wins over the order in the file, where Bow is listed first.
    EXPECT_EQ(animator->CurrentState(), "Idle");

    t_.StepFor(0.5);  // a second into Idle at double speed
    // Half a second at speed 2 is one second into a clip that rises 2 units in two, hence y = 1.
    // The keys hold x = 0, yet x stays at 3: the clip moves the object relative to where the scene
    // placed it.
    EXPECT_NEAR(performer->LocalPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(performer->LocalPosition().x, 3.0f, 1e-5f);

    auto* director = t_->FindPath("Director")->GetComponent<AnimCalls>();
    // Runs both bound calls: Bow starts and the speed drops from 2 to 0.5. One second of game time
    // then covers 0.5 s of a clip 1 s long, so the normalized time is 0.5.
    director->calls.Invoke();
    EXPECT_EQ(animator->CurrentState(), "Bow");
    EXPECT_FLOAT_EQ(animator->speed, 0.5f);
    t_.StepFor(1.0);  // half of Bow at half speed
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-3f);
    EXPECT_TRUE(animator->IsPlaying());
}

TEST_F(AnimDataFileTest, AControllerPathWithNoControllerBehindItRefusesTheScene) {
    EXPECT_FALSE(files_.LoadSceneText(R"({"objects": [{"name": "Performer",
      "components": [{"type": "Animator", "fields": {"controller": "Anim/Performr"}}]}]})"));
    // No half-built object may remain, and the log has to give the place of the bad field within
    // the scene.
    EXPECT_EQ(t_->FindPath("Performer"), nullptr);
    EXPECT_TRUE(t_.Log().Contains("/objects/0/components/0/fields/controller"));
}

}  // namespace
}  // namespace engine
