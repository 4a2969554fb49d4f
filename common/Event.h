#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace KAV {

// A multicast event: listeners run in subscription order. A listener
// subscribed while the event runs is called from the next Invoke on; one
// unsubscribed while it runs is not called again, not even later in the same
// Invoke, so its owner may go away right after unsubscribing.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Subscribe(Listener listener) {
        if (!listener)
            return 0;
        const Token token = ++lastToken_;
        listeners_.push_back({token, std::move(listener), true});
        return token;
    }

    void Unsubscribe(Token token) {
        for (Entry& e : listeners_)
            if (e.token == token)
                e.live = false;
        if (depth_ == 0)
            Prune();
    }

    void Clear() {
        for (Entry& e : listeners_)
            e.live = false;
        if (depth_ == 0)
            Prune();
    }

    void Invoke(Args... args) {
        ++depth_;
        for (std::size_t i = 0, n = listeners_.size(); i < n; ++i)
            if (listeners_[i].live) {
                // A copy: the listener may unsubscribe itself or grow the list.
                Listener call = listeners_[i].fn;
                call(args...);
            }
        if (--depth_ == 0)
            Prune();
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const Entry& e : listeners_)
            n += e.live ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        Token token;
        Listener fn;
        bool live;
    };
    void Prune() {
        std::erase_if(listeners_, [](const Entry& e) { return !e.live; });
    }

    std::vector<Entry> listeners_;
    Token lastToken_ = 0;
    int depth_ = 0;
};

}  // namespace KAV
