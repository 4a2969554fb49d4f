#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/Trackable.h"

namespace engine {

class Engine;
class SceneObject;

// Which lifecycle hooks a component type overrides; the engine only lists a
// component in the phases it takes part in.
enum ComponentHook : std::uint32_t {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookPhysicsStep = 1u << 2,
};

// A behaviour attached to one scene object.
//
// The engine calls the non-virtual Dispatch* wrappers, which check state and
// then call the hook; an override never calls its base. Hooks, for a
// component whose object is active in the hierarchy:
//   OnCreate       once, when the object first becomes active
//   OnEnable       each time the component becomes enabled and active
//   OnStart        once, before its first every-frame step
//   OnUpdate       every frame
//   OnLateUpdate   every frame, after updates, tasks and invocations
//   OnPhysicsStep  every fixed physics step
//   OnDisable      each time it stops being enabled and active
//   OnDestroy      once, when destroyed (only if OnCreate ran)
// Override hooks in the public section so the engine can tell which phases
// the type takes part in.
class Component : public Trackable {
public:
    Component() = default;
    // A copy (templates being instantiated) takes the authored state only:
    // the enabled flag and the fields of the derived type.
    Component(const Component& other) : Trackable(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnPhysicsStep() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    SceneObject& Object() const { return *object_; }
    Engine& GetEngine() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return on_; }
    bool IsDestroyed() const { return destroyed_; }

    // Shortcuts to the object's components.
    template <class T>
    T* GetComponent() const;

    // Stepped tasks owned by this component: they all end when its object is
    // deactivated or destroyed.
    TaskHandle StartTask(Task task);
    void StopTask(TaskHandle& handle);
    void StopAllTasks();
    bool IsTaskRunning(TaskHandle handle) const;

    // Scheduled invocations on game time, keyed by name. Deactivating the
    // object does not stop them; destroying the component drops them.
    void Invoke(std::string_view name, double seconds, std::function<void()> fn);
    void InvokeRepeating(std::string_view name, double seconds, double period,
                         std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();  // every pending one of this component
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    // Whether its creation and first-frame hooks have run; whether it is
    // marked for destruction.
    bool Created() const { return created_; }
    bool Started() const { return started_; }
    bool PendingDestroy() const { return pendingDestroy_; }
    // How the engine copies a component of its type (Instantiate).
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

private:
    // The engine's side: the lifecycle the engine and the objects drive.
    friend class Engine;
    friend class SceneObject;
    void DispatchCreate();
    void DispatchEnable();
    void DispatchStart();
    void DispatchUpdate() { OnUpdate(); }
    void DispatchLateUpdate() { OnLateUpdate(); }
    void DispatchPhysicsStep() { OnPhysicsStep(); }
    void DispatchDisable();
    void DispatchDestroy();
    bool StartQueued() const { return startQueued_; }
    std::uint32_t Hooks() const { return hooks_; }
    // Brings `on_` in line with enabled && active-in-hierarchy, running
    // OnCreate / OnEnable / OnDisable as needed.
    void Refresh();
    void Attach(SceneObject* object, std::uint32_t hooks, Cloner cloner) {
        object_ = object;
        hooks_ = hooks;
        cloner_ = cloner;
    }
    Cloner GetCloner() const { return cloner_; }
    void MarkDestroyed();
    void SetStartQueued(bool queued) { startQueued_ = queued; }
    void SetPendingDestroy();

    void NoteStructureChange() const;

    SceneObject* object_ = nullptr;
    Cloner cloner_ = nullptr;
    std::uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool on_ = false;  // enabled and active in the hierarchy, OnEnable delivered
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
};

// The hooks a type takes part in, read from whether it redeclares them.
template <class T>
constexpr std::uint32_t HooksOf() {
    static_assert(std::is_base_of_v<Component, T>, "HooksOf takes a component type");
    std::uint32_t hooks = 0;
    // A hook redeclared in a non-public section is not visible here; it then
    // counts as overridden, which is the safe answer.
    if constexpr (!requires { &T::OnUpdate; })
        hooks |= kHookUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>)
        hooks |= kHookUpdate;
    if constexpr (!requires { &T::OnLateUpdate; })
        hooks |= kHookLateUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>)
        hooks |= kHookLateUpdate;
    if constexpr (!requires { &T::OnPhysicsStep; })
        hooks |= kHookPhysicsStep;
    else if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>)
        hooks |= kHookPhysicsStep;
    return hooks;
}

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
}  // namespace engine
