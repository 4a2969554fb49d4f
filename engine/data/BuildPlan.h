#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/data/ComponentType.h"

namespace engine {

class Engine;
class SceneObject;

struct PlannedComponent {
    const ComponentType* type = nullptr;
    std::unique_ptr<Component> instance;  // fields already set
};

// One object of a file, read and checked but not made yet.
struct PlannedObject {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler angles in degrees
    glm::vec3 scale{1.0f};
    std::vector<PlannedComponent> components;
    std::vector<PlannedObject*> children;
    PlannedObject* parent = nullptr;
    SceneObject* built = nullptr;  // set while the plan is built
};

// A file's objects read into memory with every value checked, ready to be
// made in one go. Reading finds every fault before anything exists; building
// cannot fail, so a refused file never leaves half a scene behind.
//
// Component instances are made while reading (their fields are set on them
// directly, and references to them are set at once); references to objects
// wait in fix-ups until the objects exist.
class BuildPlan {
public:
    PlannedObject* NewObject(PlannedObject* parent);
    // Takes over another plan's objects and fix-ups (a template instance
    // placed in this file); gives its root.
    PlannedObject* Adopt(BuildPlan&& other, PlannedObject* parent);
    void AddFixup(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }

    const std::vector<PlannedObject*>& Roots() const { return roots_; }

    // Finds an object by a path from the file's root ("Canvas/Panel/Button").
    // Null with `reason` set when a step names nothing or names more than one
    // sibling.
    PlannedObject* Resolve(std::string_view path, std::string& reason) const;

    // Makes every object, depth-first in file order, under `parent`, then
    // points the object references at them. Call inside the engine's
    // BeginConstruction/EndConstruction; the plan is spent afterwards.
    std::vector<SceneObject*> Build(Engine& engine, SceneObject* parent);

private:
    SceneObject* BuildObject(Engine& engine, PlannedObject& planned, SceneObject* parent);

    std::vector<std::unique_ptr<PlannedObject>> objects_;
    std::vector<PlannedObject*> roots_;
    std::vector<std::function<void()>> fixups_;
};

}  // namespace engine
