#include "host/AssetCheck.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ConsoleLogSink.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/data/DataLayer.h"
#include "engine/data/FaultList.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneManifestFile.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "host/EngineModules.h"
#include "host/ExitCode.h"
#include "shell/ShellTemplates.h"

namespace KAV::Host {

namespace fs = std::filesystem;
using engine::Log;

namespace {
// Every fault is an error line, whoever reports it (the data layer, or a
// module's loader for an asset a file refers to): counting them is the check.
class ErrorCounter : public engine::LogSink {
public:
    void Write(engine::LogLevel level, std::string_view) override {
        errors += level == engine::LogLevel::Error ? 1 : 0;
    }
    int errors = 0;
};
}  // namespace

AssetCheck::AssetCheck(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

int AssetCheck::Run() {
    engine::ConsoleLogSink console;
    ErrorCounter counter;
    Log::AddSink(&console);
    Log::AddSink(&counter);
    {
        // An engine, so that components being made while files are read find
        // one; no scene is loaded and no frame runs.
        engine::Engine engine;
        engine::Resources::Clear();
        engine::Resources::SetRoot(assetsDir_ + "/Resources");
        // Files may refer to what the build generates, as they do in the game.
        engine::Resources::AddRoot(KAV_GENERATED_RESOURCES_DIR);
        EngineModules::RegisterAssetTypes();
        engine::DataLayer::Install(engine);
        // Every file under Resources first, each once through the loader of
        // its kind; the scenes' references then meet what was read (or
        // refused) and report nothing twice.
        CheckResources();
        CheckScenes();
        CheckFixedTemplates();
        engine::Resources::Clear();
    }
    Log::RemoveSink(&counter);
    Log::RemoveSink(&console);
    const char* files = files_ == 1 ? "file" : "files";
    if (counter.errors == 0) {
        std::printf("check-assets: %d %s in %s, no faults\n", files_, files, assetsDir_.c_str());
        return kExitDone;
    }
    std::printf("check-assets: %d %s in %s, %d error %s (see above)\n", files_, files,
                assetsDir_.c_str(), counter.errors, counter.errors == 1 ? "line" : "lines");
    return kExitStartUpFailed;
}

void AssetCheck::CheckScenes() {
    engine::FaultList faults;
    std::vector<engine::SceneEntry> scenes;
    ++files_;
    if (!engine::SceneManifestFile::Read(assetsDir_ + "/scenes.json", assetsDir_, scenes, faults)) {
        faults.Log();
        return;
    }
    for (const engine::SceneEntry& scene : scenes) {
        ++files_;
        engine::SceneFile::Check(scene.file, faults);
    }
    faults.Log();
}

void AssetCheck::CheckResources() {
    const fs::path root = assetsDir_ + "/Resources";
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return;  // a game may have no resources
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(it->path());
    if (ec)
        Log::Error("check-assets: cannot walk " + root.string() + ": " + ec.message());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string path = file.lexically_relative(root).replace_extension().generic_string();
        CheckResourceFile(file, path);
    }
}

// A file under Resources is a template when it has a "root", a data asset
// when its "type" names a registered data-asset type, an animation clip or
// controller by its "type", a mesh when it has "positions" and "triangles".
// Other JSON files belong to other loaders (sprite sidecars, say) and are
// left to them, and not counted.
void AssetCheck::CheckResourceFile(const fs::path& file, const std::string& resourcePath) {
    engine::FaultList faults;
    const std::optional<nlohmann::json> document = engine::JsonFile::Read(file.string(), faults);
    if (!document) {
        ++files_;
        faults.Log();
        // Reported: a scene or template that refers to it adds nothing.
        engine::Resources::Refuse(resourcePath);
        return;
    }
    const std::optional<std::type_index> kind = KindOf(*document);
    if (!kind) {
        Log::Info(file.string() +
                  ": not a template, data asset, animation or mesh file; left to other loaders");
        return;
    }
    ++files_;
    engine::Resources::Load(*kind, resourcePath);
}

std::optional<std::type_index> AssetCheck::KindOf(const nlohmann::json& document) {
    if (!document.is_object())
        return std::nullopt;
    if (document.contains("root"))
        return std::type_index(typeid(engine::Template));
    if (document.contains("positions") && document.contains("triangles"))
        return std::type_index(typeid(engine::Mesh));
    const auto type = document.find("type");
    if (type == document.end() || !type->is_string())
        return std::nullopt;
    const std::string name = type->get<std::string>();
    if (name == "AnimationClip")
        return std::type_index(typeid(engine::AnimationClip));
    if (name == "AnimatorController")
        return std::type_index(typeid(engine::AnimatorController));
    if (const engine::DataAssetType* dataAsset =
            engine::TypeRegistry::Instance().FindDataAsset(name))
        return dataAsset->type;
    return std::nullopt;
}

namespace {

// The member `key` of `object` when it is an array; an empty one otherwise.
// The scene may be any JSON at all: its faults are the scene check's to
// report, this walk only must not trip over them.
const nlohmann::json& ArrayMember(const nlohmann::json& object, const char* key) {
    static const nlohmann::json none = nlohmann::json::array();
    const auto it = object.is_object() ? object.find(key) : object.end();
    return object.is_object() && it != object.end() && it->is_array() ? *it : none;
}

bool PlacesComponent(const nlohmann::json& object, std::string_view type) {
    for (const nlohmann::json& c : ArrayMember(object, "components")) {
        const auto name = c.is_object() ? c.find("type") : c.end();
        if (c.is_object() && name != c.end() && name->is_string() &&
            name->get_ref<const std::string&>() == type)
            return true;
    }
    for (const nlohmann::json& child : ArrayMember(object, "children"))
        if (PlacesComponent(child, type))
            return true;
    return false;
}

}  // namespace

// Some scene carries the screen manager: the game then opens the shell's
// templates by their fixed paths.
bool AssetCheck::ScenesCarryTheShell() const {
    engine::FaultList faults;
    std::vector<engine::SceneEntry> scenes;
    if (!engine::SceneManifestFile::Read(assetsDir_ + "/scenes.json", assetsDir_, scenes, faults))
        return false;
    for (const engine::SceneEntry& scene : scenes) {
        const std::optional<nlohmann::json> document = engine::JsonFile::Read(scene.file, faults);
        if (!document)
            continue;
        for (const nlohmann::json& root : ArrayMember(*document, "objects"))
            if (PlacesComponent(root, "UIManager"))
                return true;
    }
    return false;
}

// The templates the code opens by a fixed path are faults when missing, or
// when their root lacks the component the code takes from it: no data file
// names them, so nothing else would notice before a player opens the screen.
void AssetCheck::CheckFixedTemplates() {
    if (!ScenesCarryTheShell())
        return;
    const fs::path root = assetsDir_ + "/Resources";
    for (const ShellTemplates::Entry& entry : ShellTemplates::kFixed) {
        const std::string path(entry.path);
        const fs::path file = root / (path + ".json");
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            Log::Error("check-assets: the template \"" + path +
                       "\" that the game opens is missing (" + file.string() + ")");
            continue;
        }
        if (entry.rootType.empty())
            continue;
        engine::FaultList faults;
        const std::optional<nlohmann::json> document =
            engine::JsonFile::Read(file.string(), faults);
        if (!document || !document->is_object() || !document->contains("root"))
            continue;  // reported with the other resources
        bool carries = false;
        const nlohmann::json& top = (*document)["root"];
        if (top.is_object())
            for (const nlohmann::json& c : top.value("components", nlohmann::json::array()))
                carries = carries || (c.is_object() && c.value("type", "") == entry.rootType);
        if (!carries)
            Log::Error("check-assets: the root of the template \"" + path + "\" has no " +
                       std::string(entry.rootType) + " component");
    }
}

}  // namespace KAV::Host
