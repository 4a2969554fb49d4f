/*
 * Turns a JSON file into one typed asset, or into none plus faults. Read checks the type name,
 * creates the asset and fills its fields; Load wraps it with a fault list of its own and logs the
 * result. Nested reads share a stack of file names that stops circular references.
 */
#include "engine/data/DataAssetFile.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/DataAssetType.h"
#include "engine/data/FaultList.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ValueReader.h"

namespace engine {

namespace {
// Data assets being read right now: one that refers back to itself through
// its asset fields would otherwise load forever.
std::vector<std::string>& Reading() {
    static std::vector<std::string> reading;
    return reading;
}
}  // namespace

std::shared_ptr<Asset> DataAssetFile::Load(const DataAssetType& type, const std::string& file) {
    FaultList faults;
    std::shared_ptr<Asset> asset = Read(type, file, faults);
    faults.Log();
    return asset;
}

std::shared_ptr<Asset> DataAssetFile::Read(const DataAssetType& type, const std::string& file,
                                           FaultList& faults) {
    std::vector<std::string>& reading = Reading();
    // If A's fields ask for B and B's ask for A, the stack holds A and B when A comes up again,
    // and that inner read is refused.
    if (std::find(reading.begin(), reading.end(), file) != reading.end()) {
        faults.Add(file, "", "the data asset refers back to itself through its asset fields");
        return nullptr;
    }
    // The caller's list may already hold faults from elsewhere, so success is judged by growth and
    // not by emptiness.
    const std::size_t before = faults.Size();
    const std::optional<nlohmann::json> document = JsonFile::Read(file, faults);
    if (!document)
        return nullptr;
    ValueReader values(file, faults, nullptr);
    if (!document->is_object() || !document->contains("type")) {
        values.Fault("", "a data asset file is an object with a \"type\" and its \"fields\"");
        return nullptr;
    }
    values.OnlyKeys(*document, {"type", "fields"}, "");
    const nlohmann::json& named = (*document)["type"];
    if (!named.is_string() || named.get_ref<const std::string&>() != type.name) {
        values.Fault("/type", "the file holds " + ValueReader::Describe(named) +
                                  "; it is asked for as a \"" + type.name + "\"");
        return nullptr;
    }
    std::shared_ptr<Asset> asset = type.create();
    if (document->contains("fields")) {
        reading.push_back(file);
        values.ReadFields(type, type.self(*asset), (*document)["fields"], "/fields");
        reading.pop_back();
    }
    // Any fault added since the start, even for a stray key, discards the asset.
    return faults.Size() == before ? asset : nullptr;
}

}  // namespace engine
