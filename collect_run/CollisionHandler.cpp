/*
 * Trigger and solid contacts share two paths: entering shows the child object and plays the sound,
 * leaving only hides the child again.
 */
#include "collect_run/CollisionHandler.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"

namespace KAV {

void CollisionHandler::OnStart() {
    // Looked up once at start; if none is found, entering still shows the child, silently.
    audioCenter = Object().GetComponentInParent<AudioCenter>();
    // Hidden from the start, even if authored active.
    if (childObject)
        childObject->SetActive(false);
}

void CollisionHandler::OnTriggerEnter(engine::Collider& /*other*/) {
    Entered();
}

void CollisionHandler::OnTriggerExit(engine::Collider& /*other*/) {
    Left();
}

void CollisionHandler::OnCollisionEnter(engine::Collider& /*other*/) {
    Entered();
}

void CollisionHandler::OnCollisionExit(engine::Collider& /*other*/) {
    Left();
}

void CollisionHandler::Entered() {
    if (childObject)
        childObject->SetActive(true);
    if (audioCenter)
        audioCenter->PlaySound();
}

void CollisionHandler::Left() {
    if (childObject)
        childObject->SetActive(false);
}

KAV_REGISTER(CollisionHandler, "CollisionHandler",
             .Field("childObject", &CollisionHandler::childObject));

}  // namespace KAV
