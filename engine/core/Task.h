#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/AsyncOperation.h"

namespace engine {

class TaskRunner;

// What a suspended task waits for. Stored in the task's runner slot, so
// waiting allocates nothing.
struct TaskWait {
    enum class Kind : std::uint8_t { Running, NextFrame, GameTime, RealTime, Poll };
    Kind kind = Kind::Running;
    std::uint64_t frame = 0;  // the frame in which the wait began
    double until = 0.0;       // GameTime / RealTime deadline
    bool (*poll)(const void*) = nullptr;
    const void* context = nullptr;
};

// A stepped task: a C++20 coroutine that a component starts and the engine
// resumes once per frame when what it waits for has happened.
//
//   Task Blink(Ref<Image> image) {            // parameters by value, never by reference
//       while (true) {
//           co_await WaitGameSeconds(0.5);    // game time
//           ...
//       }
//   }
//   handle = StartTask(Blink(image));
//
// Starting runs the body at once up to its first wait. Every wait lasts at
// least until the next frame. Every timed wait names its clock: game time
// (WaitGameSeconds), real time (WaitRealSeconds) or the audio-output clock
// (WaitOutputSeconds, engine/audio). A Task can also be awaited from another task
// (`co_await Child()`), which runs the child to its end first.
class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> parent;  // the task awaiting this one, if any

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Game code reports failures in the log; an exception escaping a task
        // is a programming error.
        void unhandled_exception() noexcept { std::terminate(); }
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a task runs it (at once, in the awaiting task's slot) and
    // resumes the awaiter when it has finished.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
            child.promise().parent = awaiting;
            return child;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

private:
    explicit Task(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started task so it can be stopped. Reads as stopped once the
// task has finished or was stopped.
struct TaskHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0: no task
    explicit operator bool() const { return generation != 0; }
};

namespace detail {
// Records the wait on the slot of the task being resumed.
void BeginWait(std::coroutine_handle<> leaf, const TaskWait& wait);
double CurrentGameTime();
double CurrentRealTime();
}  // namespace detail

// Waits until the next frame's task phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        TaskWait w;
        w.kind = TaskWait::Kind::NextFrame;
        detail::BeginWait(h, w);
    }
    void await_resume() const noexcept {}
};

// Waits N seconds of game time. Frozen while the time scale is 0; runs at
// half speed at scale 0.5.
struct WaitGameSeconds {
    double seconds;
    explicit WaitGameSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        TaskWait w;
        w.kind = TaskWait::Kind::GameTime;
        w.until = detail::CurrentGameTime() + seconds;
        detail::BeginWait(h, w);
    }
    void await_resume() const noexcept {}
};

// Waits N seconds of real time. The time scale does not touch it, so a
// prompt still fades out while the game is paused.
struct WaitRealSeconds {
    double seconds;
    explicit WaitRealSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        TaskWait w;
        w.kind = TaskWait::Kind::RealTime;
        w.until = detail::CurrentRealTime() + seconds;
        detail::BeginWait(h, w);
    }
    void await_resume() const noexcept {}
};

// Waits until a predicate holds, checked once per frame in the task phase
// (from the next frame on). Pause does not stop the checks.
template <class Pred>
struct WaitUntil {
    static_assert(std::is_invocable_r_v<bool, const Pred&>,
                  "WaitUntil needs a callable taking nothing and returning bool");
    Pred pred;
    explicit WaitUntil(Pred p) : pred(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        TaskWait w;
        w.kind = TaskWait::Kind::Poll;
        w.poll = [](const void* self) { return static_cast<const WaitUntil*>(self)->pred(); };
        w.context = this;
        detail::BeginWait(h, w);
    }
    void await_resume() const noexcept {}
};

// Waits for an asynchronous operation to finish; continues at once when it
// already has. The awaiter keeps the operation alive.
template <class Op>
struct WaitFor {
    static_assert(std::is_base_of_v<AsyncOperation, Op>, "WaitFor takes an AsyncOperation");
    std::shared_ptr<Op> op;
    explicit WaitFor(std::shared_ptr<Op> o) : op(std::move(o)) {}
    bool await_ready() const noexcept { return !op || op->IsDone(); }
    void await_suspend(std::coroutine_handle<> h) const {
        TaskWait w;
        w.kind = TaskWait::Kind::Poll;
        w.poll = [](const void* self) {
            const auto* me = static_cast<const WaitFor*>(self);
            return !me->op || me->op->IsDone();
        };
        w.context = this;
        detail::BeginWait(h, w);
    }
    std::shared_ptr<Op> await_resume() const noexcept { return op; }
};

}  // namespace engine
