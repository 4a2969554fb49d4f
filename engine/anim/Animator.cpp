/*
 * Plays a controller's states on a scene object by layering the clip's pose over the object's own
 * values. Each update first adopts a changed controller, then advances the time and evaluates: the
 * clip is sampled into a pose, which Apply writes to the object. For each property Apply remembers
 * the underlying value and what it last wrote, so changes by other code are kept and the
 * underlying value can be restored when a clip stops animating it.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/render/SpriteDisplay.h"

namespace engine {

namespace {

// CurrentState returns a reference, so "no state" needs a string that outlives the call.
const std::string kNoState;

// The authored scale that, multiplied by the clip's multiplier, gives what
// the object shows; an axis multiplied by 0 tells nothing, so it keeps the
// value seen.
glm::vec3 Unscale(const glm::vec3& shown, const glm::vec3& multiplier) {
    // Shown 6 with multiplier 2 gives 3.
    glm::vec3 base = shown;
    for (int i = 0; i < 3; ++i)
        if (multiplier[i] != 0.0f)
            base[i] = shown[i] / multiplier[i];
    return base;
}

}  // namespace

void Animator::OnUpdate() {
    // The controller is a plain field that code or data can assign directly; comparing it with the
    // adopted one is how a change is noticed.
    if (controller != active_)
        Adopt();
    if (!state_) {
        // Losing the controller while disabled leaves properties to give back.
        if (ownsPosition_ || ownsRotation_ || ownsScale_ || ownsSprite_)
            Evaluate();
        return;
    }
    const double step = GetEngine().Clock().delta * EffectiveSpeed();
    time_ += step;
    const AnimationClip& clip = *state_->clip;
    // A once-clip holds at its ends; a looping one keeps counting rounds.
    if (!clip.loop)
        time_ = std::clamp(time_, 0.0, static_cast<double>(clip.length));
    Evaluate();
}

// Restarts playback even when given the controller already in use.
void Animator::SetController(std::shared_ptr<AnimatorController> newController) {
    controller = std::move(newController);
    Adopt();
}

// Naming the state that is already playing starts it over. An unknown name changes nothing.
bool Animator::Play(std::string_view stateName) {
    if (controller != active_)
        Adopt();
    if (!active_) {
        Log::Warning("animator on \"" + Object().Name() + "\": no controller to play \"" +
                     std::string(stateName) + "\"");
        return false;
    }
    const AnimatorController::State* next = active_->Find(stateName);
    if (!next) {
        Log::Warning("animator on \"" + Object().Name() + "\": controller \"" + active_->name +
                     "\" has no state \"" + std::string(stateName) + "\"; \"" + CurrentState() +
                     "\" keeps playing");
        return false;
    }
    Enter(next);
    return true;
}

const std::string& Animator::CurrentState() const {
    // A controller not adopted yet is answered with the state it will begin in.
    if (controller != active_) {
        const AnimatorController::State* first = controller ? controller->Default() : nullptr;
        return first ? first->name : kNoState;
    }
    return state_ ? state_->name : kNoState;
}

const AnimationClip* Animator::CurrentClip() const {
    return state_ ? state_->clip.get() : nullptr;
}

float Animator::NormalizedTime() const {
    if (!state_)
        return 0.0f;
    const AnimationClip& clip = *state_->clip;
    if (clip.length <= 0.0f)
        return clip.loop ? 0.0f : 1.0f;
    // Looping counts rounds: 5 seconds into a 2 second clip gives 2.5.
    const double progress = time_ / clip.length;
    return static_cast<float>(clip.loop ? progress : std::clamp(progress, 0.0, 1.0));
}

bool Animator::IsPlaying() const {
    if (!state_)
        return false;
    const AnimationClip& clip = *state_->clip;
    if (clip.loop)
        return true;
    // Speed 0 counts as forwards, so a once-clip paused before its end still counts as playing.
    return EffectiveSpeed() >= 0.0 ? time_ < clip.length : time_ > 0.0;
}

double Animator::EffectiveSpeed() const {
    const double s = static_cast<double>(speed) * (state_ ? state_->speed : 1.0f);
    // One infinite or NaN step would spoil time_ for good, so such a speed stands still instead.
    return std::isfinite(s) ? s : 0.0;
}

void Animator::Adopt() {
    // state_ points into the adopted controller's states, so Enter must follow to replace the old
    // pointer.
    active_ = controller;
    const AnimatorController::State* first = active_ ? active_->Default() : nullptr;
    if (active_ && !first)
        Log::Warning("animator on \"" + Object().Name() + "\": controller \"" + active_->name +
                     "\" has no states");
    Enter(first);
}

void Animator::Enter(const AnimatorController::State* state) {
    // A state without a clip cannot come from a file; one built by code
    // plays as no state at all.
    state_ = state && state->clip ? state : nullptr;
    // A once-clip played backwards begins at its end.
    const bool backwards = state_ && !state_->clip->loop && EffectiveSpeed() < 0.0;
    // Must come after state_ is set, since EffectiveSpeed includes the new state's own speed.
    time_ = backwards ? state_->clip->length : 0.0;
    warnedNoDisplay_ = false;
    // A disabled animator keeps its pose until it runs again.
    if (IsActiveAndEnabled())
        Evaluate();
}

void Animator::Evaluate() {
    if (state_) {
        const AnimationClip& clip = *state_->clip;
        clip.Sample(clip.ClipTime(time_), pose_);
    } else {
        pose_ = AnimationClip::Pose{};  // nothing animated: everything goes back
    }
    Apply(pose_);
}

// Example for position: base 10 and offset 2 write 12. If other code then moves the object to 15,
// the next call sees that 15 is not 12, takes 15 - 2 = 13 as the new base, and an offset of 3
// writes 16. Rotation and scale follow the same scheme.
void Animator::Apply(const AnimationClip::Pose& pose) {
    SceneObject& object = Object();

    if (pose.hasPosition) {
        if (!ownsPosition_)
            basePosition_ = object.LocalPosition();
        else if (object.LocalPosition() != writtenPosition_)
            basePosition_ = object.LocalPosition() - offset_;
        offset_ = pose.position;
        writtenPosition_ = basePosition_ + offset_;
        object.SetLocalPosition(writtenPosition_);
        ownsPosition_ = true;
    } else if (ownsPosition_) {
        // Restored only if the object still holds what was written here; a value set by other code
        // since then stays.
        if (object.LocalPosition() == writtenPosition_)
            object.SetLocalPosition(basePosition_);
        ownsPosition_ = false;
    }

    if (pose.hasRotation) {
        if (!ownsRotation_)
            baseRotation_ = object.LocalRotation();
        else if (object.LocalRotation() != writtenRotation_)
            baseRotation_ = object.LocalRotation() * glm::inverse(turn_);
        // The turn is multiplied on the right, so recovering the base above multiplies by its
        // inverse on the right as well.
        turn_ = glm::quat(glm::radians(pose.rotation));
        writtenRotation_ = baseRotation_ * turn_;
        object.SetLocalRotation(writtenRotation_);
        ownsRotation_ = true;
    } else if (ownsRotation_) {
        if (object.LocalRotation() == writtenRotation_)
            object.SetLocalRotation(baseRotation_);
        ownsRotation_ = false;
    }

    if (pose.hasScale) {
        if (!ownsScale_)
            baseScale_ = object.LocalScale();
        else if (object.LocalScale() != writtenScale_)
            baseScale_ = Unscale(object.LocalScale(), multiplier_);
        // Kept for the next call, where Unscale divides by it.
        multiplier_ = pose.scale;
        writtenScale_ = baseScale_ * multiplier_;
        object.SetLocalScale(writtenScale_);
        ownsScale_ = true;
    } else if (ownsScale_) {
        if (object.LocalScale() == writtenScale_)
            object.SetLocalScale(baseScale_);
        ownsScale_ = false;
    }

    // Looked up only when a sprite has to be shown or given back.
    SpriteDisplay* display =
        (pose.hasSprite || ownsSprite_) ? GetComponent<SpriteDisplay>() : nullptr;
    // Runs every update while the display is missing, so the warning is given once until Enter
    // clears the flag.
    if (pose.hasSprite && !display) {
        if (!warnedNoDisplay_)
            Log::Warning("animator on \"" + Object().Name() + "\": clip \"" + state_->clip->name +
                         "\" swaps sprites but the object has no sprite display");
        warnedNoDisplay_ = true;
        ownsSprite_ = false;
    } else if (pose.hasSprite) {
        // A sprite set by other code becomes the one to give back later.
        if (!ownsSprite_ || display->sprite.get() != writtenSprite_)
            baseSprite_ = display->sprite;
        if (display->sprite != *pose.sprite)
            display->sprite = *pose.sprite;
        writtenSprite_ = display->sprite.get();
        ownsSprite_ = true;
    } else if (ownsSprite_) {
        // The display may have gone or show another sprite by now; in both cases nothing is put
        // back.
        if (display && display->sprite.get() == writtenSprite_)
            display->sprite = baseSprite_;
        baseSprite_.reset();
        writtenSprite_ = nullptr;
        ownsSprite_ = false;
    }
}

// The controller is an asset named by resource path; the animator adopts it
// on its first update, as when code assigns the field.
KAV_REGISTER(Animator, "Animator",
             .Field("controller", &Animator::controller)
                 .Field("speed", &Animator::speed)
                 .Operation("Play", &Animator::Play)
                 .Operation("SetSpeed", &Animator::SetSpeed));

}  // namespace engine
