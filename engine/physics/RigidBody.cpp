/*
 * Holds a rigid body's settings and velocities and passes changes on to the physics world and the
 * Bullet body. The public fields are what gets authored; OnCreate runs them through the setters,
 * which check them and fill the private copies the rest of the code reads. Enabling attaches the
 * body to the engine's PhysicsWorld and disabling or destroying detaches it, and a setter asks for
 * a Reconfigure only while world_ is set. Velocities and forces go straight to Bullet while a
 * dynamic body has a Bullet body, and otherwise into the kept velocity or, for a kinematic body,
 * the gathered push.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

RigidBody::RigidBody() = default;

// Velocities come through the getters, so copying a body that is being simulated takes Bullet's
// current values rather than the last ones set. The world pointer, Bullet objects, collider list
// and gathered push keep their defaults, so the copy starts outside any world.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      mass(other.mass),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      drag(other.drag),
      angularDrag(other.angularDrag),
      constraints(other.constraints),
      reportStaticContacts(other.reportStaticContacts),
      mass_(other.mass_),
      useGravity_(other.useGravity_),
      kinematic_(other.kinematic_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      constraints_(other.constraints_),
      velocity_(other.Velocity()),
      angularVelocity_(other.AngularVelocity()),
      reportStaticContacts_(other.reportStaticContacts_) {}

RigidBody::~RigidBody() {
    // Safety net only: the engine's disable and destroy hooks come first.
    if (world_)
        world_->Forget(*this);
}

namespace {
std::string Where(const RigidBody& body) {
    // Setters may run before the body is on an object (authored fields).
    return body.Created() ? " on \"" + body.Object().Name() + "\"" : std::string();
}
}  // namespace

void RigidBody::SetMass(float value) {
    // The finite test is needed beside the range test because NaN compares false with everything
    // and would pass `value <= 0`. Since mass_ therefore stays above zero, the divisions in
    // AddForce and Gather need no check of their own.
    if (!std::isfinite(value) || value <= 0.0f) {
        Log::Warning("rigid body" + Where(*this) + ": mass must be positive and finite; kept " +
                     std::to_string(mass_));
        mass = mass_;
        return;
    }
    // The field is written before the early return because it can be assigned directly and so
    // differ from mass_ even when the effective mass does not change.
    mass = value;
    if (mass_ == value)
        return;
    mass_ = value;
    if (world_)
        world_->Reconfigure(*this);
}

void RigidBody::SetUseGravity(bool use) {
    useGravity = use;
    if (useGravity_ == use)
        return;
    useGravity_ = use;
    if (world_)
        world_->Reconfigure(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    if (kinematic_ == kinematic)
        return;
    kinematic_ = kinematic;
    if (world_)
        world_->Reconfigure(*this);
}

void RigidBody::SetDrag(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Warning("rigid body" + Where(*this) +
                     ": drag must be finite and not negative; kept the old one");
        drag = drag_;
        return;
    }
    drag = value;
    drag_ = value;
    if (world_)
        world_->Reconfigure(*this);
}

void RigidBody::SetAngularDrag(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Warning("rigid body" + Where(*this) +
                     ": angular drag must be finite and not negative; kept the old one");
        angularDrag = angularDrag_;
        return;
    }
    angularDrag = value;
    angularDrag_ = value;
    if (world_)
        world_->Reconfigure(*this);
}

void RigidBody::SetConstraints(BodyConstraints value) {
    // The list is replaced by at most one entry holding the whole combined value, so None leaves
    // it empty.
    constraints.clear();
    if (value != BodyConstraints::None)
        constraints.push_back(value);
    constraints_ = value;
    if (world_)
        world_->Reconfigure(*this);
}

// Bullet's value wins while there is a Bullet body, as simulation changes it without touching
// velocity_.
glm::vec3 RigidBody::Velocity() const {
    return body_ ? bullet::ToGlm(body_->getLinearVelocity()) : velocity_;
}

void RigidBody::SetVelocity(const glm::vec3& velocity) {
    if (!Finite(velocity)) {
        Log::Warning("rigid body" + Where(*this) + ": velocity is not a finite vector; ignored");
        return;
    }
    velocity_ = velocity;
    // For a kinematic body the new value is only stored; Bullet's velocity is left alone, and
    // Velocity() goes on reading Bullet's while body_ exists.
    if (body_ && !kinematic_)
        body_->setLinearVelocity(bullet::ToBt(velocity));
}

glm::vec3 RigidBody::AngularVelocity() const {
    return body_ ? bullet::ToGlm(body_->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(const glm::vec3& velocity) {
    if (!Finite(velocity)) {
        Log::Warning("rigid body" + Where(*this) +
                     ": angular velocity is not a finite vector; ignored");
        return;
    }
    angularVelocity_ = velocity;
    if (body_ && !kinematic_)
        body_->setAngularVelocity(bullet::ToBt(velocity));
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!Finite(force)) {
        Log::Warning("rigid body" + Where(*this) + ": force is not a finite vector; ignored");
        return;
    }
    // Tested before the missing Bullet body, so a kinematic body gathers all four modes even while
    // it is out of the world.
    if (kinematic_) {
        Gather(force, mode);
        return;
    }
    if (!body_) {
        // An impulse of 10 on a mass of 2 adds 5 metres per second to the kept velocity. Force and
        // Acceleration need a step to act over, so they are dropped here.
        if (mode == ForceMode::Impulse)
            velocity_ += force / mass_;
        if (mode == ForceMode::VelocityChange)
            velocity_ += force;
        return;
    }
    const btVector3 f = bullet::ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it: an acceleration of 3 on a
            // mass of 2 is applied as a force of 6 and still yields 3.
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(f * mass_);
            break;
    }
}

void RigidBody::Gather(const glm::vec3& force, ForceMode mode) {
    // Continuous modes are turned into the velocity change of one fixed step. With a step of 0.02,
    // a force of 100 on a mass of 50 adds 100 * 0.02 / 50 = 0.04 metres per second.
    const float step = static_cast<float>(GetEngine().Clock().fixedDelta);
    switch (mode) {
        case ForceMode::Force:
            gatheredPush_ += force * step / mass_;
            break;
        case ForceMode::Acceleration:
            gatheredPush_ += force * step;
            break;
        case ForceMode::Impulse:
            gatheredPush_ += force / mass_;
            break;
        case ForceMode::VelocityChange:
            gatheredPush_ += force;
            break;
    }
}

glm::vec3 RigidBody::TakeGatheredPush() {
    // Pushes add up until taken, so a caller that skips steps receives their sum.
    const glm::vec3 push = gatheredPush_;
    gatheredPush_ = glm::vec3(0.0f);
    return push;
}

void RigidBody::SetReportsStaticContacts(bool report) {
    reportStaticContacts = report;
    if (reportStaticContacts_ == report)
        return;
    reportStaticContacts_ = report;
    // Which pairs exist changes: the body leaves and comes back so that
    // every pair is looked at again.
    if (PhysicsWorld* world = world_) {
        // world_ is kept only while the body is in the world, so Attach goes through the local
        // copy.
        world->Detach(*this);
        world->Attach(*this);
    }
}

void RigidBody::OnCreate() {
    // Each setter receives its own field; a refused value is overwritten with the one in force, so
    // an authored mass of -3 on a new body becomes 1 again.
    SetMass(mass);
    SetUseGravity(useGravity);
    SetKinematic(isKinematic);
    SetDrag(drag);
    SetAngularDrag(angularDrag);
    SetReportsStaticContacts(reportStaticContacts);
    // FreezePositionZ (0x04) with FreezeRotation (0x38) combines to 0x3C; an empty list gives
    // None.
    BodyConstraints combined = BodyConstraints::None;
    for (BodyConstraints flag : constraints)
        combined = combined | flag;
    // Only a change goes through the setter, which would rewrite the list
    // as one combined flag a file cannot name.
    if (combined != constraints_)
        SetConstraints(combined);
}

void RigidBody::OnEnable() {
    // Without a PhysicsWorld module the body stays unattached, and its setters then only update
    // stored values.
    if (PhysicsWorld* world = GetEngine().Module<PhysicsWorld>())
        world->Attach(*this);
}

void RigidBody::OnDisable() {
    if (world_)
        world_->Detach(*this);
}

void RigidBody::OnDestroy() {
    // Does nothing if an earlier disable has already taken the body out of the world.
    if (world_)
        world_->Detach(*this);
}

KAV_REGISTER_ENUM(BodyConstraints, "BodyConstraints",
                  {{"None", BodyConstraints::None},
                   {"FreezePositionX", BodyConstraints::FreezePositionX},
                   {"FreezePositionY", BodyConstraints::FreezePositionY},
                   {"FreezePositionZ", BodyConstraints::FreezePositionZ},
                   {"FreezeRotationX", BodyConstraints::FreezeRotationX},
                   {"FreezeRotationY", BodyConstraints::FreezeRotationY},
                   {"FreezeRotationZ", BodyConstraints::FreezeRotationZ},
                   {"FreezePosition", BodyConstraints::FreezePosition},
                   {"FreezeRotation", BodyConstraints::FreezeRotation},
                   {"FreezeAll", BodyConstraints::FreezeAll}});

// The fields bind to the public members directly, so loaded values take effect only when OnCreate
// applies them, whereas the operations run the checks at once.
KAV_REGISTER(RigidBody, "RigidBody",
             .Field("mass", &RigidBody::mass)
                 .Field("useGravity", &RigidBody::useGravity)
                 .Field("isKinematic", &RigidBody::isKinematic)
                 .Field("drag", &RigidBody::drag)
                 .Field("angularDrag", &RigidBody::angularDrag)
                 .Field("constraints", &RigidBody::constraints)
                 .Field("reportStaticContacts", &RigidBody::reportStaticContacts)
                 .Operation("SetMass", &RigidBody::SetMass)
                 .Operation("SetUseGravity", &RigidBody::SetUseGravity)
                 .Operation("SetKinematic", &RigidBody::SetKinematic));

}  // namespace engine
