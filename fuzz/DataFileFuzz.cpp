// Feeds arbitrary files to the data-file loaders the way `kav-game
// --check-assets` reads an assets folder: each input is the folder's one
// scene, one file under Resources/ (read as a template, data asset,
// animation clip or controller, or mesh by what it holds) and, on its own,
// a scene manifest and a sprite sidecar. The folder's Resources/ also reaches the shipped
// assets' folders, so what an input refers to can be found and read too.
// Whatever a data file holds, its faults are reported and nothing crashes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzInputFile.h"
#include "engine/data/FaultList.h"
#include "engine/data/SceneManifestFile.h"
#include "engine/render/SpriteLoader.h"
#include "host/AssetCheck.h"

namespace {

namespace fs = std::filesystem;

// The check's folder: a manifest naming Scenes/Fuzz.json, and Resources/
// with links to the shipped folders (not files: the check walks only what
// is really in it, the input).
std::string MakeAssetsFolder() {
    const std::string manifest =
        R"({"scenes": [{"buildIndex": 0, "name": "Fuzz", "file": "Scenes/Fuzz.json"}]})";
    KAV::Fuzz::FuzzInputFile::Write("assets/scenes.json",
                                    reinterpret_cast<const std::uint8_t*>(manifest.data()),
                                    manifest.size());
    const fs::path resources = fs::path(KAV::Fuzz::FuzzInputFile::Folder()) / "assets/Resources";
    fs::create_directories(resources);
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(KAV_FUZZ_ASSETS_DIR) / "Resources"))
        if (entry.is_directory())
            fs::create_directory_symlink(entry.path(), resources / entry.path().filename());
    return KAV::Fuzz::FuzzInputFile::Folder() + "/assets";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string assets = MakeAssetsFolder();
    KAV::Fuzz::FuzzInputFile::Write("assets/Scenes/Fuzz.json", data, size);
    const std::string resource =
        KAV::Fuzz::FuzzInputFile::Write("assets/Resources/Fuzz.json", data, size);
    KAV::Host::AssetCheck(assets).Run();
    engine::FaultList faults;
    std::vector<engine::SceneEntry> scenes;
    engine::SceneManifestFile::Read(resource, assets, scenes, faults);
    // Sidecars are left to the sprite loader, which reads them when a
    // sprite is first used.
    engine::SpriteLoader::Load(resource, "Fuzz");
    return 0;
}
