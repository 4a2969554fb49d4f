#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CloneMap.h"
#include "engine/core/Component.h"
#include "engine/core/FrameService.h"
#include "engine/core/InvokeScheduler.h"
#include "engine/core/ModuleIndex.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StructureStamp.h"
#include "engine/core/TaskRunner.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {

class PrefsStore;
class SceneManager;

// The engine: every scene object, the clocks, the frame loop and the modules
// a run plugs in. One engine runs at a time; game code reaches it through its
// component's GetEngine() (or Engine::Current() and the static helpers Time,
// Random, WallClock), and every module through Module<T>().
class Engine {
public:
    struct Options {
        std::uint32_t randomSeed = 0;       // 0: seeded from the system
        std::unique_ptr<PrefsStore> prefs;  // null: an in-memory store
    };

    explicit Engine(Options options);
    Engine() : Engine(Options{}) {}
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent() { return current_ != nullptr; }

    // One frame of `realDelta` seconds; see the phases in Engine.cpp.
    void Frame(double realDelta);

    // Objects.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Marks the object and its subtree (or one component) for destruction at
    // the end of the frame.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Destroys after `seconds` of game time; nothing happens when the object
    // is gone by then.
    void Destroy(SceneObject* object, double seconds);
    // Clones the object's whole tree under `parent` (nullptr: a root of the
    // active scene). The clone keeps the original's active flags; its
    // components' creation steps run before this returns. Components of a type
    // that cannot be copied are left out with an error line.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    // Called by Instantiate once the whole tree is copied and before any of
    // its creation steps run, with every original mapped to its copy: the
    // data layer points the copies' references into the tree at the copies.
    // One for the process, set by whoever knows the components' fields.
    using CloneFixup = void (*)(const CloneMap& clones);
    static void SetCloneFixup(CloneFixup fixup) { cloneFixup_ = fixup; }

    // Searches walk live objects in discovery order: creation order,
    // depth-first in file order for loaded scenes and templates. Hidden
    // objects are left out unless asked for.
    SceneObject* Find(std::string_view name, bool includeInactive = false) const;
    // Finds by path from a root: "Canvas/Main_UI/PowerPanel". Every root of
    // the first name is tried in discovery order; hidden roots and hidden
    // objects are left out.
    SceneObject* FindPath(std::string_view path, bool includeInactive = true) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindComponent(bool includeInactive = false, bool includeHidden = false) const;
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false, bool includeHidden = false) const;
    // Every live object, in discovery order.
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
    std::vector<SceneObject*> Roots() const;

    // Building many objects at once (scene loads, templates): objects created
    // between Begin and End run their creation steps together at End, in
    // discovery order, after all of them exist and have their fields set.
    void BeginConstruction();
    void EndConstruction();

    // Clocks.
    const TimeState& Clock() const { return time_; }
    void SetTimeScale(double scale);
    WallClock& Wall() { return wallClock_; }
    Random& Rng() { return random_; }
    TaskRunner& Tasks() { return tasks_; }
    InvokeScheduler& Invocations() { return invocations_; }
    PrefsStore& Prefs() { return *prefs_; }
    SceneManager& Scenes() { return *scenes_; }

    // Scene bookkeeping: new objects join the active scene.
    int ActiveScene() const { return activeScene_; }
    void SetActiveScene(int buildIndex) { activeScene_ = buildIndex; }
    // Destroys at once every object of the active scene that does not
    // survive scene switches (the scene manager's part of a switch).
    void DestroySceneObjects();

    // Modules: input, pointer dispatch, physics, HTTP, audio, UI, render,
    // message delivery, whatever a run plugs in. The engine owns them, one per
    // type: AddModule makes one (its constructor takes this engine first and
    // then `args`), Module<T>() answers it or null, and the engine tears them
    // down in reverse order of making once its objects have left (so their
    // destroy hooks still find every module) and before its own clocks,
    // tasks, scenes and store.
    //
    //   auto& http = engine.AddModule<HttpClient>();
    //   if (auto* audio = GetEngine().Module<AudioSystem>()) ...
    template <class T, class... Args>
    T& AddModule(Args&&... args);
    template <class T>
    T* Module() const;
    // Tears one module down at once (a run that goes on without it); false
    // when there was none.
    template <class T>
    bool RemoveModule();

    // Modules and the host plug into the frame here.
    void AddService(FramePhase phase, FrameService* service);
    void RemoveService(FramePhase phase, FrameService* service);

    // Application quit: the host ends its loop after the current frame.
    void RequestQuit(int exitCode = 0);
    bool QuitRequested() const { return quitRequested_; }
    int ExitCode() const { return exitCode_; }

    // The structure as it is now; see StructureStamp.
    StructureStamp Structure() const { return {serial_, structureVersion_}; }

