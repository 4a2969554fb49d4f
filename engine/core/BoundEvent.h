#pragma once

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

// An editor-bound event: what a button's click (and the like) fires. Two kinds
// of callback, fired in this order:
//   authored calls  (target, operation, argument) set in a data file, in the
//                   file's order; they are part of the object's authored
//                   state, so copying the event (instantiating a template or a
//                   live object) copies them;
//   code listeners  added at run time, an Event<> with its rules (one removed
//                   while the event fires is not called again); they belong
//                   to the code that added them, so a copy leaves them behind
//                   (a listener usually captures the component that added it,
//                   not its copy).
class BoundEvent {
public:
    using Listener = Event<>::Listener;
    using Token = Event<>::Token;

    // What an authored call hands to its operation: nothing, an int, a float,
    // a text, a bool or an object.
    using Argument = std::variant<std::monostate, int, float, std::string, bool, Ref<SceneObject>>;
    // Runs one operation on its target (a component or an object).
    using Operation = std::function<void(Trackable& target, const Argument& argument)>;

    struct Call {
        Ref<Trackable> target;
        std::string operation;  // its registered name, for logs and tests
        Operation run;
        Argument argument;
    };

    BoundEvent() = default;
    // Copies keep the authored calls only (see above).
    BoundEvent(const BoundEvent& other) : calls_(other.calls_), listeners_(other.listeners_) {}
    BoundEvent& operator=(const BoundEvent& other) {
        if (this != &other) {
            calls_ = other.calls_;
            listeners_ = other.listeners_;
        }
        return *this;
    }
    BoundEvent(BoundEvent&&) noexcept = default;
    BoundEvent& operator=(BoundEvent&&) noexcept = default;
    ~BoundEvent() = default;

    Token AddListener(Listener listener) { return listeners_.AddListener(std::move(listener)); }
    void RemoveListener(Token token) { listeners_.RemoveListener(token); }
    // Drops the code listeners; the authored calls stay, they are data.
    void RemoveAllListeners() { listeners_.RemoveAllListeners(); }
    std::size_t ListenerCount() const { return listeners_.ListenerCount(); }

    // Authored calls, in the order the file lists them. The data layer adds
    // them while it builds; one added while the event fires is refused.
    void AddCall(Call call);
    std::size_t CallCount() const { return calls_.size(); }
    std::vector<const Call*> Calls() const;
    // Points every call whose target (or object argument) `cloneOf` maps at
    // the mapped one; `cloneOf` gives null for what it does not map.
    void RetargetCalls(const std::function<Trackable*(const Trackable*)>& cloneOf);

    // Fires the authored calls (a call whose target is gone is skipped), then
    // the listeners. Nothing is copied or allocated.
    void Invoke() const;

private:
    std::vector<Call> calls_;
    Event<> listeners_;
    mutable int firing_ = 0;
};

}  // namespace engine
