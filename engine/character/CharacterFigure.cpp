/*
 * Turns the state of a character controller into joint rotations on a small tree of primitive
 * shapes. Creation fixes the proportions from the controller's height, then either adopts a tree
 * that is already there or builds one, and poses it once. After that, each late update asks
 * WantedPose for target angles, eases the stored pose towards them and writes the result to the
 * joints in Apply. WantedPose only reads the controller, and the stored pose is the only animation
 * state carried between frames. Sizes must be set before building or applying, because both place
 * the hips from them.
 */
#include "engine/character/CharacterFigure.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/character/CharacterController.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"
#include "engine/render/MeshDisplay.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;

// Returns the share of the remaining gap to close in this frame. The exponential makes the motion
// independent of frame rate: at rate 20, one step of 1/60 s closes about 28%, and two half steps
// close the same amount. A rate of zero or less returns 1, so the value jumps straight to its
// target.
float Ease(float rate, float dt) {
    return rate > 0.0f ? 1.0f - std::exp(-rate * dt) : 1.0f;
}

// A limb hanging from its joint, swung forward by `degrees`.
glm::quat Swing(float degrees) {
    // A limb hangs along -y, and a negative turn about +x carries it towards +z, the way the
    // character faces. So 90 degrees points it straight ahead.
    return glm::angleAxis(glm::radians(-degrees), glm::vec3(1, 0, 0));
}

}  // namespace

// Takes only the authored settings. The joint references and pose start at their defaults, so
// OnCreate finds the copy's own joints instead of moving those of the source.
CharacterFigure::CharacterFigure(const CharacterFigure& other)
    : Component(other),
      bodyColor(other.bodyColor),
      headColor(other.headColor),
      limbColor(other.limbColor),
      poseSmoothing(other.poseSmoothing) {}

CharacterController* CharacterFigure::Controller() const {
    // Looked up on first use and again whenever the reference is empty, which is why the cache is
    // mutable. The result is null when the object has no controller, so callers must check it.
    if (!controller_)
        controller_ = GetComponent<CharacterController>();
    return controller_.Get();
}

void CharacterFigure::OnCreate() {
    if (const CharacterController* c = Controller())
        standHeight_ = c->CurrentHeight();
    // For a height of 1.8 the hips sit at 0.864. Setting the pose's hips here as well stops the
    // figure from rising out of the ground while the first frames ease in.
    hipHeight_ = 0.48f * standHeight_;
    pose_.hips = hipHeight_;
    // A copy of a character (a template instantiated) brings its figure.
    if (!Adopt())
        Build();
    Apply();
}

// Succeeds as soon as "Figure" exists. A joint missing below it just leaves its reference empty,
// and Apply allows for that. The paths must match the names and nesting that Build uses.
bool CharacterFigure::Adopt() {
    SceneObject* figure = Object().Find("Figure");
    if (!figure)
        return false;
    figure_ = figure;
    tumble_ = figure->Find("Tumble");
    hips_ = figure->Find("Tumble/Hips");
    torso_ = figure->Find("Tumble/Hips/Torso");
    head_ = figure->Find("Tumble/Hips/Head");
    armL_ = figure->Find("Tumble/Hips/ArmL");
    armR_ = figure->Find("Tumble/Hips/ArmR");
    legL_ = figure->Find("Tumble/Hips/LegL");
    legR_ = figure->Find("Tumble/Hips/LegR");
    return true;
}

SceneObject* CharacterFigure::MakePart(const char* name, SceneObject* parent, const glm::vec3& at) {
    SceneObject* part = GetEngine().CreateObject(name, parent);
    part->SetLocalPosition(at);
    return part;
}

void CharacterFigure::Dress(SceneObject* part, MeshPrimitive shape, const glm::vec3& size,
                            const glm::vec3& offset, const Color& color) {
    // The shape hangs below (or sits above) its joint on an object of its
    // own, so turning the joint swings it and scaling it leaves the joint be.
    SceneObject* look = GetEngine().CreateObject(part->Name() + "Shape", part);
    look->SetLocalPosition(offset);
    look->SetLocalScale(size);
    look->AddComponentWith<MeshDisplay>([&](MeshDisplay& display) {
        display.primitive = shape;
        display.color = color;
    });
}

