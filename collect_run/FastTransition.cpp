#include "collect_run/FastTransition.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace KAV {

void FastTransition::OnCollisionEnter(engine::Collider& other) {
    Push(other);
}

void FastTransition::OnCollisionStay(engine::Collider& other) {
    Push(other);
}

void FastTransition::OnTriggerEnter(engine::Collider& other) {
    Push(other);
}

void FastTransition::OnTriggerStay(engine::Collider& other) {
    Push(other);
}

glm::vec3 FastTransition::WorldPush() const {
    return Object().Rotation() * direction * force;
}

// A continuous force, not an impulse: it acts on the next step and is given
// again on every step of contact.
void FastTransition::Push(engine::Collider& other) {
    if (auto* body = other.Object().GetComponent<engine::RigidBody>())
        body->AddForce(WorldPush(), engine::ForceMode::Force);
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(FastTransition, "FastTransition",
    .Field("force", &FastTransition::force)
    .Field("direction", &FastTransition::direction));
// clang-format on

}  // namespace KAV
