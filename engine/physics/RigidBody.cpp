#include "engine/physics/RigidBody.h"

#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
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

RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      mass_(other.mass_),
      useGravity_(other.useGravity_),
      kinematic_(other.kinematic_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      constraints_(other.constraints_),
      velocity_(other.Velocity()),
      angularVelocity_(other.AngularVelocity()) {}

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

void RigidBody::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::Warning("rigid body" + Where(*this) + ": mass must be positive and finite; kept " +
                     std::to_string(mass_));
        return;
    }
    if (mass_ == mass)
        return;
    mass_ = mass;
    if (world_)
        world_->Reconfigure(*this);
}

void RigidBody::SetUseGravity(bool use) {
    if (useGravity_ == use)
        return;
    useGravity_ = use;
    if (world_)
        world_->Reconfigure(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic_ == kinematic)
        return;
    kinematic_ = kinematic;
    if (world_)
        world_->Reconfigure(*this);
}

void RigidBody::SetDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        Log::Warning("rigid body" + Where(*this) +
                     ": drag must be finite and not negative; kept the old one");
        return;
    }
    drag_ = drag;
    if (world_)
        world_->Reconfigure(*this);
}

void RigidBody::SetAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        Log::Warning("rigid body" + Where(*this) +
                     ": angular drag must be finite and not negative; kept the old one");
        return;
    }
    angularDrag_ = drag;
    if (world_)
        world_->Reconfigure(*this);
}

void RigidBody::SetConstraints(BodyConstraints constraints) {
    constraints_ = constraints;
    if (world_)
        world_->Reconfigure(*this);
}

glm::vec3 RigidBody::Velocity() const {
    return body_ ? bullet::ToGlm(body_->getLinearVelocity()) : velocity_;
}

void RigidBody::SetVelocity(const glm::vec3& velocity) {
    if (!Finite(velocity)) {
        Log::Warning("rigid body" + Where(*this) + ": velocity is not a finite vector; ignored");
        return;
    }
    velocity_ = velocity;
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
    if (kinematic_)
        return;
    if (!body_) {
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

void RigidBody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::For(GetEngine()))
        world->Attach(*this);
}

void RigidBody::OnDisable() {
    if (world_)
        world_->Detach(*this);
}

void RigidBody::OnDestroy() {
    if (world_)
        world_->Detach(*this);
}

}  // namespace engine
