#pragma once

#include "collect_run/AudioCenter.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/ContactListener.h"

namespace KAV {

// Scenery that reacts to any body coming into its volume (no tag test): a
// child object shows while something is inside, and the nearest AudioCenter
// (on this object or above) sounds on the way in.
class CollisionHandler : public engine::Component, public engine::ContactListener {
public:
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // A solid volume that a dynamic body runs into reacts the same way.
    void OnCollisionEnter(engine::Collider& other) override;
    void OnCollisionExit(engine::Collider& other) override;

    engine::Ref<engine::SceneObject> childObject;

private:
    void Entered();
    void Left();

    engine::Ref<AudioCenter> audioCenter;
};

}  // namespace KAV
