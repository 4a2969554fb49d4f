// Templates that are missing or wrong: every service says which one in the
// log and shows nothing, and nothing crashes.

#include <gtest/gtest.h>

#include <string>

#include "engine/testing/TestEngine.h"
#include "engine/ui/Canvas.h"
#include "shell/HUDMgr.h"
#include "shell/PromptManager.h"
#include "shell/UIManager.h"
#include "shell/screens/Main_UI.h"
#include "tests/support/DataFileFolder.h"

namespace KAV::shelltest {
namespace {

// Runs the dialog, prompt and screen services against a data folder that holds just the templates
// a test writes, so each service can be stopped at a chosen step. A call must then return null or
// show nothing, leave its message in the log and keep no half-made object. HUDMgr and
// PromptManager hold static state, which is why the fixture resets both before and after a test.
class MissingTemplatesTest : public ::testing::Test {
protected:
    engine::TestEngine t;
    // Built from the engine in `t`, so it must stay declared after it.
    engine::DataFileFolder folder{t.GetEngine()};

    MissingTemplatesTest() {
        PromptManager::Reset();
        HUDMgr::Reset();
    }
    // This body runs before the members are destroyed, so the statics are cleared while the engine
    // still exists.
    ~MissingTemplatesTest() override {
        PromptManager::Reset();
        HUDMgr::Reset();
    }
    void WriteDialog() {
        folder.WriteResource("UI/Wnd/HUDWnd.json",
                             R"({"root": {"name": "HUDWnd", "components": [{"type": "HUDWnd"}]}})");
    }
};

TEST_F(MissingTemplatesTest, NoDialogTemplateGivesNoWindow) {
    EXPECT_EQ(HUDMgr::ShowHUD(HUDMessage()), nullptr);
    EXPECT_TRUE(t.Log().Has("没有获取到 HUD 预制体"));
    // The dialog template is looked up first; without it the parent is not even created.
    EXPECT_FALSE(HUDMgr::hudParent);
}

TEST_F(MissingTemplatesTest, NoDialogParentTemplateGivesNoWindow) {
    WriteDialog();
    EXPECT_EQ(HUDMgr::ShowHUD(HUDMessage()), nullptr);
    EXPECT_TRUE(t.Log().Has("没有获取到 HUD Parent"));
    EXPECT_FALSE(t.Log().Has("没有获取到 HUD 预制体"));
}

TEST_F(MissingTemplatesTest, ADialogTemplateWithoutItsWindowIsAnErrorAndMakesNothing) {
    // The object has the right name but no HUDWnd component, and the component is what counts.
    folder.WriteResource("UI/Wnd/HUDWnd.json", R"({"root": {"name": "HUDWnd"}})");
    folder.WriteResource("UI/Wnd/HUDParent.json", R"({"root": {"name": "HUDParent"}})");
    EXPECT_EQ(HUDMgr::ShowHUD(HUDMessage()), nullptr);
    EXPECT_TRUE(t.Log().Contains("\"UI/Wnd/HUDWnd\" has no HUDWnd"));
    // Gives a rejected copy a frame to be destroyed before the children are counted.
    t.Step();
    ASSERT_TRUE(HUDMgr::hudParent);
    EXPECT_EQ(HUDMgr::hudParent->ChildCount(), 0u);
}

TEST_F(MissingTemplatesTest, AWindowWithoutWidgetsStillShowsAndCloses) {
    WriteDialog();
    folder.WriteResource("UI/Wnd/HUDParent.json", R"({"root": {"name": "HUDParent"}})");
    HUDWnd* w = HUDMgr::ShowHUD(HUDMessage());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Object().ActiveSelf());
    t.StepFor(1.6);
    EXPECT_FALSE(w->Object().ActiveSelf());  // no canvas group: hidden without a fade
}

TEST_F(MissingTemplatesTest, NoPromptTemplateLogsTheErrorEvenWithAParent) {
    // A missing parent logs this same message, so the parent is supplied to leave the template as
    // the only cause.
    t.Create("PromptParent")->SetTag("PromptParent");
    bool called = false;
    PromptManager::SetPrompt(
        "提示", "内容", true, [&] { called = true; }, nullptr, nullptr);
    EXPECT_TRUE(t.Log().Has("没有获取到 Prompt 预制体"));
    EXPECT_FALSE(called);
    EXPECT_TRUE(PromptManager::PromptWndDict.empty());
}

TEST_F(MissingTemplatesTest, NoScreenTemplateIsAnErrorNamingThePath) {
    engine::SceneObject* canvas = t.Create("CanvasUI");
    canvas->AddComponent<engine::Canvas>();
    UIManager* manager = t.Create("UIManager")->AddComponent<UIManager>();
    EXPECT_EQ(manager->ShowUI<Main_UI>("Main_UI"), nullptr);
    EXPECT_TRUE(t.Log().Has("UIManager: no screen template \"UI/Main_UI\""));
    folder.WriteResource("UI/Main_UI.json", R"({"root": {"name": "Main_UI", "oops": 1}})");
    // Drops what was loaded so far, so the next ShowUI reads the file just written. Its unknown
    // "oops" field makes the template invalid.
    engine::Resources::Clear();
    EXPECT_EQ(manager->ShowUI<Main_UI>("Main_UI"), nullptr);
    EXPECT_EQ(canvas->ChildCount(), 0u);
}

}  // namespace
}  // namespace KAV::shelltest
