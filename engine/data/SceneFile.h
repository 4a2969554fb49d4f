#pragma once

#include <string>

#include "engine/scene/SceneManifest.h"

namespace engine {

class BuildPlan;
class Engine;
class FaultList;

// Scene data files: {"objects": [...]}, the scene's root objects in order.
class SceneFile {
public:
    // The scene manager's file loader: reads and checks `entry.file` and
    // gives the builder that makes the scene (the manager wraps it in one
    // construction). A refused file gives an empty builder; its faults are
    // error lines.
    static SceneBuilder Prepare(const SceneEntry& entry);
    // Reads and builds at once; false (nothing built) when refused.
    static bool Load(Engine& engine, const SceneEntry& entry);

    // Reads and checks a scene file without building anything.
    static bool Check(const std::string& file, FaultList& faults);

    // Reads a scene file into `plan`; false when it has faults.
    static bool Plan(const std::string& file, BuildPlan& plan, FaultList& faults);
};

}  // namespace engine
