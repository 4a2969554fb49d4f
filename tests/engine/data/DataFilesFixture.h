#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Resources.h"
#include "engine/data/DataLayer.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestEngine.h"

namespace engine::datatest {

// A test engine with the data layer installed and a fresh assets folder of
// its own (Resources' root is its "Resources" folder).
class DataFilesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kav-data-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        assets_ = pattern;
        std::filesystem::create_directories(assets_ + "/Resources");
        previousRoot_ = Resources::Root();
        Resources::Clear();
        Resources::SetRoot(assets_ + "/Resources");
        DataLayer::Install(test_.GetEngine());
    }

    void TearDown() override {
        Resources::Clear();
        Resources::SetRoot(previousRoot_);
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }

    // Writes `text` to <assets>/<name>; gives the file's path.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = assets_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string WriteResource(const std::string& name, const std::string& text) {
        return Write("Resources/" + name, text);
    }

    // Loads a scene file at once as build index 0; false when refused.
    bool LoadScene(const std::string& file) {
        Scenes().Manifest().Add({0, "Test", file, {}});
        return Scenes().LoadNow(0);
    }
    bool LoadSceneText(const std::string& text) {
        return LoadScene(Write("Scenes/Test.json", text));
    }

    SceneManager& Scenes() { return test_->Scenes(); }
    Engine& GetEngine() { return test_.GetEngine(); }
    SceneObject* Find(const std::string& path) { return test_->FindPath(path); }

    TestEngine test_;
    std::string assets_;
    std::string previousRoot_;
};

}  // namespace engine::datatest
