/*
 * Runs the game program with --check-assets on a folder of JSON assets and judges it from outside,
 * by exit code and printed text. The fixture supplies a good folder at dir_; a test overwrites or
 * adds files in it, runs the check once and looks for the expected "file: JSON path: reason" text.
 * Further cases feed in scenes with members of the wrong JSON type, and the last runs the check on
 * the game's own assets.
 */
#include <filesystem>
#include <string>

#include "AssetsFolderTest.h"

namespace KAV::Host {
namespace {

using CheckAssetsTest = AssetsFolderTest;

TEST_F(CheckAssetsTest, AGoodFolderPassesTheCheck) {
    const RunResult run = RunGame("--check-assets " + Quoted());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("3 files"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("no faults"), std::string::npos) << run.output;
}

TEST_F(CheckAssetsTest, ABrokenFileFailsTheCheckWithItsFileAndJsonPath) {
    // Two files are broken at once, so the run must carry on past the first fault to report both.
    // The path counts array elements from zero: the first object's first component gives
    // /objects/0/components/0/type.
    Write("Scenes/Start.json",
          R"({"objects": [{"name": "GameEntry", "components": [{"type": "NoSuchType"}]}]})");
    Write("Resources/UI/Panel.json", R"({"root": {"name": "Panel", "colour": "red"}})");
    const RunResult run = RunGame("--check-assets " + Quoted());
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(
        run.output.find(dir_ +
                        "/Scenes/Start.json: /objects/0/components/0/type: unknown component type"),
        std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(dir_ + "/Resources/UI/Panel.json: /root/colour: unknown key"),
              std::string::npos)
        << run.output;
}

TEST_F(CheckAssetsTest, ABrokenManifestFailsTheCheck) {
    // The JSON itself is well formed, but Scenes/Missing.json is never written. The fault is
    // therefore placed at the manifest entry that names the file.
    Write("scenes.json",
          R"({"scenes": [{"buildIndex": 0, "name": "Start", "file": "Scenes/Missing.json"}]})");
    const RunResult run = RunGame("--check-assets " + Quoted());
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(dir_ + "/scenes.json: /scenes/0/file: no scene file"),
              std::string::npos)
        << run.output;
}

TEST_F(CheckAssetsTest, WithoutAFolderTheCheckTakesTheAssetsFolder) {
    // A lone brace does not parse, so there is no member to point at and the message has
    // "(document)" where the JSON path would be.
    Write("Resources/Broken.json", "{");
    const RunResult run = RunGame("--assets " + Quoted() + " --check-assets");
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(dir_ + "/Resources/Broken.json: (document): not JSON"),
              std::string::npos)
        << run.output;
}

TEST_F(CheckAssetsTest, EachFileIsCheckedOnceAndEachFaultReportedOnce) {
    // A truncated clip that two controllers and many template objects use.
    Write("Resources/Anim/Hop.json", R"({"type": "AnimationClip", "position": [{"time": 0, "va)");
    // Neither the controllers nor the template refer to this valid clip, yet it is one of the
    // seven files counted, so the check does not merely follow references.
    Write("Resources/Anim/Good.json", R"({"type": "AnimationClip", "loop": true})");
    for (const char* name : {"First", "Second"})
        Write(std::string("Resources/Anim/") + name + ".json",
              R"({"type": "AnimatorController", "states": [{"name": "Hop", "clip": "Anim/Hop"}]})");
    // Forty template objects share the controller First, which in turn uses the broken clip. The
    // separator is left out for i = 0 because a leading comma would make the template itself
    // invalid JSON.
    std::string children;
    for (int i = 0; i < 40; ++i)
        children +=
            std::string(i ? ", " : "") + R"({"name": "P)" + std::to_string(i) +
            R"(", "components": [{"type": "Animator", "fields": {"controller": "Anim/First"}}]})";
    Write("Resources/UI/Panel.json",
          R"({"root": {"name": "Panel", "children": [)" + children + "]}}");
    const RunResult run = RunGame("--check-assets " + Quoted());
    EXPECT_NE(run.exitCode, 0) << run.output;
    // Checking Hop again for each user would push this count above 1.
    EXPECT_EQ(RunResult::Count(run.output, "Anim/Hop.json: (document): not JSON"), 1) << run.output;
    EXPECT_EQ(RunResult::Count(run.output, "could not be read from"), 0) << run.output;
    EXPECT_EQ(RunResult::Count(run.output, "not checked here"), 0) << run.output;
    // The manifest, the scene, the template and four animation files.
    EXPECT_NE(run.output.find("check-assets: 7 files in"), std::string::npos) << run.output;
}

TEST_F(CheckAssetsTest, OneFileIsOneFile) {
    // The manifest lists no scenes, so removing both folders leaves it as the only file, and the
    // summary must use the singular "file".
    Write("scenes.json", R"({"scenes": []})");
    std::filesystem::remove_all(std::filesystem::path(dir_) / "Resources");
    std::filesystem::remove_all(std::filesystem::path(dir_) / "Scenes");
    const RunResult run = RunGame("--check-assets " + Quoted());
    EXPECT_NE(run.output.find("check-assets: 1 file in"), std::string::npos) << run.output;
}

// A scene whose members have the wrong JSON types is reported as broken;
// the check itself never stops on it (it once ended on an uncaught
// exception when a component's "type" was not a text).
struct BadScene {
    // Becomes the suffix of the generated test name, so it must be unique and hold only characters
    // GoogleTest accepts there, such as letters and digits.
    const char* name;
    const char* text;
};

class CheckAssetsBadSceneTest : public AssetsFolderTest,
                                public ::testing::WithParamInterface<BadScene> {};

TEST_P(CheckAssetsBadSceneTest, IsAFaultAndTheCheckRunsToItsEnd) {
    Write("Scenes/Start.json", GetParam().text);
    const RunResult run = RunGame("--check-assets " + Quoted());
    // Exactly 1 is asked for, not just any non-zero code, so that a run ended by an abort does not
    // pass for a reported fault.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("error line"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    WrongMemberTypes, CheckAssetsBadSceneTest,
    ::testing::Values(
        BadScene{"ComponentTypeAnObject",
                 R"({"objects": [{"name": "A", "components": [{"type": {"sceneID": 1}}]}]})"},
        BadScene{"ComponentsOfOtherKinds",
                 R"({"objects": [{"name": "A", "components": [{"type": 5}, "x", null]}]})"},
        BadScene{"ComponentsAnObject",
                 R"({"objects": [{"name": "A", "components": {"type": "UIManager"}}]})"},
        BadScene{"ChildrenAText", R"({"objects": [{"name": "A", "children": "B"}]})"},
        BadScene{"ObjectsAnObject", R"({"objects": {"name": "A"}})"},
        BadScene{"ObjectsANumber", R"({"objects": 5})"}, BadScene{"AnArray", R"([1, 2])"}),
    [](const ::testing::TestParamInfo<BadScene>& info) { return std::string(info.param.name); });

TEST(ShippedAssetsTest, TheGamesOwnAssetsPassTheCheck) {
    // Uses the real asset folder and no fixture, so a fault added to the shipped JSON fails here.
    // The single quotes keep a path with spaces together as one argument.
    const RunResult run = RunGame(std::string("--check-assets '") + KAV_TEST_ASSETS_DIR + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace KAV::Host
