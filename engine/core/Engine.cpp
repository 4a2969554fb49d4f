#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/SceneManager.h"

namespace engine {

Engine* Engine::current_ = nullptr;

// More physics steps than this in one frame would only dig a deeper hole
// after a long hitch; the rest of the backlog is dropped.
constexpr int kMaxPhysicsStepsPerFrame = 8;
constexpr double kTimeEpsilon = 1e-9;

namespace {
std::uint64_t NextEngineSerial() {
    // Atomic, as nothing keeps engines from being made on other threads.
    static std::atomic<std::uint64_t> serials{0};
    return serials.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

Engine::Engine(Options options)
    : random_(options.randomSeed != 0 ? options.randomSeed : std::random_device{}()),
      prefs_(options.prefs ? std::move(options.prefs) : std::make_unique<PrefsStore>()),
      serial_(NextEngineSerial()) {
    if (current_)
        Log::Warning("a second engine was created; it replaces the first as current");
    current_ = this;
    scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    // Quitting: every object leaves with its disable and destroy hooks, then
    // the store saves as it closes.
    // Destroy hooks may create objects; a few rounds catch those too.
    for (int round = 0; round < 4 && !objects_.empty(); ++round) {
        for (SceneObject* root : Roots())
            DestroyNow(root);
        RunPendingDestroys();
    }
    tasks_.StopAll();
    DestroyModules();
    objects_.clear();
    scenes_.reset();
    prefs_.reset();
    if (current_ == this)
        current_ = nullptr;
}

Engine& Engine::Current() {
    if (!current_) {
        // Game code running without an engine is a programming error that
        // would otherwise crash later and further away.
        Log::Error("no engine is running");
        std::abort();
    }
    return *current_;
}

// One frame. The phases run in this order, every frame:
void Engine::Frame(double realDelta) {
    AdvanceClocks(realDelta);
    RunServices(FramePhase::Input);  // (1) host input and pointer events
    RunPhysicsSteps();               // (2) fixed steps with their trigger and collision calls
    RunServices(FramePhase::PlatformMessages);  // (3) platform messages delivered
    RunServices(FramePhase::AsyncCompletions);  // (4) HTTP completions polled,
    scenes_->Advance();  //     then scene loads: a load finished here is seen by tasks this frame
    RunStarts();         // (5) before-first-frame for new components
    RunUpdates();        // (6) every-frame steps
    tasks_.ResumeDue(time_);          // (7) stepped tasks resumed
    invocations_.RunDue(time_);       // (8) scheduled invocations due
    RunLateUpdates();                 // (9) after-update steps
    RunServices(FramePhase::Audio);   // (10) audio mixed up to the new time
    RunServices(FramePhase::Render);  // (11) render
    RunPendingDestroys();             // (12) destroy last: whatever was destroyed earlier in
                                      //      the frame goes away in the same frame
}

void Engine::AdvanceClocks(double realDelta) {
    // A NaN or infinite step would poison every clock for the rest of the run.
    if (!(realDelta >= 0.0) || !std::isfinite(realDelta))
        realDelta = 0.0;
    ++time_.frameCount;
    time_.realDelta = realDelta;
    time_.realTime += realDelta;
    time_.delta = realDelta * time_.timeScale;
    time_.gameTime += time_.delta;
}

void Engine::SetTimeScale(double scale) {
    // A NaN or infinite scale would poison game time for the rest of the run.
    if (std::isnan(scale) || std::isinf(scale)) {
        Log::Warning("time scale " + std::to_string(scale) + " refused; it stays " +
                     std::to_string(time_.timeScale));
        return;
    }
    time_.timeScale = scale < 0.0 ? 0.0 : scale;
}

void Engine::RunServices(FramePhase phase) {
    auto& list = services_[static_cast<std::size_t>(phase)];
    for (std::size_t i = 0, n = list.size(); i < n && i < list.size(); ++i)
        if (list[i])
            list[i]->RunPhase(phase, *this);
}

namespace {
bool Runnable(const Component* c) {
    return !c->IsDestroyed() && c->IsActiveAndEnabled() && c->Started();
}
}  // namespace

void Engine::RunPhysicsSteps() {
    physicsAccumulator_ += time_.delta;
    const double frameDelta = time_.delta;
    int steps = 0;
    while (physicsAccumulator_ + kTimeEpsilon >= time_.fixedDelta &&
           steps < kMaxPhysicsStepsPerFrame) {
        physicsAccumulator_ -= time_.fixedDelta;
        ++steps;
        time_.delta = time_.fixedDelta;  // inside a physics step the step is the frame
        // Components added during the step take part from the next one.
        for (std::size_t i = 0, n = physicsSteps_.size(); i < n; ++i)
            if (Runnable(physicsSteps_[i]))
                physicsSteps_[i]->DispatchPhysicsStep();
        RunServices(FramePhase::PhysicsStep);
    }
    if (steps == kMaxPhysicsStepsPerFrame)
        physicsAccumulator_ = std::min(physicsAccumulator_, time_.fixedDelta);
    time_.delta = frameDelta;
}

void Engine::RunStarts() {
    // Components enabled while this phase runs start next frame.
    std::swap(startQueue_, startBatch_);
    for (std::size_t i = 0; i < startBatch_.size(); ++i) {
        Component* c = startBatch_[i];
        c->SetStartQueued(false);
        if (!c->IsDestroyed() && c->IsActiveAndEnabled() && !c->Started())
            c->DispatchStart();
    }
    startBatch_.clear();
}

void Engine::RunUpdates() {
    // Components added during the phase run from the next frame on.
    for (std::size_t i = 0, n = updates_.size(); i < n; ++i)
        if (Runnable(updates_[i]))
            updates_[i]->DispatchUpdate();
}

void Engine::RunLateUpdates() {
    for (std::size_t i = 0, n = lateUpdates_.size(); i < n; ++i)
        if (Runnable(lateUpdates_[i]))
            lateUpdates_[i]->DispatchLateUpdate();
}

void Engine::OnComponentAdded(Component* c) {
    const std::uint32_t hooks = c->Hooks();
    if (hooks & kHookUpdate)
        updates_.push_back(c);
    if (hooks & kHookLateUpdate)
        lateUpdates_.push_back(c);
    if (hooks & kHookPhysicsStep)
        physicsSteps_.push_back(c);
}

void Engine::QueueStart(Component* c) {
    if (c->StartQueued() || c->Started())
        return;
    c->SetStartQueued(true);
    startQueue_.push_back(c);
}

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* o = owned.get();
    o->SetDiscoveryIndex(NextDiscoveryIndex());
    objects_.push_back(std::move(owned));
    NoteStructureChange();
    if (constructionDepth_ > 0) {
        o->SetConstructing(true);
        constructed_.push_back(o);
    }
    if (parent)
        o->SetParent(parent);
    return o;
}

void Engine::BeginConstruction() {
    ++constructionDepth_;
}

void Engine::EndConstruction() {
    if (constructionDepth_ == 0 || --constructionDepth_ > 0)
        return;
    std::vector<SceneObject*> built;
    built.swap(constructed_);
    for (SceneObject* o : built)
        o->SetConstructing(false);
    // Creation steps in discovery order, now that every object exists and has
    // its fields; a hook that deactivates a later object keeps it unborn.
    for (SceneObject* o : built) {
        if (o->IsDestroyed() || !o->ActiveInHierarchy())
            continue;
        const auto& components = o->Components();
        for (std::size_t i = 0; i < components.size(); ++i)
            if (!components[i]->IsDestroyed())
                components[i]->Refresh();
    }
}

void Engine::Destroy(SceneObject* object) {
    if (!object || object->IsDestroyed() || object->PendingDestroy())
        return;
    object->SetPendingDestroy();
    destroyQueue_.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->IsDestroyed() || component->PendingDestroy())
        return;
    component->SetPendingDestroy();
    componentDestroyQueue_.push_back(component);
}

void Engine::Destroy(SceneObject* object, double seconds) {
    if (!object || object->IsDestroyed())
        return;
    timedDestroys_.push_back({Ref<SceneObject>(object), time_.gameTime + seconds});
}

void Engine::RunPendingDestroys() {
    for (std::size_t i = 0; i < timedDestroys_.size();) {
        if (time_.gameTime + kTimeEpsilon >= timedDestroys_[i].due) {
            if (SceneObject* o = timedDestroys_[i].object.Get())
                Destroy(o);
            timedDestroys_[i] = timedDestroys_.back();
            timedDestroys_.pop_back();
        } else {
            ++i;
        }
    }
    // Destroy hooks may destroy more; those go in this same pass.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        for (std::size_t i = 0; i < componentDestroyQueue_.size(); ++i)
            DestroyComponentNow(componentDestroyQueue_[i]);
        componentDestroyQueue_.clear();
        for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
            DestroyNow(destroyQueue_[i]);
        destroyQueue_.clear();
    }
    CompactLists();
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->IsDestroyed())
        return;
    tasks_.StopAllOf(c);
    if (c->IsActiveAndEnabled())
        c->DispatchDisable();
    c->DispatchDestroy();
    c->MarkDestroyed();
    tasks_.StopAllOf(c);  // its disable or destroy hook may have started one
    invocations_.CancelAll(c);
    c->Retire();
    erasedComponents_.push_back(c);
    listsDirty_ = true;
}

