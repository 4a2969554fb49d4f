#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Trackable.h"

namespace engine {

class Component;
class Engine;

// Build index of the persistent root: objects that survive scene switches.
constexpr int kPersistentScene = -1;

// A scene object: name, tag, layer, an own active flag, a parent, ordered
// children, a transform and its components. It is active in the hierarchy
// when it and all its ancestors are active. Objects are made, found and
// destroyed through the Engine.
class SceneObject : public Trackable {
public:
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    SceneObject(Engine& engine, std::string name);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& GetEngine() const { return *engine_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Active flags. Changing one runs the enable / disable hooks of every
    // component whose state changes, parents before children; deactivating
    // ends every task of the subtree's components.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Hierarchy. Children are ordered; later siblings draw above earlier ones.
    SceneObject* Parent() const { return parent_; }
    // Moves under `parent` (nullptr: a root of the object's scene) as its last
    // child, keeping local position, rotation and scale. Refused (returns
    // false) when `parent` is the object itself or one of its descendants.
    bool SetParent(SceneObject* parent);
    const std::vector<SceneObject*>& Children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(std::size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    SceneObject* Root();
    bool IsDescendantOf(const SceneObject* ancestor) const;

    // Finds a descendant by a path relative to this object, "Panel/ReGame
    // Button": each step is the first child of that name, active or not.
    // "" finds the object itself.
    SceneObject* Find(std::string_view path) const;
    // Path from the root object, "Main_UI/PowerPanel/Add".
    std::string Path() const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Adds a component, lets `setup` set its fields, then runs its creation
    // steps: what loading an authored object does.
    template <class T, class Setup>
    T* AddComponentWith(Setup&& setup);
    Component* AddComponent(std::unique_ptr<Component> component, std::uint32_t hooks,
                            Cloner cloner);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Transform. Local values are relative to the parent. The world values
    // are kept: each is worked out again only after this object's own
    // transform or one of its ancestors' has changed (a change marks the
    // object and its whole subtree, see MarkWorldDirty), so a steady scene
    // reads them for the price of a copy.
    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 LocalEulerAngles() const;  // degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::mat4 LocalMatrix() const;
    const glm::mat4& WorldMatrix() const;
    glm::vec3 Position() const { return glm::vec3(WorldMatrix()[3]); }
    void SetPosition(const glm::vec3& world);
    // The parents' rotations times the own one (scales left out).
    const glm::quat& Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    void Translate(const glm::vec3& world) { SetPosition(Position() + world); }
    // Turns about the object's own axes by Euler angles in degrees.
    void RotateLocal(const glm::vec3& degrees);
    // True while the kept world values wait to be worked out again.
    bool WorldDirty() const { return worldDirty_; }

    // Scenes. Objects marked to survive move to the persistent root and stay
    // when the scene is replaced. A hidden object is left out of searches by
    // name, tag and type (lookups that ask for hidden ones still see it) and
    // survives scene switches like a marked one.
    int Scene() const;
    void KeepAcrossScenes();
    bool SurvivesSceneSwitch() const;
    bool Hidden() const { return hidden_; }
    void SetHidden(bool hidden) { hidden_ = hidden; }

    // Deferred destruction state.
    bool IsDestroyed() const { return destroyed_; }
    bool PendingDestroy() const { return pendingDestroy_; }

    // Its place in discovery order (creation order).
    std::uint64_t DiscoveryIndex() const { return discovery_; }

private:
    // The engine's side: what the engine and the components drive.
    friend class Engine;
    friend class Component;
    void SetDiscoveryIndex(std::uint64_t d) { discovery_ = d; }
    void SetScene(int scene) { scene_ = scene; }
    bool Constructing() const { return constructing_; }
    void SetConstructing(bool c) { constructing_ = c; }
    void SetPendingDestroy();
    void MarkDestroyed();
    void DetachFromParent();
    // Recomputes active-in-hierarchy for this subtree and runs the hooks of
    // every component whose state changed.
    void RefreshActive();
    // Drops the component from the list (its memory goes with it).
    void EraseComponent(const Component* component);

    void ReactToHierarchy(bool parentActive);
    // Marks this object's kept world values and its descendants' as stale.
    // A dirty object's descendants are all dirty already (working one out
    // needs its parent's first), so the walk stops at one that is.
    void MarkWorldDirty();
    void UpdateWorld() const;

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool hidden_ = false;
    bool keepAcrossScenes_ = false;
    bool constructing_ = false;
    bool pendingDestroy_ = false;
    bool destroyed_ = false;
    int scene_ = 0;
    std::uint64_t discovery_ = 0;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable bool worldDirty_ = true;
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

namespace detail {
template <class T>
std::unique_ptr<Component> CloneAs(const Component& original) {
    if constexpr (std::is_copy_constructible_v<T>)
        return std::make_unique<T>(static_cast<const T&>(original));
    else
        return nullptr;
}
}  // namespace detail

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>,
                  "AddComponent<T>: T must derive from engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T*>(AddComponent(std::move(component), HooksOf<T>(), &detail::CloneAs<T>));
}

template <class T, class Setup>
T* SceneObject::AddComponentWith(Setup&& setup) {
    static_assert(std::is_base_of_v<Component, T>,
                  "AddComponentWith<T>: T must derive from engine::Component");
    auto component = std::make_unique<T>();
    setup(*component);
    return static_cast<T*>(AddComponent(std::move(component), HooksOf<T>(), &detail::CloneAs<T>));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_)
        return nullptr;
    if (T* t = GetComponent<T>())
        return t;
    for (SceneObject* child : children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_)
        return out;
    for (T* t : GetComponents<T>())
        out.push_back(t);
    for (SceneObject* child : children_)
        for (T* t : child->GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>())
            return t;
    return nullptr;
}

}  // namespace engine
