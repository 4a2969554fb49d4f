/*
 * Keeps the authored calls and runs them in place ahead of the code listeners. Invoke and AddCall
 * share firing_, which bars the list from growing while it is being walked.
 */
#include "engine/core/BoundEvent.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

void BoundEvent::AddCall(Call call) {
    if (!call.run)
        return;
    if (firing_ > 0) {
        // The calls are run in place; growing the list under them would move them.
        Log::Warning("bound event: a call to \"" + call.operation +
                     "\" was added while the event fired; it is left out");
        return;
    }
    calls_.push_back(std::move(call));
}

// The pointers lead into calls_, so a later AddCall can leave them dangling.
std::vector<const BoundEvent::Call*> BoundEvent::Calls() const {
    std::vector<const Call*> calls;
    calls.reserve(calls_.size());
    for (const Call& c : calls_)
        calls.push_back(&c);
    return calls;
}

void BoundEvent::RetargetCalls(const std::function<Trackable*(const Trackable*)>& cloneOf) {
    for (Call& c : calls_) {
        if (Trackable* clone = cloneOf(c.target.Get()))
            c.target = clone;
        if (auto* object = std::get_if<Ref<SceneObject>>(&c.argument))
            if (auto* clone = dynamic_cast<SceneObject*>(cloneOf(object->Get())))
                *object = clone;
    }
}

void BoundEvent::Invoke() const {
    // A count, not a flag: a call may fire this event again, and the inner Invoke must not unlock
    // the list for the outer loop.
    ++firing_;
    for (const Call& c : calls_)
        if (Trackable* target = c.target.Get())
            c.run(*target, c.argument);
    --firing_;
    listeners_.Invoke();
}

}  // namespace engine
