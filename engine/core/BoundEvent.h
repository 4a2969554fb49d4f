#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

// An editor-bound event: a list of callbacks that code fires in list order.
// Two kinds share the list:
//   authored calls  (target, operation, argument) set in a data file; they are
//                   part of the object's authored state, so copying the event
//                   (instantiating a template or a live object) copies them;
//   code listeners  added at run time; they belong to the code that added
//                   them, so a copy leaves them behind (a listener usually
//                   captures the component that added it, not its copy).
class BoundEvent {
public:
    using Listener = std::function<void()>;
    using Token = std::uint64_t;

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
    BoundEvent(const BoundEvent& other);
    BoundEvent& operator=(const BoundEvent& other);
    BoundEvent(BoundEvent&&) noexcept = default;
    BoundEvent& operator=(BoundEvent&&) noexcept = default;
    ~BoundEvent() = default;

    Token AddListener(Listener listener) {
        if (!listener)
            return 0;
        entries_.push_back({++lastToken_, std::move(listener), {}});
        return entries_.back().token;
    }
    void RemoveListener(Token token) {
        std::erase_if(entries_, [token](const Entry& e) { return e.listener && e.token == token; });
    }
    // Drops the code listeners; the authored calls stay, they are data.
    void RemoveAllListeners() {
        std::erase_if(entries_, [](const Entry& e) { return static_cast<bool>(e.listener); });
    }
    std::size_t ListenerCount() const;

    // Authored calls, in the order the file lists them.
    void AddCall(Call call);
    std::size_t CallCount() const { return entries_.size() - ListenerCount(); }
    std::vector<const Call*> Calls() const;
    // Points every call whose target (or object argument) `cloneOf` maps at
    // the mapped one; `cloneOf` gives null for what it does not map.
    void RetargetCalls(const std::function<Trackable*(const Trackable*)>& cloneOf);

    // Fires every entry in order; an authored call whose target is gone is
    // skipped. The list is copied first, so an entry that changes it affects
    // the next firing only.
    void Invoke() const;

private:
    struct Entry {
        Token token;
        Listener listener;  // empty for an authored call
        Call call;
    };
    std::vector<Entry> entries_;
    Token lastToken_ = 0;
};

}  // namespace engine
