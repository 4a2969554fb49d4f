/*
 * Keeps the scene tree and the two states that objects inherit through it, activity and world
 * transform. Activity is pushed: a change walks down to the children at once and refreshes
 * components on the way. Transforms are pulled: a change only marks the subtree dirty, and the
 * next read recomputes through the parents. Components are owned by their object, while parent and
 * child links are plain pointers, so both ends of a link must change together.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), scene_(engine.ActiveScene()) {}

SceneObject::~SceneObject() = default;

// Every change below that can alter what the frame's lists hold (the
// hierarchy, activity, the component list, destruction) tells the engine, so
// lists built from the structure know to rebuild; see StructureStamp.

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    engine_->NoteStructureChange();
    RefreshActive();
}

// A root counts as having an active parent.
void SceneObject::RefreshActive() {
    ReactToHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Stops where the effective state does not change, since the descendants depend on nothing else
// from above. A child switched off itself stays off when its parent comes on, and its subtree is
// not visited.
void SceneObject::ReactToHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !destroyed_;
    if (now == activeInHierarchy_)
        return;
    activeInHierarchy_ = now;
    engine_->NoteStructureChange();
    // During construction the flag still follows the hierarchy, but components are not refreshed.
    if (!constructing_) {
        // Index loops: a hook may add components or children while we walk.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->IsDestroyed())
                continue;
            if (!now)
                engine_->StopTasksOf(c);
            c->Refresh();
        }
    }
    // Passes the member, not `now`: a hook above may have changed this object's activity again.
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->ReactToHierarchy(activeInHierarchy_);
}

// Keeps the local transform, so the object may jump in the world. Null makes it a root in the
// active scene; a refused parent leaves everything as it was.
bool SceneObject::SetParent(SceneObject* parent) {
    if (parent == parent_)
        return true;
    // A cycle would keep the loops that climb to the root from ever ending.
    if (parent && (parent == this || parent->IsDescendantOf(this)))
        return false;
    DetachFromParent();
    parent_ = parent;
    MarkWorldDirty();  // the local values stay; the world ones move with the new parent
    engine_->NoteStructureChange();
    if (parent) {
        parent->children_.push_back(this);
        // Descendants keep their old value; Scene() reads the root's.
        scene_ = parent->scene_;
    } else {
        scene_ = engine_->ActiveScene();
    }
    RefreshActive();
    return true;
}

// Leaves activity and scene_ alone; SetParent updates both afterwards.
void SceneObject::DetachFromParent() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    MarkWorldDirty();
    engine_->NoteStructureChange();
}

int SceneObject::SiblingIndex() const {
    if (!parent_)
        return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// The index counts positions after the object is taken out: in A, B, C, moving A to 1 gives B, A,
// C, and 99 is clamped to 2.
void SceneObject::SetSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    const int was = SiblingIndex();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    const auto at = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + at, this);
    // Putting an object where it already is (a panel raised to the top every
    // frame) leaves the order as it was: lists built from it stay good.
    if (at != was)
        engine_->NoteStructureChange();
}

void SceneObject::SetAsLastSibling() {
    if (parent_)
        SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == ancestor)
            return true;
    return false;
}

// Follows names down from this object's children; an empty path gives the object itself. Inactive
// children are found too. Among children of the same name only the first not destroyed is
// searched, with no return to the others if a later step fails.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const SceneObject* next = nullptr;
        for (const SceneObject* child : at->children_)
            if (!child->destroyed_ && child->name_ == step) {
                next = child;
                break;
            }
        at = next;
    }
    return const_cast<SceneObject*>(at);
}

// Begins with the root's own name, whereas Find begins below the object it is called on.
std::string SceneObject::Path() const {
    std::string path = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_)
        path = o->name_ + "/" + path;
    return path;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component, std::uint32_t hooks,
                                     Cloner cloner) {
    Component* c = component.get();
    c->Attach(this, hooks, cloner);
    components_.push_back(std::move(component));
    engine_->NoteStructureChange();
    engine_->OnComponentAdded(c);
    // Refreshing comes last, once the component is attached, stored and known to the engine,
    // because its hooks may use all three.
    if (!constructing_ && !pendingDestroy_ && activeInHierarchy_)
        c->Refresh();
    return c;
}

// Destroys the component, as the list holds its owning pointer.
void SceneObject::EraseComponent(const Component* component) {
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [component](const auto& c) { return c.get() == component; }),
                      components_.end());
    engine_->NoteStructureChange();
}

void SceneObject::SetPendingDestroy() {
    pendingDestroy_ = true;
    engine_->NoteStructureChange();
}

// Find skips the object from here on, but activeInHierarchy_ changes only when the activity is
// next recomputed.
void SceneObject::MarkDestroyed() {
    destroyed_ = true;
    engine_->NoteStructureChange();
}

// Derived from the quaternion, so angles may read back in another form: 270 degrees about z alone
// returns as about -90.
glm::vec3 SceneObject::LocalEulerAngles() const {
    return glm::degrees(glm::eulerAngles(localRotation_));
}

void SceneObject::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(glm::quat(glm::radians(degrees)));
}

// Scales first, then rotates, then moves: with scale 2, no rotation and position (5, 0, 0), the
// point (1, 0, 0) lands at (7, 0, 0).
glm::mat4 SceneObject::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

void SceneObject::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkWorldDirty();
}

void SceneObject::SetLocalRotation(const glm::quat& q) {
    localRotation_ = q;
    MarkWorldDirty();
}

void SceneObject::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkWorldDirty();
}

// The early return relies on a dirty object having only dirty descendants. UpdateWorld keeps that
// rule by bringing the parent up to date before the child.
void SceneObject::MarkWorldDirty() {
    if (worldDirty_)
        return;
    worldDirty_ = true;
    // Each child stops where its subtree is marked already, so moving an
    // object every frame marks its subtree once, not once per move.
    for (SceneObject* child : children_)
        child->MarkWorldDirty();
}

void SceneObject::UpdateWorld() const {
    if (parent_) {
        // This call also refreshes the parent's worldRotation_, which is read directly below, so
        // it must come first.
        const glm::mat4& parentWorld = parent_->WorldMatrix();
        world_ = parentWorld * LocalMatrix();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        world_ = LocalMatrix();
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
}

const glm::mat4& SceneObject::WorldMatrix() const {
    if (worldDirty_)
        UpdateWorld();
    return world_;
}

// Turns the world point into the parent's space: under a parent merely moved to (10, 0, 0), world
// x 12 becomes local x 2. The parent's matrix must be invertible, so no ancestor may have a zero
// scale.
void SceneObject::SetPosition(const glm::vec3& world) {
    SetLocalPosition(
        parent_ ? glm::vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(world, 1.0f)) : world);
}

const glm::quat& SceneObject::Rotation() const {
    if (worldDirty_)
        UpdateWorld();
    return worldRotation_;
}

// World rotation is parent times local, so the parent's inverse goes on the left.
void SceneObject::SetRotation(const glm::quat& world) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * world : world);
}

// Multiplying on the right turns about the object's own axes; on the left it would turn about the
// parent's.
void SceneObject::RotateLocal(const glm::vec3& degrees) {
    SetLocalRotation(localRotation_ * glm::quat(glm::radians(degrees)));
}

int SceneObject::Scene() const {
    const SceneObject* root = this;
    while (root->parent_)
        root = root->parent_;
    // Survival outranks the stored scene, so a kept or hidden root puts its whole tree in the
    // persistent one.
    return root->SurvivesSceneSwitch() ? kPersistentScene : root->scene_;
}

void SceneObject::KeepAcrossScenes() {
    // Survival is a property of the whole tree, held by its root.
    SceneObject* root = Root();
    root->keepAcrossScenes_ = true;
}

bool SceneObject::SurvivesSceneSwitch() const {
    const SceneObject* root = this;
    while (root->parent_)
        root = root->parent_;
    return root->keepAcrossScenes_ || root->hidden_;
}

}  // namespace engine
