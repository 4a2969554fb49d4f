#pragma once

namespace engine {

// Something that finishes later on the main thread: a scene load, an HTTP
// request. Tasks await it with `co_await WaitFor(op)`.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

}  // namespace engine
