// The asset check knows the templates the shell opens by fixed paths: a
// game whose scenes carry the screen manager needs every one of them.

#include <string>

#include "AssetsFolderTest.h"
#include "shell/ShellTemplates.h"

namespace KAV::Host {
namespace {

// Runs the game's asset check on a folder whose one added scene carries a UIManager, which is what
// makes the fixed templates required.
class ShellTemplatesCheckTest : public AssetsFolderTest {
protected:
    void SetUp() override {
        // The base class goes first, since it prepares the assets folder that Write puts files
        // into.
        AssetsFolderTest::SetUp();
        Write("Scenes/Start.json",
              R"({"objects": [{"name": "UIManager", "components": [{"type": "UIManager"}],
                               "children": [{"name": "CanvasUI"}]}]})");
    }
    // Every fixed template, with its root type.
    void WriteFixedTemplates() {
        // Going through the shell's own table keeps the test in step with it: a template added
        // there is written here too.
        for (const ShellTemplates::Entry& entry : ShellTemplates::kFixed) {
            const std::string path(entry.path);
            // The root is named after the last part of the path: "UI/Pause_UI" gives "Pause_UI". A
            // path without a slash is kept whole, because npos + 1 is 0.
            const std::string name = path.substr(path.rfind('/') + 1);
            // An entry without a root type gets an empty component list.
            const std::string components =
                entry.rootType.empty() ? "[]"
                                       : R"([{"type": ")" + std::string(entry.rootType) + R"("}])";
            Write("Resources/" + path + ".json",
                  R"({"root": {"name": ")" + name + R"(", "components": )" + components + "}}");
        }
    }
};

TEST_F(ShellTemplatesCheckTest, EveryFixedTemplateMissingIsAFault) {
    const RunResult run = RunGame("--check-assets " + Quoted());
    EXPECT_NE(run.exitCode, 0) << run.output;
    // A single run must name every missing template, so the check may not stop at the first fault.
    for (const ShellTemplates::Entry& entry : ShellTemplates::kFixed)
        EXPECT_NE(run.output.find("the template \"" + std::string(entry.path) +
                                  "\" that the game opens is missing"),
                  std::string::npos)
            << entry.path << "\n"
            << run.output;
}

TEST_F(ShellTemplatesCheckTest, AllOfThemInPlacePassTheCheck) {
    WriteFixedTemplates();
    const RunResult run = RunGame("--check-assets " + Quoted());
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(ShellTemplatesCheckTest, ATemplateWithoutItsScreenTypeIsAFault) {
    WriteFixedTemplates();
    // Replaces one good template with a root that has no components. The others stay in place, so
    // this is the fault the run should report.
    Write("Resources/UI/Pause_UI.json", R"({"root": {"name": "Pause_UI"}})");
    const RunResult run = RunGame("--check-assets " + Quoted());
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("the root of the template \"UI/Pause_UI\" has no Pause_UI component"),
              std::string::npos)
        << run.output;
}

// Uses the base fixture, so the UIManager scene is not written and the missing templates must not
// count as faults.
TEST_F(AssetsFolderTest, AGameWithoutTheScreenManagerNeedsNoShellTemplates) {
    const RunResult run = RunGame("--check-assets " + Quoted());
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace KAV::Host