void CharacterFigure::Build() {
    // Offsets and thicknesses are written for a height of 1.8 and scaled by s, while lengths based
    // on hipHeight_ already follow the height and must not be scaled again.
    const float s = standHeight_ / 1.8f;
    SceneObject* figure = MakePart("Figure", &Object(), glm::vec3(0.0f));
    SceneObject* tumble = MakePart("Tumble", figure, glm::vec3(0, 0.5f * standHeight_, 0));
    // Hips are placed relative to the pivot at mid-height: 0.864 - 0.9 = -0.036 for a height of
    // 1.8, which puts them 0.864 above the feet.
    SceneObject* hips = MakePart("Hips", tumble, glm::vec3(0, hipHeight_ - 0.5f * standHeight_, 0));
    SceneObject* torso = MakePart("Torso", hips, glm::vec3(0.0f));
    Dress(torso, MeshPrimitive::Box, glm::vec3(0.42f, 0.56f, 0.24f) * s, glm::vec3(0, 0.3f * s, 0),
          bodyColor);
    // Head and arms hang from the hips, not the torso, so the breathing scale on the torso does
    // not stretch or shift them.
    SceneObject* head = MakePart("Head", hips, glm::vec3(0, 0.62f * s, 0));
    Dress(head, MeshPrimitive::Sphere, glm::vec3(0.3f * s), glm::vec3(0, 0.13f * s, 0), headColor);
    SceneObject* armL = MakePart("ArmL", hips, glm::vec3(-0.28f * s, 0.55f * s, 0));
    SceneObject* armR = MakePart("ArmR", hips, glm::vec3(0.28f * s, 0.55f * s, 0));
    for (SceneObject* arm : {armL, armR})
        Dress(arm, MeshPrimitive::Capsule, glm::vec3(0.12f, 0.29f, 0.12f) * s,
              glm::vec3(0, -0.26f * s, 0), bodyColor);
    SceneObject* legL = MakePart("LegL", hips, glm::vec3(-0.11f * s, 0.0f, 0));
    SceneObject* legR = MakePart("LegR", hips, glm::vec3(0.11f * s, 0.0f, 0));
    for (SceneObject* leg : {legL, legR})
        // The built-in capsule is two high: half the leg's length stretches it.
        Dress(leg, MeshPrimitive::Capsule, glm::vec3(0.16f * s, 0.5f * hipHeight_, 0.16f * s),
              glm::vec3(0, -0.5f * hipHeight_, 0), limbColor);
    figure_ = figure;
    tumble_ = tumble;
    hips_ = hips;
    torso_ = torso;
    head_ = head;
    armL_ = armL;
    armR_ = armR;
    legL_ = legL;
    legR_ = legR;
}

// Finds joints only, not the shape objects below them. Gives null for an unknown name or when the
// figure is gone.
SceneObject* CharacterFigure::Part(const char* name) const {
    SceneObject* figure = figure_.Get();
    if (!figure)
        return nullptr;
    if (std::string_view(name) == "Figure")
        return figure;
    for (SceneObject* part : {tumble_.Get(), hips_.Get(), torso_.Get(), head_.Get(), armL_.Get(),
                              armR_.Get(), legL_.Get(), legR_.Get()})
        if (part && part->Name() == name)
            return part;
    return nullptr;
}

// The first matching state wins: rolling, airborne, crouching, idle, then walking. Each branch
// sets only what it needs, and the rest keeps the defaults of Pose, such as arms 8 degrees out.
CharacterFigure::Pose CharacterFigure::WantedPose() const {
    Pose pose;
    pose.hips = hipHeight_;
    const CharacterController* c = Controller();
    const float t = static_cast<float>(Time::GameTime());
    if (!c) {
        pose.breathe = 1.0f + 0.02f * std::sin(2.0f * kPi * t / 3.0f);
        return pose;
    }
    if (c->IsRolling()) {
        // A quarter of the way through the roll gives 90 degrees. When the roll ends the angle
        // returns to 0, which looks the same as 360, so no jump shows.
        pose.tumble = 360.0f * c->RollProgress();
        pose.hips = 0.6f * hipHeight_;
        pose.legL = pose.legR = 85.0f;
        pose.armL = pose.armR = 70.0f;
        pose.armSpread = 2.0f;
        pose.lean = 35.0f;
        return pose;
    }
    if (!c->IsGrounded()) {
        // Rising: arms up, one knee up; falling: arms out to catch.
        const bool rising = c->Velocity().y > 0.0f;
        pose.armL = pose.armR = rising ? 150.0f : 110.0f;
        pose.armSpread = rising ? 10.0f : 35.0f;
        pose.legL = 40.0f;
        pose.legR = rising ? -10.0f : 15.0f;
        return pose;
    }
    const float speed = c->HorizontalSpeed();
    // One stride is half a cycle: phase 0.5 gives +1 (left leg forward), 1.5 gives -1 (right leg
    // forward), and whole numbers bring the legs together.
    const float swing = std::sin(kPi * c->StridePhase());
    if (c->IsCrouching()) {
        // Hips down, thighs forward so the feet stay under the body.
        pose.hips = 0.62f * hipHeight_;
        pose.lean = 22.0f;
        // The lower bound of 0.1 keeps a zero crouch speed from dividing by zero. At half the
        // crouch speed the step is 7.5 degrees, so the thighs reach 59.5 and 44.5.
        const float step = std::min(1.0f, speed / std::max(0.1f, c->crouchSpeed)) * 15.0f;
        pose.legL = 52.0f + step * swing;
        pose.legR = 52.0f - step * swing;
        pose.armL = 25.0f - step * swing;
        pose.armR = 25.0f + step * swing;
        return pose;
    }
    if (speed < 0.1f) {
        const float breath = std::sin(2.0f * kPi * t / 3.0f);
        pose.breathe = 1.0f + 0.02f * breath;
        pose.armL = pose.armR = 3.0f * breath;
        return pose;
    }
    // Walking to running: the swing grows with the speed and is widest when
    // sprinting; the body bobs twice a cycle and leans into a run.
    const float walk = std::min(1.0f, speed / std::max(0.1f, c->walkSpeed));
    // At 1.5 m/s with a walk speed of 3 the amplitude is 14 degrees. Without sprinting it stops
    // growing at 28, however fast the character moves.
    const float amplitude = c->IsSprinting() ? 55.0f : 28.0f * walk;
    pose.legL = amplitude * swing;
    pose.legR = -amplitude * swing;
    pose.armL = -0.8f * amplitude * swing;
    pose.armR = 0.8f * amplitude * swing;
    pose.hips = hipHeight_ - (1.0f - std::abs(swing)) * 0.03f * walk;
    pose.lean = c->IsSprinting() ? 14.0f : 4.0f * walk;
    return pose;
}

