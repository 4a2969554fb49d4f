#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/data/DataLayer.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneManager.h"

namespace engine {

// A fresh assets folder of its own for a test (Resources' root is its
// "Resources" folder), with the data layer installed on the test's engine.
// Asset loaders are dropped first; the test registers the ones it needs, as
// the host does at start-up.
class DataFileFolder {
public:
    explicit DataFileFolder(Engine& engine) : engine_(engine) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kav-reg-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no temporary folder";
            return;
        }
        assets_ = pattern;
        std::filesystem::create_directories(assets_ + "/Resources");
        previousRoot_ = Resources::Root();
        Resources::Clear(true);
        Resources::SetRoot(assets_ + "/Resources");
        DataLayer::Install(engine_);
    }
    ~DataFileFolder() {
        Resources::Clear(true);
        Resources::SetRoot(previousRoot_);
        std::error_code ec;
        if (!assets_.empty())
            std::filesystem::remove_all(assets_, ec);
    }
    DataFileFolder(const DataFileFolder&) = delete;
    DataFileFolder& operator=(const DataFileFolder&) = delete;

    // Writes `bytes` to <assets>/<name>; gives the file's path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = assets_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string WriteResource(const std::string& name, const std::string& bytes) const {
        return Write("Resources/" + name, bytes);
    }
    std::string ResourceFile(const std::string& name) const {
        return assets_ + "/Resources/" + name;
    }

    // Loads scene text at once as build index 0; false when refused.
    bool LoadSceneText(const std::string& text) {
        engine_.Scenes().Manifest().Add({0, "Test", Write("Scenes/Test.json", text), {}});
        return engine_.Scenes().LoadNow(0);
    }

    // Registering the engine's types went without a mistake (two types of
    // one name, a field named twice).
    static bool RegistrationsAreClean() { return TypeRegistry::Instance().Problems().empty(); }

private:
    Engine& engine_;
    std::string assets_;
    std::string previousRoot_;
};

}  // namespace engine
