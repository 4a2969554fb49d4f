#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Time.h"

namespace engine {

class Component;

// Scheduled invocations: run a callback once after N seconds of game time,
// keyed by owner and name. Due ones run in order of due time, then of
// scheduling. Cancelling (also from inside a callback) only marks entries;
// they are removed after the phase.
class InvokeScheduler {
public:
    void Schedule(const Component* owner, std::string_view name, double seconds,
                  std::function<void()> fn, const TimeState& time);
    // `period` > 0 repeats the call every `period` seconds until cancelled.
    void ScheduleRepeating(const Component* owner, std::string_view name, double seconds,
                           double period, std::function<void()> fn, const TimeState& time);
    void Cancel(const Component* owner, std::string_view name);
    void CancelAll(const Component* owner);
    bool IsPending(const Component* owner, std::string_view name) const;
    bool IsPending(const Component* owner) const;

    // The invocation phase: runs what is due and was scheduled before this
    // frame. What is scheduled during the phase waits for a later frame.
    void RunDue(const TimeState& time);

    std::size_t Count() const;

private:
    struct Entry {
        const Component* owner;
        std::string name;
        double due;
        double period;
        std::uint64_t sequence;
        std::uint64_t frame;  // the frame it was scheduled in
        std::function<void()> fn;
        bool cancelled;
    };
    void Insert(Entry entry);
    void Merge();

    std::vector<Entry> entries_;   // sorted by (due, sequence)
    std::vector<Entry> incoming_;  // scheduled while the phase runs
    std::uint64_t nextSequence_ = 0;
    bool running_ = false;
    std::function<void()> callback_;  // the entry being run, moved out of its slot
};

}  // namespace engine
