#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/ContactListener.h"

namespace KAV {

// A conveyor or booster: every physics step that a body touches it, the body
// is pushed along `direction` (in this object's space) with `force`. A solid
// surface pushes the dynamic bodies resting on it; a trigger volume over the
// surface also pushes the character, whose body code moves.
class FastTransition : public engine::Component, public engine::ContactListener {
public:
    void OnCollisionEnter(engine::Collider& other) override;
    void OnCollisionStay(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    // The push in world space.
    glm::vec3 WorldPush() const;

    float force = 10.0f;
    glm::vec3 direction{1.0f, 0.0f, 0.0f};

private:
    void Push(engine::Collider& other);
};

}  // namespace KAV
