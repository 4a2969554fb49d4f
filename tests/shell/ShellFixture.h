#pragma once

// The shell on the test harness: the real templates of the assets folder,
// code-built scenes for the build indices the shell switches between, and
// the application objects as the main scene authors them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ad_frame/ADLimit.h"
#include "ad_frame/ADMgr.h"
#include "engine/anim/AnimationLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/data/DataLayer.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Canvas.h"
#include "shell/GameApp.h"
#include "shell/HUDMgr.h"
#include "shell/PromptManager.h"
#include "shell/UIManager.h"
#include "tests/support/ResourceRoots.h"

namespace KAV::shelltest {

constexpr int kMain = 1;
constexpr int kCollectRun = 2;
constexpr int kMusicStage = 3;

class ShellTest : public ::testing::Test {
protected:
    engine::TestEngine t;

    ShellTest() {
        PromptManager::Reset();
        HUDMgr::Reset();
        ResetAdFrame();
        previousRoots_ = engine::Resources::Roots();
        engine::Resources::Clear();
        engine::Resources::SetRoot(std::string(KAV_TEST_ASSETS_DIR) + "/Resources");
        engine::Resources::AddRoot(KAV_GENERATED_RESOURCES_DIR);
        engine::AnimationLoader::Register();
        engine::DataLayer::Install(t.GetEngine());
        auto& manifest = t->Scenes().Manifest();
        manifest.Add({kMain, "Main", "", [this](engine::Engine&) { return BuildMain(); }});
        manifest.Add({kCollectRun, "CollectRun", "",
                      [this](engine::Engine&) { return BuildOther(kCollectRun); }});
        manifest.Add({kMusicStage, "MusicStage", "",
                      [this](engine::Engine&) { return BuildOther(kMusicStage); }});
    }
    ~ShellTest() override {
        PromptManager::Reset();
        HUDMgr::Reset();
        ResetAdFrame();
        kavtest::RestoreResourceRoots(previousRoots_);
    }

    // What the main scene holds for the shell: GameApp, and the manager with
    // its canvas and the prompt parent under it.
    bool BuildMain() {
        ++mainBuilds;
        if (withGameApp)
            t.Create("GameApp")->AddComponent<GameApp>();
        engine::SceneObject* manager = t.Create("UIManager");
        engine::SceneObject* canvas = t.Create("CanvasUI", manager);
        canvas->AddComponentWith<engine::Canvas>([](engine::Canvas& c) { c.sortOrder = 10; });
        engine::SceneObject* prompts = t.Create("PromptParent", manager);
        prompts->SetTag("PromptParent");
        prompts->AddComponentWith<engine::Canvas>([](engine::Canvas& c) { c.sortOrder = 20; });
        manager->AddComponent<UIManager>();
        return true;
    }
    // Other scenes: one marker object, and whatever a test asks for.
    bool BuildOther(int buildIndex) {
        t.Create("Scene" + std::to_string(buildIndex));
        if (onBuild)
            onBuild(buildIndex);
        return true;
    }

    // Starts in the main scene and runs its first frame.
    void StartMain() {
        ASSERT_TRUE(t->Scenes().LoadNow(kMain));
        t.Step();
    }

    UIManager& Manager() { return *UIManager::Instance(); }
    engine::SceneObject* Canvas() { return Manager().canvasTf.Get(); }
    int ActiveScene() { return t->Scenes().ActiveBuildIndex(); }
    bool Shown(const char* name) {
        UIBase* ui = Manager().Find(name);
        return ui && ui->Object().ActiveSelf();
    }
    int Errors() {
        int n = 0;
        for (const auto& line : t.Log().Lines())
            n += line.level == engine::LogLevel::Error ? 1 : 0;
        return n;
    }

    // The menu asks the ad frame for ads: every test starts without one.
    static void ResetAdFrame() {
        ADFrame::ADMgr::ResetStatics();
        ADFrame::ADLimit::ResetState();
    }

    bool withGameApp = true;
    int mainBuilds = 0;
    std::function<void(int)> onBuild;

private:
    std::vector<std::string> previousRoots_;
};

}  // namespace KAV::shelltest
