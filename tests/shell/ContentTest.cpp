// The shell's authored content: every template the code opens by path, with
// the children the screens look up; the main scene as the game loads it; the
// scene switches wired into the scenes.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "ShellFixture.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/PowerUseButton.h"
#include "shell/SceneTrigger.h"
#include "shell/ShellTemplates.h"
#include "shell/screens/LoadingUI.h"
#include "shell/screens/Main_UI.h"

namespace KAV::shelltest {
namespace {

// Holds the authored templates and scenes to the paths, component types and bound events that the
// C++ code relies on. Make instantiates templates under one canvas, while InScene and Collect read
// scene files as plain JSON without loading a scene. The mode button test runs the live menu
// instead: it inspects the events bound to the cards, then clicks one and steps time until the
// music stage is active. Modes builds the path of a mode card for both the child table and that
// test.
std::string Modes(int n) {
    return "Select_UI/Scroll View/Viewport/Content/Btn_Mode" + std::to_string(n);
}

class ContentTest : public ShellTest {
protected:
    // An instance of the template at `path`, under a canvas.
    engine::SceneObject* Make(std::string_view path) {
        // The canvas is made on first use and kept, so later instances in the same test become its
        // children too.
        if (!canvas_) {
            canvas_ = t.Create("Canvas");
            canvas_->AddComponent<engine::Canvas>();
        }
        auto source = engine::Resources::Load<engine::Template>(path);
        // A path that loads nothing gives null, so callers assert on the result before using it.
        return source ? source->Instantiate(t.GetEngine(), canvas_) : nullptr;
    }
    static nlohmann::json SceneFile(const std::string& name) {
        std::ifstream in(std::string(KAV_TEST_ASSETS_DIR) + "/Scenes/" + name);
        // With exceptions turned off, text that is not valid JSON gives a discarded value instead
        // of throwing here.
        return nlohmann::json::parse(in, nullptr, false);
    }
    // Walks an object and its descendants depth first and appends the fields of matching
    // components to `out`. A component without "fields" still adds an empty object, so the size of
    // `out` is the number of matches.
    static void Collect(const nlohmann::json& o, const std::string& type,
                        std::vector<nlohmann::json>& out) {
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == type)
                out.push_back(c.value("fields", nlohmann::json::object()));
        for (const auto& child : o.value("children", nlohmann::json::array()))
            Collect(child, type, out);
    }
    // Starts Collect at the scene's root objects, so a component is found at whatever depth it
    // sits. The result keeps file order, parents before their children.
    static std::vector<nlohmann::json> InScene(const std::string& file, const std::string& type) {
        std::vector<nlohmann::json> out;
        for (const auto& root : SceneFile(file).value("objects", nlohmann::json::array()))
            Collect(root, type, out);
        return out;
    }

private:
    engine::SceneObject* canvas_ = nullptr;
};

TEST_F(ContentTest, EveryFixedTemplateLoadsWithItsRootType) {
    for (const ShellTemplates::Entry& entry : ShellTemplates::kFixed) {
        engine::SceneObject* made = Make(entry.path);
        ASSERT_NE(made, nullptr) << entry.path;
        // An entry without a root type only has to load.
        if (entry.rootType.empty())
            continue;
        bool found = false;
        // The registry name is looked up from the component's dynamic type, so a component of a
        // derived type does not count under its base's name.
        for (const auto& c : made->Components())
            found = found || engine::TypeRegistry::Instance().NameOf(std::type_index(typeid(*c))) ==
                                 entry.rootType;
        EXPECT_TRUE(found) << entry.path << " has no " << entry.rootType;
    }
    EXPECT_EQ(Errors(), 0);
}

// Paths are relative to the template's root. Those in `buttons` and `texts` must lead to an object
// with that component; those in `objects` only have to exist.
struct ChildCase {
    const char* templatePath;
    std::vector<std::string> buttons;
    std::vector<std::string> texts;
    std::vector<std::string> objects;
};

TEST_F(ContentTest, TheScreensHaveEveryChildTheirCodeLooksUp) {
    const std::vector<ChildCase> cases = {
        {"UI/Main_UI",
         {"Background/GameStart", "PowerPanel/Add", "CoinPanel/Add", Modes(1), Modes(2), Modes(3),
          Modes(4), Modes(5), Modes(6)},
         {"CoinPanel/CoinText", "PowerPanel/PowerText"},
         {}},
        {"UI/Game_UI", {"Pause"}, {}, {}},
        {"UI/Pause_UI", {"Panel/ResumeButton", "Panel/ReturnToMainButton"}, {}, {}},
        {"UI/End_UI",
         {"Panel/ReGameButton", "Panel/ReturnToMainButton"},
         {"Panel/ReGameButton/Text"},
         {"Panel/Win", "Panel/Lose"}},
        {"UI/LoadingUI", {}, {"Background/Value"}, {"Background/Slider"}},
    };
    for (const ChildCase& c : cases) {
        engine::SceneObject* made = Make(c.templatePath);
        ASSERT_NE(made, nullptr) << c.templatePath;
        for (const std::string& path : c.buttons) {
            engine::SceneObject* o = made->Find(path);
            EXPECT_TRUE(o && o->GetComponent<engine::Button>()) << c.templatePath << " " << path;
        }
        for (const std::string& path : c.texts) {
            engine::SceneObject* o = made->Find(path);
            EXPECT_TRUE(o && o->GetComponent<engine::Text>()) << c.templatePath << " " << path;
        }
        for (const std::string& path : c.objects)
            EXPECT_NE(made->Find(path), nullptr) << c.templatePath << " " << path;
    }
    // The table checks only that the slider's object exists, so its component is checked here on a
    // second instance.
    engine::SceneObject* loading = Make("UI/LoadingUI");
    EXPECT_NE(loading->Find("Background/Slider")->GetComponent<engine::Slider>(), nullptr);
}

TEST_F(ContentTest, TheModeButtonsSwitchToTheStageWithTheDayAndTheNightVersion) {
    StartMain();
    UIBase* menu = Manager().ShowUI<Main_UI>("Main_UI");
    t.Step();
    std::set<int> versions;
    // Card 1 is left out; cards 2 to 6 are the ones that must switch to the stage.
    for (int mode = 2; mode <= 6; ++mode) {
        engine::SceneObject* card = menu->Object().Find(Modes(mode));
        ASSERT_NE(card, nullptr);
        // The switch waits for the stamina the card costs; the menu hides
        // itself on the click, and a failed spend shows it again.
        const PowerUseButton* spend = card->GetComponent<PowerUseButton>();
        ASSERT_NE(spend, nullptr) << "Btn_Mode" << mode;
        EXPECT_EQ(spend->button.Get(), card->GetComponent<engine::Button>());
        EXPECT_EQ(spend->powerCost, 1);
        bool switches = false;
        for (const engine::BoundEvent::Call* call : spend->onPowerUseSuccess.Calls()) {
            const std::string& op = call->operation;
            if (op == "GotoSceneSonabox" || op == "GotoTargetSceneTwoWithVersion") {
                switches = true;
                // The set merges the versions of the five cards. The comparison after the loop
                // passes only if both 0 and 1 occur and no other number does.
                versions.insert(std::get<int>(call->argument));
            }
        }
        EXPECT_TRUE(switches) << "Btn_Mode" << mode;
        bool showsTheMenu = false;
        // The operation is compared first, because std::get<bool> throws for a call whose argument
        // holds another type.
        for (const engine::BoundEvent::Call* call : spend->onPowerUseFail.Calls())
            showsTheMenu = showsTheMenu || (call->operation == "SetActive" &&
                                            call->target.Get() == &menu->Object() &&
                                            std::get<bool>(call->argument));
        EXPECT_TRUE(showsTheMenu) << "Btn_Mode" << mode;
        EXPECT_EQ(card->GetComponent<engine::Button>()->onClick.CallCount(), 0u)
            << "Btn_Mode" << mode << ": a click switches only through the spend";
    }
    EXPECT_EQ(versions, (std::set<int>{0, 1}));

    // Clicking the night one stores the version and opens the loading screen.
    menu->Object().Find(Modes(3))->GetComponent<engine::Button>()->Click();
    // The default of -1 tells a key that was never written from a stored version 0.
    EXPECT_EQ(t->Prefs().GetInt("SelectedVersion", -1), 1);
    EXPECT_TRUE(Shown("LoadingUI"));
    EXPECT_FALSE(Shown("Main_UI"));
    // After 2.1 seconds the loading screen must have done its work: the stage is the active scene
    // and no screen is left active.
    t.StepFor(2.1);
    EXPECT_EQ(ActiveScene(), kMusicStage);
    EXPECT_TRUE(Manager().GetActiveUIs().empty());
}

TEST_F(ContentTest, TheOtherScenesCarryASceneTriggerWithAnOverlay) {
    for (const char* file : {"CollectRun.json", "MusicStage.json"}) {
        const std::vector<nlohmann::json> triggers = InScene(file, "SceneTrigger");
        ASSERT_EQ(triggers.size(), 1u) << file;
        // These check only that the keys are written in the scene file, not that they lead to an
        // existing object.
        EXPECT_TRUE(triggers[0].contains("gameObject")) << file;
        EXPECT_TRUE(triggers[0].contains("animator")) << file;
    }
}

TEST_F(ContentTest, TheMusicStageHasAButtonBackToTheMenuThroughTheLoadingScreen) {
    int back = 0;
    for (const nlohmann::json& button : InScene("MusicStage.json", "Button"))
        for (const auto& call : button.value("onClick", nlohmann::json::array()))
            if (call.value("operation", "") == "GotoTargetSceneWithUIMgr" &&
                call.value("argument", -1) == kMain)
                ++back;
    EXPECT_EQ(back, 1);
}

}  // namespace
}  // namespace KAV::shelltest
