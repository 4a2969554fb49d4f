#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// An editor-bound event: a list of callbacks set on a scene object that code
// fires in list order. Code adds listeners; authored calls (target,
// operation, argument) join the same list when a data file is loaded.
class BoundEvent {
public:
    using Listener = std::function<void()>;
    using Token = std::uint64_t;

    Token AddListener(Listener listener) {
        if (!listener) return 0;
        listeners_.push_back({++lastToken_, std::move(listener)});
        return listeners_.back().token;
    }
    void RemoveListener(Token token) {
        std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    // Fires every listener in order. The list is copied first, so a listener
    // that changes it affects the next firing only.
    void Invoke() const {
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) e.fn();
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
