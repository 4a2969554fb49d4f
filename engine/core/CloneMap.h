#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Trackable.h"

namespace engine {

// What one Engine::Instantiate made: every original object and component of
// the cloned tree with its copy. References into the tree are pointed at the
// copies through it; what it does not map lies outside the tree and keeps
// being referred to as it is.
class CloneMap {
public:
    void AddObject(const Trackable& original, Trackable& clone) { clones_[&original] = &clone; }
    void AddComponent(const Component& original, Component& clone) {
        clones_[&original] = &clone;
        components_.emplace_back(&original, &clone);
    }

    // The copy of `original`, or null when it is not part of the cloned tree.
    Trackable* CloneOf(const Trackable* original) const {
        const auto it = clones_.find(original);
        return it == clones_.end() ? nullptr : it->second;
    }
    // The copied components, in cloning order: (original, copy).
    const std::vector<std::pair<const Component*, Component*>>& Components() const {
        return components_;
    }

private:
    std::unordered_map<const Trackable*, Trackable*> clones_;
    std::vector<std::pair<const Component*, Component*>> components_;
};

}  // namespace engine
