#include "engine/core/BoundEvent.h"

#include "engine/core/SceneObject.h"

namespace engine {

BoundEvent::BoundEvent(const BoundEvent& other) : lastToken_(other.lastToken_) {
    for (const Entry& e : other.entries_)
        if (!e.listener)
            entries_.push_back(e);
}

BoundEvent& BoundEvent::operator=(const BoundEvent& other) {
    if (this == &other)
        return *this;
    BoundEvent copy(other);
    *this = std::move(copy);
    return *this;
}

std::size_t BoundEvent::ListenerCount() const {
    std::size_t n = 0;
    for (const Entry& e : entries_)
        n += e.listener ? 1 : 0;
    return n;
}

void BoundEvent::AddCall(Call call) {
    if (!call.run)
        return;
    entries_.push_back({++lastToken_, {}, std::move(call)});
}

std::vector<const BoundEvent::Call*> BoundEvent::Calls() const {
    std::vector<const Call*> calls;
    for (const Entry& e : entries_)
        if (!e.listener)
            calls.push_back(&e.call);
    return calls;
}

void BoundEvent::RetargetCalls(const std::function<Trackable*(const Trackable*)>& cloneOf) {
    for (Entry& e : entries_) {
        if (e.listener)
            continue;
        if (Trackable* clone = cloneOf(e.call.target.Get()))
            e.call.target = clone;
        if (auto* object = std::get_if<Ref<SceneObject>>(&e.call.argument))
            if (auto* clone = dynamic_cast<SceneObject*>(cloneOf(object->Get())))
                *object = clone;
    }
}

void BoundEvent::Invoke() const {
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
        if (e.listener)
            e.listener();
        else if (Trackable* target = e.call.target.Get())
            e.call.run(*target, e.call.argument);
    }
}

}  // namespace engine
