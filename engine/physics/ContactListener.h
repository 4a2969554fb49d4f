#pragma once

namespace engine {

class Collider;

// Contact calls. A component that also derives from ContactListener hears
// about every contact of the colliders on its own object:
//
//   class Coin : public engine::Component, public engine::ContactListener {
//   public:
//       void OnTriggerEnter(engine::Collider& other) override { ... }
//   };
//
// Trigger calls come when either collider is a trigger, collision calls when
// both are solid. Enter arrives on the first physics step of a contact, stay
// on each later step while it lasts, exit on the step it ends - or at once
// when one of the two colliders is disabled, deactivated or destroyed while
// touching. `other` is the collider on the far side; its object, tag and layer
// are reachable through it. A reference to it must not be kept past the call:
// hold a Ref<Collider> instead.
//
// Calls go to enabled components of active objects only, and stop for an
// object once it is marked for destruction.
class ContactListener {
public:
    virtual ~ContactListener() = default;

    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnCollisionStay(Collider& /*other*/) {}
    virtual void OnCollisionExit(Collider& /*other*/) {}
};

}  // namespace engine
