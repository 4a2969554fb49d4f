#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Engine& Component::GetEngine() const {
    return object_->GetEngine();
}

// The engine hears of every change to a component's state that can alter
// what the frame's lists hold; see StructureStamp.
void Component::NoteStructureChange() const {
    if (object_)
        object_->GetEngine().NoteStructureChange();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    NoteStructureChange();
    if (object_ && !object_->Constructing())
        Refresh();
}

void Component::MarkDestroyed() {
    destroyed_ = true;
    NoteStructureChange();
}

void Component::SetPendingDestroy() {
    pendingDestroy_ = true;
    NoteStructureChange();
}

void Component::Refresh() {
    if (destroyed_ || !object_)
        return;
    const bool objectActive = object_->ActiveInHierarchy();
    if (objectActive && !created_)
        DispatchCreate();
    // OnCreate may have changed the flags: read them again. Nothing on its way
    // out is switched on: a hook re-enabling a component of a dying object
    // would leave it enabled when its destroy hook runs.
    const bool shouldBeOn = enabled_ && object_->ActiveInHierarchy() && !destroyed_ &&
                            !pendingDestroy_ && !object_->PendingDestroy();
    if (shouldBeOn && !on_)
        DispatchEnable();
    else if (!shouldBeOn && on_)
        DispatchDisable();
}

void Component::DispatchCreate() {
    created_ = true;
    OnCreate();
}

void Component::DispatchEnable() {
    on_ = true;
    NoteStructureChange();
    if (!started_)
        GetEngine().QueueStart(this);
    OnEnable();
}

void Component::DispatchStart() {
    started_ = true;
    OnStart();
}

void Component::DispatchDisable() {
    on_ = false;
    NoteStructureChange();
    OnDisable();
}

void Component::DispatchDestroy() {
    if (created_)
        OnDestroy();
}

TaskHandle Component::StartTask(Task task) {
    if (destroyed_ || !object_ || !object_->ActiveInHierarchy()) {
        // A task of an inactive object would be stopped at once; refusing it
        // keeps the rule "every task ends when its object is deactivated".
        Log::Warning("task not started: object \"" + (object_ ? object_->Name() : std::string()) +
                     "\" is inactive");
        return {};
    }
    Engine& e = GetEngine();
    return e.Tasks().Start(std::move(task), this, e.Clock());
}

void Component::StopTask(TaskHandle& handle) {
    GetEngine().Tasks().Stop(handle);
    handle = {};
}

void Component::StopAllTasks() {
    GetEngine().Tasks().StopAllOf(this);
}

bool Component::IsTaskRunning(TaskHandle handle) const {
    return GetEngine().Tasks().IsRunning(handle);
}

void Component::Invoke(std::string_view name, double seconds, std::function<void()> fn) {
    if (destroyed_)
        return;
    Engine& e = GetEngine();
    e.Invocations().Schedule(this, name, seconds, std::move(fn), e.Clock());
}

void Component::InvokeRepeating(std::string_view name, double seconds, double period,
                                std::function<void()> fn) {
    if (destroyed_)
        return;
    Engine& e = GetEngine();
    e.Invocations().ScheduleRepeating(this, name, seconds, period, std::move(fn), e.Clock());
}

void Component::CancelInvoke(std::string_view name) {
    GetEngine().Invocations().Cancel(this, name);
}
void Component::CancelInvoke() {
    GetEngine().Invocations().CancelAll(this);
}
bool Component::IsInvoking(std::string_view name) const {
    return GetEngine().Invocations().IsPending(this, name);
}
bool Component::IsInvoking() const {
    return GetEngine().Invocations().IsPending(this);
}

}  // namespace engine
