/*
 * Queues texts for named objects and hands them out once per platform-message phase. Send only
 * appends to inbox_; RunPhase swaps that queue into delivering_, and Deliver finds the receiver
 * and offers the text to its components. Constructor and destructor tie the service's registration
 * to its lifetime.
 */
#include "engine/data/MessageDelivery.h"

#include <typeindex>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

MessageDelivery::MessageDelivery(Engine& engine) : engine_(engine) {
    engine_.AddService(FramePhase::PlatformMessages, this);
}

MessageDelivery::~MessageDelivery() {
    engine_.RemoveService(FramePhase::PlatformMessages, this);
}

void MessageDelivery::Send(std::string objectName, std::string operation, std::string text) {
    inbox_.push_back({std::move(objectName), std::move(operation), std::move(text)});
}

void MessageDelivery::RunPhase(FramePhase phase, Engine& engine) {
    if (phase != FramePhase::PlatformMessages || inbox_.empty())
        return;
    // What a receiver sends while it handles a text goes to the next frame.
    delivering_.swap(inbox_);
    // Sending from a receiver appends to inbox_, so the vector being walked here never grows under
    // the loop.
    for (const Message& message : delivering_)
        Deliver(engine, message);
    delivering_.clear();
}

void MessageDelivery::Deliver(Engine& engine, const Message& message) {
    SceneObject* receiver = FindReceiver(engine, message.objectName);
    if (!receiver) {
        Log::Warning("message for " + message.objectName + "." + message.operation +
                     " dropped: no object of that name");
        return;
    }
    bool delivered = false;
    // By index: a receiver may add components while it handles the text.
    const auto& components = receiver->Components();
    // The count taken at the start keeps components added during delivery from getting this text,
    // and the second test guards against a list that has shrunk.
    for (std::size_t i = 0, n = components.size(); i < n && i < components.size(); ++i) {
        Component& component = *components[i];
        // The loop does not stop at the first taker, so several components can handle the same
        // text.
        if (!component.IsDestroyed() && Call(component, message))
            delivered = true;
    }
    if (!delivered)
        Log::Warning("message for " + message.objectName + "." + message.operation +
                     " dropped: no component there has that operation taking a text");
}

SceneObject* MessageDelivery::FindReceiver(const Engine& engine, std::string_view name) {
    // Objects already marked for destruction are passed over, so a live one with the same name
    // further on can still receive.
    for (const auto& object : engine.Objects())
        if (!object->IsDestroyed() && !object->PendingDestroy() && object->Name() == name)
            return object.get();
    return nullptr;
}

bool MessageDelivery::Call(Component& component, const Message& message) {
    const TypeRegistry& registry = TypeRegistry::Instance();
    const ComponentType* type = registry.ComponentOf(std::type_index(typeid(component)));
    if (!type)
        return false;
    const OperationInfo* operation = registry.FindOperation(*type, message.operation);
    // An operation of the right name but another argument kind counts as absent, which can lead to
    // the dropped-message warning.
    if (!operation || operation->argument != ArgumentKind::Text)
        return false;
    operation->run(component, BoundEvent::Argument(message.text));
    return true;
}

}  // namespace engine
