#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class Sprite;

// Plays a controller's states on its object, advancing on game time in the
// update phase (so pause and time scale 0 freeze it).
//
// The clip's values sit on top of the object's own: a position offset is
// added to the authored local position, and so on. A change other code makes
// to an animated property between frames shifts the authored value by the
// same amount, so a mover that translates an animated object keeps it moving
// and an object placed somewhere else mid-clip goes on from there without a
// jump. Properties the playing clip leaves alone return to their authored
// values.
//
// Without a controller the animator does nothing at all. Disabled, it
// freezes: the pose stays, time stands still, and enabling it continues.
class Animator : public Component {
public:
    // Authored settings.
    std::shared_ptr<AnimatorController> controller;  // may be none
    float speed = 1.0f;                              // times every state's own speed

    void OnUpdate() override;

    // Replaces the controller and starts its default state at once. Assigning
    // `controller` directly does the same from the next update.
    void SetController(std::shared_ptr<AnimatorController> newController);
    // Starts the named state from its beginning (even when it is the current
    // one; a once-clip played backwards begins at its end). An unknown name
    // keeps the current state, with a warning; false then.
    bool Play(std::string_view stateName);
    // For editor-bound events, which call operations rather than set fields.
    void SetSpeed(float value) { speed = value; }

    // The state playing (or about to: a controller just assigned reports its
    // default state); "" without a controller.
    const std::string& CurrentState() const;
    const AnimationClip* CurrentClip() const;
    // Seconds into the current state, scaled by the speeds.
    double StateTime() const { return time_; }
    // The state's progress in clip lengths: for a looping clip it keeps
    // counting (1.5 is half-way through the second round); a once-clip stops
    // at 1.
    float NormalizedTime() const;
    // True while a state plays: always for a looping clip, until its end for
    // a once-clip.
    bool IsPlaying() const;

private:
    void Adopt();
    void Enter(const AnimatorController::State* state);
    void Evaluate();
    void Apply(const AnimationClip::Pose& pose);
    double EffectiveSpeed() const;

    std::shared_ptr<AnimatorController> active_;  // the controller being played
    const AnimatorController::State* state_ = nullptr;
    double time_ = 0.0;
    AnimationClip::Pose pose_;

    // Each animated property: the authored value, the clip's last
    // contribution and what was last written, so a change by other code
    // shows as the object differing from what was written.
    bool ownsPosition_ = false;
    bool ownsRotation_ = false;
    bool ownsScale_ = false;
    bool ownsSprite_ = false;
    glm::vec3 basePosition_{0.0f};
    glm::vec3 offset_{0.0f};
    glm::vec3 writtenPosition_{0.0f};
    glm::quat baseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat turn_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 baseScale_{1.0f};
    glm::vec3 multiplier_{1.0f};
    glm::vec3 writtenScale_{1.0f};
    std::shared_ptr<Sprite> baseSprite_;
    const Sprite* writtenSprite_ = nullptr;
    bool warnedNoDisplay_ = false;
};

}  // namespace engine
