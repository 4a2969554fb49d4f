#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Callbacks fired with a value: a toggle's new state, a slider's new value.
// Used like BoundEvent: listeners are added and removed by token and fire
// in the order they were added.
template <class T>
class ValueEvent {
public:
    using Listener = std::function<void(T)>;
    using Token = std::uint64_t;

    Token AddListener(Listener listener) {
        if (!listener)
            return 0;
        listeners_.push_back({++lastToken_, std::move(listener)});
        return listeners_.back().token;
    }
    void RemoveListener(Token token) {
        std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    // The list is copied first, so a listener that changes it affects the
    // next firing only.
    void Invoke(T value) const {
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot)
            e.fn(value);
    }

private:
    struct Entry {
        Token token;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    Token lastToken_ = 0;
};

}  // namespace engine
