#include "engine/core/TaskRunner.h"

#include <algorithm>

namespace engine {

TaskRunner* TaskRunner::active_ = nullptr;

// A wait deadline counts as reached within a nanosecond: game time is a sum of
// frame steps and 30 steps of 1/60 s must reach 0.5 s.
constexpr double kTimeEpsilon = 1e-9;

namespace detail {

void BeginWait(std::coroutine_handle<> leaf, const TaskWait& wait) {
    TaskRunner::Active()->RecordWait(leaf, wait);
}
double CurrentGameTime() {
    return TaskRunner::Active()->Clock().gameTime;
}
double CurrentRealTime() {
    return TaskRunner::Active()->Clock().realTime;
}

}  // namespace detail

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (auto parent = h.promise().parent)
        return parent;
    TaskRunner::Active()->FinishCurrent();
    return std::noop_coroutine();
}

TaskRunner::~TaskRunner() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].root)
            slots_[i].root.destroy();
}

TaskHandle TaskRunner::Start(Task task, Component* owner, const TimeState& time) {
    Task::Handle h = task.Release();
    if (!h)
        return {};
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.root = h;
    s.leaf = h;
    s.wait = {};
    s.owner = owner;
    s.finished = false;
    s.stopRequested = false;
    order_.push_back(index);
    ++live_;
    const std::uint32_t generation = s.generation;
    time_ = &time;
    Resume(index);
    if (!slots_[index].root || slots_[index].generation != generation)
        return {};
    return {index, generation};
}

bool TaskRunner::IsRunning(TaskHandle handle) const {
    return handle && handle.slot < slots_.size() &&
           slots_[handle.slot].generation == handle.generation && slots_[handle.slot].root &&
           !slots_[handle.slot].finished;
}

void TaskRunner::Stop(TaskHandle handle) {
    if (!IsRunning(handle))
        return;
    Slot& s = slots_[handle.slot];
    // A task stopping itself finishes the step it is in and ends at its next wait.
    if (s.running)
        s.stopRequested = true;
    else
        Kill(handle.slot);
}

void TaskRunner::StopAllOf(const Component* owner) {
    if (live_ == 0)
        return;
    // Indices: a dying task's destructors may start tasks and grow order_.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const std::uint32_t index = order_[i];
        Slot& s = slots_[index];
        if (!s.root || s.owner != owner)
            continue;
        if (s.running)
            s.stopRequested = true;
        else
            Kill(index);
    }
}

void TaskRunner::StopAll() {
    for (std::size_t i = 0; i < order_.size(); ++i)
        if (slots_[order_[i]].root && !slots_[order_[i]].running)
            Kill(order_[i]);
    Compact();
}

void TaskRunner::RecordWait(std::coroutine_handle<> leaf, const TaskWait& wait) {
    Slot& s = slots_[static_cast<std::size_t>(current_)];
    s.leaf = leaf;
    s.wait = wait;
    s.wait.frame = time_->frameCount;
}

void TaskRunner::FinishCurrent() {
    slots_[static_cast<std::size_t>(current_)].finished = true;
}

bool TaskRunner::Ready(const Slot& s, const TimeState& time) const {
    // Every wait lasts at least until the next frame.
    if (time.frameCount <= s.wait.frame)
        return false;
    switch (s.wait.kind) {
        case TaskWait::Kind::Running:
        case TaskWait::Kind::NextFrame:
            return true;
        case TaskWait::Kind::GameTime:
            return time.gameTime + kTimeEpsilon >= s.wait.until;
        case TaskWait::Kind::RealTime:
            return time.realTime + kTimeEpsilon >= s.wait.until;
        case TaskWait::Kind::Poll:
            return s.wait.poll(s.wait.context);
    }
    return false;
}

void TaskRunner::Resume(std::uint32_t index) {
    TaskRunner* previousRunner = active_;
    const std::int64_t previous = current_;
    active_ = this;
    current_ = index;
    slots_[index].running = true;
    slots_[index].wait.kind = TaskWait::Kind::Running;
    std::coroutine_handle<> leaf = slots_[index].leaf;
    leaf.resume();
    // The slot vector may have grown while the task ran: index again.
    Slot& s = slots_[index];
    s.running = false;
    current_ = previous;
    active_ = previousRunner;
    if (s.finished || s.stopRequested)
        Kill(index);
}

void TaskRunner::Kill(std::uint32_t index) {
    Slot& s = slots_[index];
    std::coroutine_handle<> root = std::exchange(s.root, {});
    s.leaf = {};
    s.owner = nullptr;
    ++s.generation;
    --live_;
    // The slot stays out of reuse until the next compaction, so order_ never
    // lists one slot twice.
    released_.push_back(index);
    // Destroying the root frame destroys the awaited children with it.
    // Destructors of the task's locals may stop or start other tasks; the slot
    // is already free, so they see a consistent runner.
    if (root)
        root.destroy();
}

void TaskRunner::ResumeDue(const TimeState& time) {
    time_ = &time;
    const std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t index = order_[i];
        if (slots_[index].root && !slots_[index].running && Ready(slots_[index], time))
            Resume(index);
    }
    Compact();
}

void TaskRunner::Compact() {
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [this](std::uint32_t i) { return !slots_[i].root; }),
                 order_.end());
    free_.insert(free_.end(), released_.begin(), released_.end());
    released_.clear();
}

}  // namespace engine
