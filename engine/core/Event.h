#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// How many listeners all events hold together: what a long run watches to
// see that nothing keeps adding listeners it never takes away (a scene
// object that listens to a long-lived event and forgets to stop). Each
// stored listener holds one; the count follows the entries, however the
// lists move them.
class ListenerTally {
public:
    // noexcept, so the entries holding one stay nothrow-movable and a
    // growing list moves its listeners instead of copying them.
    ListenerTally() noexcept { live_.fetch_add(1, std::memory_order_relaxed); }
    ListenerTally(const ListenerTally&) noexcept : ListenerTally() {}
    ListenerTally& operator=(const ListenerTally&) = default;
    ~ListenerTally() { live_.fetch_sub(1, std::memory_order_relaxed); }

    static std::size_t Live() { return live_.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<std::size_t> live_{0};
};

// A multicast event: code listeners, added and removed by token, run in the
// order they were added. The one event type of the engine and the game: a
// button's click (through BoundEvent), a toggle's or slider's new value, the
// game's own notifications.
//
// While the event runs:
//   - a listener added is called from the next Invoke on;
//   - a listener removed is not called again, not even later in the same
//     Invoke, so its owner may go away right after removing it;
//   - a listener may invoke the same event again (it then sees the same list).
// Removal marks the entry and the list is pruned once no Invoke runs, so an
// Invoke neither allocates nor copies the list; listeners are called in place.
//
// Listeners belong to the code that added them: a copy of an event (a cloned
// component's) starts without listeners.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Event() = default;
    Event(const Event& other) : lastToken_(other.lastToken_) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            RemoveAllListeners();
            lastToken_ = std::max(lastToken_, other.lastToken_);
        }
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    ~Event() = default;

    // 0 for an empty listener, which is not added.
    Token AddListener(Listener listener) {
        if (!listener)
            return 0;
        const Token token = ++lastToken_;
        // During an Invoke the list must not move: the listener running is
        // called in place. Newcomers wait beside it.
        (depth_ > 0 ? added_ : listeners_).push_back({token, std::move(listener), true, {}});
        return token;
    }

    void RemoveListener(Token token) {
        if (token == 0)
            return;
        for (Entry& e : listeners_)
            if (e.token == token)
                e.live = false;
        for (Entry& e : added_)
            if (e.token == token)
                e.live = false;
        removed_ = true;
        Settle();
    }

    void RemoveAllListeners() {
        for (Entry& e : listeners_)
            e.live = false;
        for (Entry& e : added_)
            e.live = false;
        removed_ = true;
        Settle();
    }

    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const Entry& e : listeners_)
            n += e.live ? 1 : 0;
        for (const Entry& e : added_)
            n += e.live ? 1 : 0;
        return n;
    }

    // Const as firing changes nothing one can observe; the bookkeeping of
    // removals is mutable.
    void Invoke(Args... args) const {
        ++depth_;
        for (std::size_t i = 0, n = listeners_.size(); i < n; ++i)
            if (listeners_[i].live)
                listeners_[i].fn(args...);
        --depth_;
        Settle();
    }

private:
    struct Entry {
        Token token;
        Listener fn;
        bool live;
        ListenerTally tally;
    };
    static_assert(std::is_nothrow_move_constructible_v<Entry>);

    // Once no Invoke runs: drop the removed entries and take in the added ones.
    void Settle() const {
        if (depth_ > 0)
            return;
        if (removed_) {
            removed_ = false;
            std::erase_if(listeners_, [](const Entry& e) { return !e.live; });
        }
        if (added_.empty())
            return;
        for (Entry& e : added_)
            if (e.live)
                listeners_.push_back(std::move(e));
        added_.clear();
    }

    mutable std::vector<Entry> listeners_;
    mutable std::vector<Entry> added_;  // added during an Invoke
    Token lastToken_ = 0;
    mutable int depth_ = 0;
    mutable bool removed_ = false;  // entries marked since the last prune
};

}  // namespace engine
