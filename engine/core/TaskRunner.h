#pragma once

#include <coroutine>
#include <cstdint>
#include <vector>

#include "engine/core/Task.h"
#include "engine/core/Time.h"

namespace engine {

class Component;

// Owns every started task and resumes the ones whose wait is over, once per
// frame in start order. Waiting costs a slot in a vector that is reused, so a
// running task allocates nothing.
class TaskRunner {
public:
    TaskRunner() = default;
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // Runs the task at once up to its first wait. A task that finishes
    // without waiting returns an empty handle.
    TaskHandle Start(Task task, Component* owner, const TimeState& time);
    void Stop(TaskHandle handle);
    void StopAllOf(const Component* owner);
    void StopAll();
    bool IsRunning(TaskHandle handle) const;

    // The task phase: resumes the tasks that were waiting when the phase
    // began and whose wait is over. Tasks started during the phase are
    // looked at from the next frame on.
    void ResumeDue(const TimeState& time);

    std::size_t Count() const { return live_; }

private:
    // The awaitables of Task.h reach the runner resuming them, and no one else.
    friend void detail::BeginWait(std::coroutine_handle<> leaf, const TaskWait& wait);
    friend double detail::CurrentGameTime();
    friend double detail::CurrentRealTime();
    friend struct Task::FinalAwaiter;

    // The runner resuming a task right now (null between resumptions).
    static TaskRunner* Active() { return active_; }
    void RecordWait(std::coroutine_handle<> leaf, const TaskWait& wait);
    void FinishCurrent();
    const TimeState& Clock() const { return *time_; }

    struct Slot {
        std::coroutine_handle<> root;
        std::coroutine_handle<> leaf;  // innermost awaiting coroutine of the chain
        TaskWait wait;
        const Component* owner = nullptr;
        std::uint32_t generation = 1;
        bool running = false;
        bool finished = false;
        bool stopRequested = false;
    };

    bool Ready(const Slot& s, const TimeState& time) const;
    void Resume(std::uint32_t index);
    void Kill(std::uint32_t index);
    void Compact();

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> order_;     // live slots in start order
    std::vector<std::uint32_t> free_;      // slots ready for reuse
    std::vector<std::uint32_t> released_;  // freed since the last phase; reused after it
    std::size_t live_ = 0;
    std::int64_t current_ = -1;
    const TimeState* time_ = nullptr;
    static TaskRunner* active_;
};

}  // namespace engine
