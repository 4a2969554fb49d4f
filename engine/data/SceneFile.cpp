/*
 * Reads a scene file into a BuildPlan and wraps the plan in a builder that can run later. Plan
 * does the reading: Check throws its result away, Prepare keeps it in a closure, and Load runs
 * that closure at once.
 */
#include "engine/data/SceneFile.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/data/BuildPlan.h"
#include "engine/data/FaultList.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ObjectTreeReader.h"
#include "engine/scene/SceneManifest.h"

namespace engine {

bool SceneFile::Plan(const std::string& file, BuildPlan& plan, FaultList& faults) {
    // The list may already hold faults from elsewhere, so only growth counts as failure.
    const std::size_t before = faults.Size();
    const std::optional<nlohmann::json> document = JsonFile::Read(file, faults);
    if (document)
        ObjectTreeReader(file, faults, plan).ReadScene(*document);
    return faults.Size() == before;
}

bool SceneFile::Check(const std::string& file, FaultList& faults) {
    BuildPlan plan;
    return Plan(file, plan, faults);
}

SceneBuilder SceneFile::Prepare(const SceneEntry& entry) {
    FaultList faults;
    auto plan = std::make_shared<BuildPlan>();
    if (!Plan(entry.file, *plan, faults)) {
        faults.Log();
        Log::Error("scene \"" + entry.name + "\": " + entry.file + " refused (" +
                   std::to_string(faults.Size()) + (faults.Size() == 1 ? " fault)" : " faults)"));
        return {};
    }
    // The closure shares ownership of the plan, which must live on after Prepare returns.
    return [plan](Engine& engine) {
        plan->Build(engine, nullptr);
        return true;
    };
}

bool SceneFile::Load(Engine& engine, const SceneEntry& entry) {
    SceneBuilder builder = Prepare(entry);
    return builder && builder(engine);
}

}  // namespace engine
