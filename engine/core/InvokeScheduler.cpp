/*
 * Keeps delayed callbacks in a list sorted by due time and runs the ripe ones from the front.
 * While RunDue walks that list, new entries go to a second one and cancelling only sets a flag, so
 * the walk never sees the vector move or shrink. Merge then drops the flagged entries and sorts
 * the newcomers in. Queries and cancellations cover both lists, so a callback sees at once what it
 * has scheduled or cancelled.
 */
#include "engine/core/InvokeScheduler.h"

#include <algorithm>

namespace engine {

// Absorbs rounding in summed times: an entry due at 0.1 + 0.2, slightly above 0.3 in doubles,
// still runs at game time 0.3.
constexpr double kTimeEpsilon = 1e-9;

void InvokeScheduler::Schedule(const Component* owner, std::string_view name, double seconds,
                               std::function<void()> fn, const TimeState& time) {
    ScheduleRepeating(owner, name, seconds, 0.0, std::move(fn), time);
}

void InvokeScheduler::ScheduleRepeating(const Component* owner, std::string_view name,
                                        double seconds, double period, std::function<void()> fn,
                                        const TimeState& time) {
    if (!fn)
        return;
    Entry e{owner,
            std::string(name),
            time.gameTime + std::max(0.0, seconds),
            std::max(0.0, period),
            nextSequence_++,
            time.frameCount,
            std::move(fn),
            false};
    if (running_)
        incoming_.push_back(std::move(e));
    else
        Insert(std::move(e));
}

void InvokeScheduler::Insert(Entry entry) {
    auto at = std::upper_bound(
        entries_.begin(), entries_.end(), entry, [](const Entry& a, const Entry& b) {
            return a.due < b.due || (a.due == b.due && a.sequence < b.sequence);
        });
    entries_.insert(at, std::move(entry));
}

void InvokeScheduler::Cancel(const Component* owner, std::string_view name) {
    for (auto* list : {&entries_, &incoming_})
        for (Entry& e : *list)
            if (e.owner == owner && e.name == name)
                e.cancelled = true;
}

void InvokeScheduler::CancelAll(const Component* owner) {
    for (auto* list : {&entries_, &incoming_})
        for (Entry& e : *list)
            if (e.owner == owner)
                e.cancelled = true;
}

bool InvokeScheduler::IsPending(const Component* owner, std::string_view name) const {
    for (const auto* list : {&entries_, &incoming_})
        for (const Entry& e : *list)
            if (!e.cancelled && e.owner == owner && e.name == name)
                return true;
    return false;
}

bool InvokeScheduler::IsPending(const Component* owner) const {
    for (const auto* list : {&entries_, &incoming_})
        for (const Entry& e : *list)
            if (!e.cancelled && e.owner == owner)
                return true;
    return false;
}

std::size_t InvokeScheduler::Count() const {
    std::size_t n = 0;
    for (const auto* list : {&entries_, &incoming_})
        for (const Entry& e : *list)
            n += e.cancelled ? 0 : 1;
    return n;
}

void InvokeScheduler::RunDue(const TimeState& time) {
    running_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // The list is sorted, so nothing after this entry can be due either.
        if (e.due > time.gameTime + kTimeEpsilon)
            break;
        // An entry scheduled in frame 10 runs in frame 11 at the earliest, even with no delay;
        // until then it stays in the list unmarked.
        if (e.cancelled || e.frame >= time.frameCount)
            continue;
        // The next due time counts from the last due time, not from now, so lateness does not add
        // up: due at 2.0 with period 1.0 but run at 2.3, it is next due at 3.0. Queued before the
        // call, the repeat can be cancelled by its own callback.
        if (e.period > 0.0) {
            // The next repeat is a new entry so the order by due time holds.
            incoming_.push_back(Entry{e.owner, e.name, e.due + e.period, e.period, nextSequence_++,
                                      time.frameCount, e.fn, false});
        }
        e.cancelled = true;
        callback_ = std::move(e.fn);
        callback_();  // may schedule (into incoming_) or cancel (marks only)
        // Releases whatever the callback captured now, not at the next run.
        callback_ = nullptr;
    }
    running_ = false;
    Merge();
}

void InvokeScheduler::Merge() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.cancelled; }),
                   entries_.end());
    for (Entry& e : incoming_)
        if (!e.cancelled)
            Insert(std::move(e));
    incoming_.clear();
}

}  // namespace engine
