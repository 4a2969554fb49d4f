#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/data/BuildPlan.h"
#include "engine/data/FaultList.h"
#include "engine/data/ValueReader.h"

namespace engine {

// Reads the objects of one scene or template file into a plan, in two
// passes: first every object and component (so that references may point
// forward in the file), then every component's fields.
class ObjectTreeReader {
public:
    ObjectTreeReader(std::string file, FaultList& faults, BuildPlan& plan);

    // {"objects": [object, ...]}
    void ReadScene(const nlohmann::json& document);
    // {"root": object}
    void ReadTemplate(const nlohmann::json& document);

    // Objects nest this deep at most.
    static constexpr int kMaxDepth = 128;

private:
    struct PendingFields {
        PlannedObject* object;
        std::size_t component;
        const nlohmann::json* fields;
        std::string at;
    };

    void ReadObjectList(const nlohmann::json& list, const std::string& at, PlannedObject* parent,
                        int depth);
    void ReadObject(const nlohmann::json& node, const std::string& at, PlannedObject* parent,
                    int depth);
    void ReadInstance(const nlohmann::json& node, const std::string& at, PlannedObject* parent);
    void ReadHeader(const nlohmann::json& node, const std::string& at, PlannedObject& object);
    void ReadComponents(const nlohmann::json& list, const std::string& at, PlannedObject& object);
    void ReadComponent(const nlohmann::json& entry, const std::string& at, PlannedObject& object);
    void ReadAllFields();

    FaultList& faults_;
    BuildPlan& plan_;
    ValueReader values_;
    std::vector<PendingFields> pending_;
};

}  // namespace engine
