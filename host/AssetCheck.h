#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <typeindex>

#include <nlohmann/json_fwd.hpp>

namespace KAV::Host {

// `kav-game --check-assets [DIR]`: reads every data file of an assets folder
// the way the game would (the scene manifest and each of its scenes, every
// template and data asset under Resources/) without building or starting
// anything, and prints each fault (file, JSON path, reason) as an error line.
class AssetCheck {
public:
    explicit AssetCheck(std::string assetsDir);

    // Gives the exit code: 0 when no file has a fault, 1 otherwise.
    int Run();

private:
    void CheckScenes();
    void CheckResources();
    void CheckResourceFile(const std::filesystem::path& file, const std::string& resourcePath);
    // The asset type a document is read as; none for files of other loaders.
    static std::optional<std::type_index> KindOf(const nlohmann::json& document);
    bool ScenesCarryTheShell() const;
    void CheckFixedTemplates();

    std::string assetsDir_;
    int files_ = 0;
};

}  // namespace KAV::Host
