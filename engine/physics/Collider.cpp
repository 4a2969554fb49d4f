#include "engine/physics/Collider.h"

#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Creation order across every collider of the process: the tie-breaker that
// keeps contact calls in the same order on every run.
std::uint64_t NextOrder() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

Collider::Collider() : order_(NextOrder()) {}

Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger(other.isTrigger),
      center(other.center),
      isTrigger_(other.isTrigger_),
      center_(other.center_),
      order_(NextOrder()) {}

Collider::~Collider() {
    // The engine runs OnDisable / OnDestroy first, so this is only a safety
    // net for a collider that dies some other way: the world must never keep
    // a pointer to it.
    if (world_)
        world_->Forget(*this);
}

void Collider::SetTrigger(bool trigger) {
    isTrigger = trigger;
    if (isTrigger_ == trigger)
        return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const glm::vec3& value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) {
        Log::Warning("collider" + Where() + ": centre is not a finite vector; kept the old one");
        center = center_;
        return;
    }
    center = value;
    if (center_ == value)
        return;
    center_ = value;
    ShapeChanged();
}

std::string Collider::Where() const {
    // Setters may run before the collider is on an object (authored fields).
    return Created() ? " on \"" + Object().Name() + "\"" : std::string();
}

bool Collider::CompareTag(std::string_view tag) const {
    return Object().CompareTag(tag);
}

void Collider::ShapeChanged() {
    if (world_)
        world_->Reshape(*this);
}

void Collider::OnCreate() {
    SetTrigger(isTrigger);
    SetCenter(center);
    ApplyAuthoredShape();
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = GetEngine().Module<PhysicsWorld>())
        world->Attach(*this);
}

void Collider::OnDisable() {
    if (world_)
        world_->Detach(*this);
}

void Collider::OnDestroy() {
    if (world_)
        world_->Detach(*this);
}

// The shapes extend it; it cannot be placed itself (it has no shape).
KAV_REGISTER(Collider, "Collider",
             .Field("isTrigger", &Collider::isTrigger)
                 .Field("center", &Collider::center)
                 .Operation("SetTrigger", &Collider::SetTrigger));

}  // namespace engine