void Engine::DestroyNow(SceneObject* object) {
    if (object->IsDestroyed())
        return;
    MarkPendingSubtree(object);
    DisableSubtree(object);
    DestroySubtreeComponents(object);
    object->DetachFromParent();
    ForgetSubtree(object);
    listsDirty_ = true;
}

void Engine::MarkPendingSubtree(SceneObject* o) {
    o->SetPendingDestroy();
    for (SceneObject* child : o->Children())
        MarkPendingSubtree(child);
}

void Engine::DisableSubtree(SceneObject* o) {
    const auto& components = o->Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->IsDestroyed())
            continue;
        tasks_.StopAllOf(c);
        if (c->IsActiveAndEnabled())
            c->DispatchDisable();
    }
    for (std::size_t i = 0; i < o->Children().size(); ++i)
        DisableSubtree(o->Children()[i]);
}

void Engine::DestroySubtreeComponents(SceneObject* o) {
    const auto& components = o->Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->IsDestroyed())
            continue;
        // Made, or moved here, by a destroy hook after the disable pass.
        if (c->IsActiveAndEnabled())
            c->DispatchDisable();
        c->DispatchDestroy();
        c->MarkDestroyed();
        tasks_.StopAllOf(c);  // its disable or destroy hook may have started one
        invocations_.CancelAll(c);
        c->Retire();
    }
    for (std::size_t i = 0; i < o->Children().size(); ++i)
        DestroySubtreeComponents(o->Children()[i]);
}

