#include "engine/physics/Collider.h"

#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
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
    : Component(other), isTrigger_(other.isTrigger_), center_(other.center_), order_(NextOrder()) {}

Collider::~Collider() {
    // The engine runs OnDisable / OnDestroy first, so this is only a safety
    // net for a collider that dies some other way: the world must never keep
    // a pointer to it.
    if (world_)
        world_->Forget(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger)
        return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const glm::vec3& center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        Log::Warning("collider" + Where() + ": centre is not a finite vector; kept the old one");
        return;
    }
    if (center_ == center)
        return;
    center_ = center;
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

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::For(GetEngine()))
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

}  // namespace engine
