/*
 * Reads the list of scenes from a JSON document and hands it out only when the whole document has
 * passed. Read sends each entry through one ManifestReader, which gathers faults and remembers
 * indices and names across entries to catch repeats. Load replaces the contents of a manifest once
 * Read has succeeded.
 */
#include "engine/data/SceneManifestFile.h"

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/data/FaultList.h"
#include "engine/data/JsonFile.h"
#include "engine/data/JsonPointer.h"
#include "engine/data/ValueReader.h"

namespace engine {

using nlohmann::json;

namespace {

// One reader must serve all entries of a manifest, or the two sets would miss repeats. It holds
// references to objects of the Read call and must not outlive them.
struct ManifestReader {
    ValueReader& values;
    const std::string& assetsDir;
    std::set<int> indices;
    std::set<std::string> names;

    bool ReadEntry(const json& node, const std::string& at, SceneEntry& entry) {
        const std::size_t before = values.Faults().Size();
        if (!node.is_object()) {
            values.Fault(at, "expected a scene {\"buildIndex\", \"name\", \"file\"}, found " +
                                 ValueReader::Describe(node));
            return false;
        }
        values.OnlyKeys(node, {"buildIndex", "name", "file"}, at);
        // A missing key does not end the entry. {"name": "Start"} gives two faults here, for
        // buildIndex and file, and its name is still checked below.
        for (const char* key : {"buildIndex", "name", "file"})
            if (!node.contains(key))
                values.Fault(at, std::string("a scene needs a \"") + key + "\"");
        // operator[] on a const json object requires the key to exist, so contains() has to come
        // first.
        if (node.contains("buildIndex"))
            ReadIndex(node["buildIndex"], JsonPointer::Child(at, "buildIndex"), entry);
        if (node.contains("name"))
            ReadName(node["name"], JsonPointer::Child(at, "name"), entry);
        if (node.contains("file"))
            ReadFile(node["file"], JsonPointer::Child(at, "file"), entry);
        return values.Faults().Size() == before;
    }

    void ReadIndex(const json& value, const std::string& at, SceneEntry& entry) {
        const std::size_t before = values.Faults().Size();
        values.Read(TypeOf<int>(), &entry.buildIndex, value, at);
        // After a failed read the index means nothing, and testing its range or repetition would
        // only add a misleading fault.
        if (values.Faults().Size() != before)
            return;
        // insert() gives false in `second` when the index is already in the set: with 0, 1, 0 the
        // third entry is reported. A negative index never enters the set.
        if (entry.buildIndex < 0)
            values.Fault(at, "a build index is 0 or more, found " + ValueReader::Describe(value));
        else if (!indices.insert(entry.buildIndex).second)
            values.Fault(at,
                         "build index " + std::to_string(entry.buildIndex) + " is listed twice");
    }

    void ReadName(const json& value, const std::string& at, SceneEntry& entry) {
        values.Read(TypeOf<std::string>(), &entry.name, value, at);
        if (!value.is_string())
            return;
        if (entry.name.empty())
            values.Fault(at, "a scene needs a non-empty name");
        else if (!names.insert(entry.name).second)
            values.Fault(at, "scene name \"" + entry.name + "\" is listed twice");
    }

    void ReadFile(const json& value, const std::string& at, SceneEntry& entry) {
        std::string file;
        values.Read(TypeOf<std::string>(), &file, value, at);
        if (!value.is_string())
            return;
        // Scene files are names inside the assets folder, like resource paths.
        if (!Resources::IsResourcePath(file)) {
            values.Fault(at, "\"" + file + "\" is not a file inside the assets folder");
            return;
        }
        // Joined only after the name has passed the check above. With the folder "assets",
        // "Scenes/Start.json" becomes "assets/Scenes/Start.json".
        entry.file = assetsDir + "/" + file;
        // With an error_code, a file-system error makes the test false instead of throwing, so it
        // ends up as a fault as well.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(entry.file, ec))
            values.Fault(at, "no scene file " + entry.file);
    }
};

}  // namespace

bool SceneManifestFile::Read(const std::string& file, const std::string& assetsDir,
                             std::vector<SceneEntry>& entries, FaultList& faults) {
    const std::size_t before = faults.Size();
    const std::optional<json> document = JsonFile::Read(file, faults);
    if (!document)
        return false;
    ValueReader values(file, faults, nullptr);
    // The order of the tests matters: the key is accessed only once the document is known to be an
    // object that has it.
    if (!document->is_object() || !document->contains("scenes") ||
        !(*document)["scenes"].is_array()) {
        values.Fault("", "a scene manifest is an object with a \"scenes\" list");
        return false;
    }
    values.OnlyKeys(*document, {"scenes"}, "");
    const json& scenes = (*document)["scenes"];
    if (scenes.empty())
        values.Fault("/scenes", "the manifest lists no scene");
    ManifestReader reader{values, assetsDir, {}, {}};
    std::vector<SceneEntry> read;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        SceneEntry entry;
        if (reader.ReadEntry(scenes[i], JsonPointer::Child("/scenes", i), entry))
            read.push_back(std::move(entry));
    }
    // This also covers faults outside the entries, such as an empty list. A single faulty entry
    // refuses the whole manifest.
    if (faults.Size() != before)
        return false;
    entries = std::move(read);
    return true;
}

bool SceneManifestFile::Load(const std::string& file, const std::string& assetsDir,
                             SceneManifest& manifest) {
    FaultList faults;
    std::vector<SceneEntry> entries;
    if (!Read(file, assetsDir, entries, faults)) {
        faults.Log();
        Log::Error("scene manifest " + file + " refused (" + std::to_string(faults.Size()) +
                   (faults.Size() == 1 ? " fault)" : " faults)"));
        return false;
    }
    // Cleared only here, after the last step that can refuse the file.
    manifest.Clear();
    for (SceneEntry& e : entries)
        manifest.Add(std::move(e));
    return true;
}

}  // namespace engine