void Engine::ForgetSubtree(SceneObject* o) {
    o->MarkDestroyed();
    o->Retire();
    for (SceneObject* child : o->Children())
        ForgetSubtree(child);
}

void Engine::CompactLists() {
    if (!listsDirty_)
        return;
    listsDirty_ = false;
    auto dead = [](const Component* c) { return c->IsDestroyed(); };
    for (auto* list : {&updates_, &lateUpdates_, &physicsSteps_, &startQueue_})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    // Components destroyed on their own leave their live objects now.
    for (Component* c : erasedComponents_)
        if (!c->Object().IsDestroyed())
            c->Object().EraseComponent(c);
    erasedComponents_.clear();
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const auto& o) { return o->IsDestroyed(); }),
                   objects_.end());
    // Everything freed here was marked destroyed first, which moved the
    // stamp already; moving it again with the memory costs nothing and means
    // no list can ever outlive the memory it points into.
    NoteStructureChange();
}

void Engine::DestroySceneObjects() {
    for (SceneObject* root : Roots())
        if (!root->SurvivesSceneSwitch())
            DestroyNow(root);
}

std::vector<SceneObject*> Engine::Roots() const {
    std::vector<SceneObject*> roots;
    for (const auto& o : objects_)
        if (!o->IsDestroyed() && !o->Parent())
            roots.push_back(o.get());
    return roots;
}

