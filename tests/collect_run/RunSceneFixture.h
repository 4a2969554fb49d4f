/*
 * Loads the authored collect-run scene into a test engine and hands out its rules and spawner. The
 * constructor points the resource lookup at the test assets, registers the loaders and reads the
 * scene manifest; a test then calls Start, which loads the scene and runs one frame. The resource
 * roots and time scale are shared beyond one test, so the destructor restores both.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collect_run/ParameterManager.h"
#include "collect_run/SpawnPointManager.h"
#include "engine/anim/AnimationLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Resources.h"
#include "engine/data/DataLayer.h"
#include "engine/data/SceneManifestFile.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/PointerSystem.h"
#include "tests/support/ResourceRoots.h"

namespace KAV::runtest {

// The authored collect-run scene (build index 2) as the game loads it, with
// the modules a run needs: physics, input and pointers, sound.
class RunScene : public ::testing::Test {
protected:
    static constexpr int kCollectRun = 2;

    // The members are already built when this body runs, so the modules are in the engine before
    // the data layer is installed.
    RunScene() {
        // Copied before anything changes, since setting a root below replaces what was there.
        previousRoots_ = engine::Resources::Roots();
        engine::Resources::Clear();
        engine::Resources::SetRoot(std::string(KAV_TEST_ASSETS_DIR) + "/Resources");
        engine::Resources::AddRoot(KAV_GENERATED_RESOURCES_DIR);
        // The asset types are registered here, ahead of the manifest and of the scene load in
        // Start, so that the scene's clips, animations and meshes can be resolved.
        engine::AudioClip::RegisterAssetType();
        engine::AnimationLoader::Register();
        engine::MeshLoader::Register();
        engine::DataLayer::Install(t.GetEngine());
        engine::SceneManifestFile::Load(std::string(KAV_TEST_ASSETS_DIR) + "/scenes.json",
                                        KAV_TEST_ASSETS_DIR, t->Scenes().Manifest());
    }
    ~RunScene() override {
        engine::Time::SetScale(1.0);
        kavtest::RestoreResourceRoots(previousRoots_);
    }

    // Loads the run and plays its first frame.
    void Start() {
        ASSERT_TRUE(t->Scenes().LoadNow(kCollectRun));
        t.Step();
        // Read after the first frame, once the scene's objects have had a chance to start. Both
        // are asserted, so later use in a test can rely on them.
        rules = ParameterManager::Instance();
        spawner = SpawnPointManager::Instance();
        ASSERT_NE(rules, nullptr);
        ASSERT_NE(spawner, nullptr);
    }

    engine::SceneObject* Find(const std::string& path) { return t->FindPath(path); }

    // Counts the error lines logged since this engine was made, so it also covers the loading
    // itself.
    int Errors() {
        int n = 0;
        for (const auto& line : t.Log().Lines())
            n += line.level == engine::LogLevel::Error ? 1 : 0;
        return n;
    }

    // Comes before the modules, which are added to it by their initialisers and belong to its
    // engine.
    engine::TestEngine t;
    engine::PhysicsWorld& physics = t.GetEngine().AddModule<engine::PhysicsWorld>();
    engine::InputSystem& input = t.GetEngine().AddModule<engine::InputSystem>();
    engine::PointerSystem& pointers = t.GetEngine().AddModule<engine::PointerSystem>();
    engine::AudioSystem& audio = t.GetEngine().AddModule<engine::AudioSystem>();
    ParameterManager* rules = nullptr;
    SpawnPointManager* spawner = nullptr;

private:
    std::vector<std::string> previousRoots_;
};

}  // namespace KAV::runtest