void CharacterFigure::OnLateUpdate() {
    const float dt = Time::Delta();
    // Written as a negated test so that NaN is turned away along with zero and negative steps; the
    // pose then stays as it was.
    if (!(dt > 0.0f))
        return;
    const Pose wanted = WantedPose();
    const float k = Ease(poseSmoothing, dt);
    auto ease = [k](float& value, float target) { value += (target - value) * k; };
    ease(pose_.legL, wanted.legL);
    ease(pose_.legR, wanted.legR);
    ease(pose_.armL, wanted.armL);
    ease(pose_.armR, wanted.armR);
    ease(pose_.armSpread, wanted.armSpread);
    ease(pose_.lean, wanted.lean);
    ease(pose_.hips, wanted.hips);
    pose_.breathe = wanted.breathe;
    // The tumble is a whole turn: it follows the roll exactly and ends where
    // it began.
    pose_.tumble = wanted.tumble;
    Apply();
}

void CharacterFigure::Apply() {
    // Pivot and hips are both required, while the other joints are optional and skipped when
    // empty.
    SceneObject* tumble = tumble_.Get();
    SceneObject* hips = hips_.Get();
    if (!tumble || !hips)
        return;
    tumble->SetLocalRotation(glm::angleAxis(glm::radians(pose_.tumble), glm::vec3(1, 0, 0)));
    hips->SetLocalPosition(glm::vec3(0, pose_.hips - 0.5f * standHeight_, 0));
    // The lean tips the whole upper body and would carry the legs backwards with it. Adding the
    // same angle to each leg's swing below cancels that, while the arms do lean with the body.
    hips->SetLocalRotation(glm::angleAxis(glm::radians(pose_.lean), glm::vec3(1, 0, 0)));
    if (SceneObject* torso = torso_.Get())
        torso->SetLocalScale(glm::vec3(1.0f, pose_.breathe, 1.0f));
    // A positive turn about z moves a hanging arm towards +x, which is outwards for the right arm,
    // so the left takes the negative angle. In the products below the swing is applied first, then
    // the spread.
    const auto spread = [](float degrees) {
        return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
    };
    if (SceneObject* arm = armL_.Get())
        arm->SetLocalRotation(spread(-pose_.armSpread) * Swing(pose_.armL));
    if (SceneObject* arm = armR_.Get())
        arm->SetLocalRotation(spread(pose_.armSpread) * Swing(pose_.armR));
    // Legs stay under the body when it leans.
    if (SceneObject* leg = legL_.Get())
        leg->SetLocalRotation(Swing(pose_.legL + pose_.lean));
    if (SceneObject* leg = legR_.Get())
        leg->SetLocalRotation(Swing(pose_.legR + pose_.lean));
}

// These are the same four settings the copy constructor takes. A new setting has to be added in
// both places, or copies fall back to its default.
KAV_REGISTER(CharacterFigure, "CharacterFigure",
             .Field("bodyColor", &CharacterFigure::bodyColor)
                 .Field("headColor", &CharacterFigure::headColor)
                 .Field("limbColor", &CharacterFigure::limbColor)
                 .Field("poseSmoothing", &CharacterFigure::poseSmoothing));

}  // namespace engine
