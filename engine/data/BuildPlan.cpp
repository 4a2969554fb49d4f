/*
 * Holds planned objects as a tree in memory and turns them into scene objects in one pass.
 * objects_ owns the nodes on the heap, while roots_, parent and children point into them, so
 * growing a vector or moving nodes to another plan leaves those pointers valid. NewObject and
 * Adopt grow the tree and Resolve walks it by name. Build creates the objects first and runs the
 * queued fix-ups last.
 */
#include "engine/data/BuildPlan.h"

#include "engine/core/Engine.h"

namespace engine {

PlannedObject* BuildPlan::NewObject(PlannedObject* parent) {
    objects_.push_back(std::make_unique<PlannedObject>());
    PlannedObject* o = objects_.back().get();
    o->parent = parent;
    if (parent)
        parent->children.push_back(o);
    else
        roots_.push_back(o);
    return o;
}

// Only the owning pointers move, so the nodes keep their addresses and fix-ups that captured one
// still reach it. An empty plan gives null and leaves this plan untouched.
PlannedObject* BuildPlan::Adopt(BuildPlan&& other, PlannedObject* parent) {
    if (other.roots_.empty())
        return nullptr;
    PlannedObject* root = other.roots_.front();
    for (auto& o : other.objects_)
        objects_.push_back(std::move(o));
    for (auto& f : other.fixups_)
        fixups_.push_back(std::move(f));
    // Emptying the source drops its root pointers, which now lead to nodes owned here.
    other = BuildPlan();
    root->parent = parent;
    if (parent)
        parent->children.push_back(root);
    else
        roots_.push_back(root);
    return root;
}

namespace {
// Cuts the first step off the path: "Canvas/Panel" gives "Canvas" and leaves "Panel", then gives
// "Panel" and leaves nothing.
std::string_view NextStep(std::string_view& path) {
    const auto slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    return step;
}

PlannedObject* OnlyNamed(const std::vector<PlannedObject*>& candidates, std::string_view name,
                         int& count) {
    PlannedObject* found = nullptr;
    count = 0;
    // The scan goes on after a match because Resolve needs the full count to tell a unique name
    // from an ambiguous one.
    for (PlannedObject* o : candidates)
        if (o->name == name) {
            if (!found)
                found = o;
            ++count;
        }
    return found;
}
}  // namespace

PlannedObject* BuildPlan::Resolve(std::string_view path, std::string& reason) const {
    const std::string whole(path);
    if (path.empty()) {
        reason = "an empty path names no object";
        return nullptr;
    }
    const std::vector<PlannedObject*>* candidates = &roots_;
    std::string walked;
    PlannedObject* at = nullptr;
    while (!path.empty() || !at) {
        const std::string_view step = NextStep(path);
        const std::string where =
            walked.empty() ? std::string("the file's root") : "\"" + walked + "\"";
        int count = 0;
        at = OnlyNamed(*candidates, step, count);
        if (count == 0) {
            reason = "path \"" + whole + "\": " + where + " has no child named \"" +
                     std::string(step) + "\"";
            return nullptr;
        }
        if (count > 1) {
            reason = "path \"" + whole + "\" is ambiguous: " + where + " has " +
                     std::to_string(count) + " children named \"" + std::string(step) + "\"";
            return nullptr;
        }
        walked += (walked.empty() ? "" : "/") + std::string(step);
        candidates = &at->children;
    }
    return at;
}

std::vector<SceneObject*> BuildPlan::Build(Engine& engine, SceneObject* parent) {
    std::vector<SceneObject*> made;
    for (PlannedObject* root : roots_)
        made.push_back(BuildObject(engine, *root, parent));
    // References may lead to an object later in the file or under another root, so fix-ups wait
    // until the whole tree has been made.
    for (const auto& fixup : fixups_)
        fixup();
    fixups_.clear();
    return made;
}

SceneObject* BuildPlan::BuildObject(Engine& engine, PlannedObject& planned, SceneObject* parent) {
    SceneObject* o = engine.CreateObject(planned.name, parent);
    planned.built = o;
    o->SetTag(planned.tag);
    o->SetLayer(planned.layer);
    o->SetLocalPosition(planned.position);
    o->SetLocalEulerAngles(planned.rotation);
    o->SetLocalScale(planned.scale);
    o->SetActive(planned.active);
    // Moving the instances out leaves the planned components empty, so a plan can be built only
    // once.
    for (PlannedComponent& c : planned.components)
        o->AddComponent(std::move(c.instance), c.type->hooks, c.type->cloner);
    for (PlannedObject* child : planned.children)
        BuildObject(engine, *child, o);
    return o;
}

}  // namespace engine