SceneObject* Engine::Instantiate(const SceneObject& original, SceneObject* parent) {
    BeginConstruction();
    CloneMap clones;
    // The copy is made apart and put under `parent` once complete: `parent`
    // may lie inside the original, and a copy growing inside the tree it
    // copies would copy itself without end.
    SceneObject* clone = CloneTree(original, nullptr, clones);
    if (parent)
        clone->SetParent(parent);
    if (cloneFixup_)
        cloneFixup_(clones);
    EndConstruction();
    return clone;
}

SceneObject* Engine::CloneTree(const SceneObject& original, SceneObject* parent, CloneMap& clones) {
    SceneObject* o = CreateObject(original.Name(), parent);
    clones.AddObject(original, *o);
    o->SetTag(original.Tag());
    o->SetLayer(original.Layer());
    o->SetActive(original.ActiveSelf());
    o->SetLocalPosition(original.LocalPosition());
    o->SetLocalRotation(original.LocalRotation());
    o->SetLocalScale(original.LocalScale());
    for (const auto& c : original.Components()) {
        if (c->IsDestroyed())
            continue;
        auto cloner = c->GetCloner();
        std::unique_ptr<Component> copy = cloner ? cloner(*c) : nullptr;
        if (!copy) {
            Log::Error("instantiate: a component of \"" + original.Name() +
                       "\" cannot be copied; left out");
            continue;
        }
        Component* added = o->AddComponent(std::move(copy), c->Hooks(), cloner);
        clones.AddComponent(*c, *added);
    }
    for (std::size_t i = 0; i < original.ChildCount(); ++i)
        CloneTree(*original.Child(i), o, clones);
    return o;
}

namespace {
bool Visible(const SceneObject& o, bool includeInactive) {
    return !o.IsDestroyed() && !o.Hidden() && (includeInactive || o.ActiveInHierarchy());
}
}  // namespace

SceneObject* Engine::Find(std::string_view name, bool includeInactive) const {
    // A path is searched under every root of its first name, not only the
    // first such root: that one may hold the step inactive or not at all.
    if (name.find('/') != std::string_view::npos)
        return FindPath(name, includeInactive);
    for (const auto& o : objects_)
        if (Visible(*o, includeInactive) && o->Name() == name)
            return o.get();
    return nullptr;
}

SceneObject* Engine::FindPath(std::string_view path, bool includeInactive) const {
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& o : objects_) {
        // A hidden root is left out of searches, and so is everything in it.
        if (o->IsDestroyed() || o->Parent() || o->Hidden() || o->Name() != rootName)
            continue;
        SceneObject* found = o->Find(rest);
        if (found && Visible(*found, includeInactive))
            return found;
    }
    return nullptr;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (Visible(*o, false) && o->Tag() == tag)
            return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (Visible(*o, false) && o->Tag() == tag)
            out.push_back(o.get());
    return out;
}

void Engine::AddService(FramePhase phase, FrameService* service) {
    auto& list = services_[static_cast<std::size_t>(phase)];
    if (std::find(list.begin(), list.end(), service) == list.end())
        list.push_back(service);
}

void Engine::RemoveService(FramePhase phase, FrameService* service) {
    auto& list = services_[static_cast<std::size_t>(phase)];
    list.erase(std::remove(list.begin(), list.end(), service), list.end());
}

bool Engine::DestroyModule(std::size_t index) {
    if (index >= modules_.size() || !modules_[index].module)
        return false;
    // Out of the table before it goes, so that what its teardown calls no
    // longer finds it.
    const OwnedModule owned = std::exchange(modules_[index], OwnedModule{});
    std::erase(moduleOrder_, index);
    owned.destroy(owned.module);
    return true;
}

void Engine::DestroyModules() {
    while (!moduleOrder_.empty())
        DestroyModule(moduleOrder_.back());
}

void Engine::WarnSecondModule() {
    Log::Warning("a second module of one type was asked for; the engine keeps the first");
}

void Engine::RequestQuit(int exitCode) {
    if (!quitRequested_)
        exitCode_ = exitCode;
    quitRequested_ = true;
}

}  // namespace engine