private:
    // The engine's side of components and objects.
    friend class Component;
    friend class SceneObject;
    void OnComponentAdded(Component* component);
    void QueueStart(Component* component);
    void StopTasksOf(const Component* component) { tasks_.StopAllOf(component); }
    std::uint64_t NextDiscoveryIndex() { return nextDiscovery_++; }
    // Called by objects, components and the engine itself on every change
    // that a StructureStamp covers.
    void NoteStructureChange() { ++structureVersion_; }

    void AdvanceClocks(double realDelta);
    void RunServices(FramePhase phase);
    void RunPhysicsSteps();
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void RunPendingDestroys();

    void DestroyNow(SceneObject* object);
    void MarkPendingSubtree(SceneObject* object);
    void DestroyComponentNow(Component* component);
    void DisableSubtree(SceneObject* object);
    void DestroySubtreeComponents(SceneObject* object);
    void ForgetSubtree(SceneObject* object);
    void CompactLists();
    bool DestroyModule(std::size_t index);
    void DestroyModules();
    static void WarnSecondModule();
    SceneObject* CloneTree(const SceneObject& original, SceneObject* parent, CloneMap& clones);

    static Engine* current_;
    static inline CloneFixup cloneFixup_ = nullptr;

    TimeState time_;
    WallClock wallClock_;
    Random random_;
    TaskRunner tasks_;
    InvokeScheduler invocations_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<SceneManager> scenes_;

    std::vector<std::unique_ptr<SceneObject>> objects_;  // discovery order
    std::vector<Component*> updates_;
    std::vector<Component*> lateUpdates_;
    std::vector<Component*> physicsSteps_;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startBatch_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<SceneObject*> constructed_;
    std::vector<Component*> erasedComponents_;  // destroyed on their own, still on live objects
    struct TimedDestroy {
        Ref<SceneObject> object;
        double due;
    };
    std::vector<TimedDestroy> timedDestroys_;
    std::array<std::vector<FrameService*>, static_cast<std::size_t>(FramePhase::Count)> services_;
    struct OwnedModule {
        void* module = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    std::vector<OwnedModule> modules_;      // by detail::ModuleIndex<T>()
    std::vector<std::size_t> moduleOrder_;  // the indices in order of making

    // Which engine of the process this is (from 1), so that an engine made
    // where an old one lived never matches a stamp taken from the old one.
    std::uint64_t serial_;
    std::uint64_t structureVersion_ = 0;
    int constructionDepth_ = 0;
    int activeScene_ = 0;
    std::uint64_t nextDiscovery_ = 0;
    double physicsAccumulator_ = 0.0;
    bool listsDirty_ = false;
    bool quitRequested_ = false;
    int exitCode_ = 0;
};

template <class T, class... Args>
T& Engine::AddModule(Args&&... args) {
    if (T* existing = Module<T>()) {
        WarnSecondModule();
        return *existing;
    }
    const std::size_t index = detail::ModuleIndex<T>();
    if (modules_.size() <= index)
        modules_.resize(index + 1);
    T* module = new T(*this, std::forward<Args>(args)...);
    modules_[index] = {module, [](void* m) { delete static_cast<T*>(m); }};
    moduleOrder_.push_back(index);
    return *module;
}

template <class T>
T* Engine::Module() const {
    const std::size_t index = detail::ModuleIndex<T>();
    return index < modules_.size() ? static_cast<T*>(modules_[index].module) : nullptr;
}

template <class T>
bool Engine::RemoveModule() {
    return DestroyModule(detail::ModuleIndex<T>());
}

template <class T>
T* Engine::FindComponent(bool includeInactive, bool includeHidden) const {
    for (const auto& o : objects_) {
        if (o->IsDestroyed() || (o->Hidden() && !includeHidden))
            continue;
        if (!includeInactive && !o->ActiveInHierarchy())
            continue;
        if (T* t = o->GetComponent<T>())
            return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindComponents(bool includeInactive, bool includeHidden) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (o->IsDestroyed() || (o->Hidden() && !includeHidden))
            continue;
        if (!includeInactive && !o->ActiveInHierarchy())
            continue;
        for (T* t : o->GetComponents<T>())
            out.push_back(t);
    }
    return out;
}

}  // namespace engine
