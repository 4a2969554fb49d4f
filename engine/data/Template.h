#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Resources.h"

namespace engine {

class BuildPlan;
class Engine;
class FaultList;
class SceneObject;

// A tree of objects stored as a data file under the resources folder
// ("UI/Main_UI" is Resources/UI/Main_UI.json), made as many times as needed.
// Each instance is built afresh from the file's data, so instances share
// nothing and references inside one point into that same instance.
class Template : public Asset {
public:
    Template(std::string file, std::unique_ptr<nlohmann::json> document);
    ~Template() override;

    // Builds an instance under `parent` (null: a root of the active scene)
    // and runs its creation steps, after every object and field of it is in
    // place. Gives its root, or null (with error lines) when it cannot be
    // built; nothing is left behind then.
    SceneObject* Instantiate(SceneObject* parent = nullptr) const;
    SceneObject* Instantiate(Engine& engine, SceneObject* parent = nullptr) const;

    const std::string& File() const { return file_; }

    // The data layer's side: reads the template's tree into `plan`.
    bool PlanInto(BuildPlan& plan, FaultList& faults) const;

    // Resources' loader for templates: reads the file and checks all of it
    // (its objects, fields, references and the templates it places).
    static std::shared_ptr<Asset> Load(const std::string& file, std::string_view resourcePath);

private:
    std::string file_;
    std::unique_ptr<nlohmann::json> document_;
};

}  // namespace engine
