/*
 * Keeps a parsed template document and makes a new BuildPlan from it for each instance. Load
 * parses the file and makes a trial plan that it discards, so faults show at load time;
 * Instantiate plans again and builds the result. Loading one template can load others that it
 * places, and a shared list of the paths in progress stops cycles.
 */
#include "engine/data/Template.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/BuildPlan.h"
#include "engine/data/FaultList.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ObjectTreeReader.h"

namespace engine {

Template::Template(std::string file, std::unique_ptr<nlohmann::json> document)
    : file_(std::move(file)), document_(std::move(document)) {}

// Defined here because the unique_ptr needs the complete json type to delete it, and the header
// only declares that type.
Template::~Template() = default;

bool Template::PlanInto(BuildPlan& plan, FaultList& faults) const {
    const std::size_t before = faults.Size();
    ObjectTreeReader(file_, faults, plan).ReadTemplate(*document_);
    // A plan without roots counts as failure even when no fault was added, since Instantiate takes
    // roots.front().
    return faults.Size() == before && !plan.Roots().empty();
}

SceneObject* Template::Instantiate(SceneObject* parent) const {
    return Instantiate(parent ? parent->GetEngine() : Engine::Current(), parent);
}

SceneObject* Template::Instantiate(Engine& engine, SceneObject* parent) const {
    FaultList faults;
    BuildPlan plan;
    if (!PlanInto(plan, faults)) {
        faults.Log();
        engine::Log::Error("template \"" + ResourcePath() + "\" could not be instantiated");
        return nullptr;
    }
    engine.BeginConstruction();
    const std::vector<SceneObject*> roots = plan.Build(engine, parent);
    engine.EndConstruction();
    return roots.front();
}

namespace {
// The templates being loaded right now, outermost first: a template that
// places itself, directly or through others, would load forever.
std::vector<std::string>& Loading() {
    static std::vector<std::string> loading;
    return loading;
}

// With A and B loading and A requested again, the text is "A -> B -> A".
std::string Chain(const std::vector<std::string>& loading, std::string_view last) {
    std::string out;
    for (const std::string& p : loading)
        out += p + " -> ";
    return out + std::string(last);
}
}  // namespace

std::shared_ptr<Asset> Template::Load(const std::string& file, std::string_view resourcePath) {
    FaultList faults;
    std::vector<std::string>& loading = Loading();
    if (std::find(loading.begin(), loading.end(), resourcePath) != loading.end()) {
        faults.Add(
            file, "",
            "the template places an instance of itself (" + Chain(loading, resourcePath) + ")");
        faults.Log();
        return nullptr;
    }
    std::optional<nlohmann::json> document = JsonFile::Read(file, faults);
    std::shared_ptr<Template> loaded;
    if (document) {
        loaded = std::make_shared<Template>(file,
                                            std::make_unique<nlohmann::json>(std::move(*document)));
        // Planning may load placed templates and so enter Load again; the path has to be listed
        // during that time. It comes off whether or not planning succeeded, or the next load of
        // this template would look like a cycle.
        loading.emplace_back(resourcePath);
        BuildPlan check;
        const bool ok = loaded->PlanInto(check, faults);
        loading.pop_back();
        if (!ok)
            loaded.reset();
    }
    faults.Log();
    return loaded;
}

}  // namespace engine
