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
    Write("scenes.json",
          R"({"scenes": [{"buildIndex": 0, "name": "Start", "file": "Scenes/Missing.json"}]})");
    const RunResult run = RunGame("--check-assets " + Quoted());
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(dir_ + "/scenes.json: /scenes/0/file: no scene file"),
              std::string::npos)
        << run.output;
}

TEST_F(CheckAssetsTest, WithoutAFolderTheCheckTakesTheAssetsFolder) {
    Write("Resources/Broken.json", "{");
    const RunResult run = RunGame("--assets " + Quoted() + " --check-assets");
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(dir_ + "/Resources/Broken.json: (document): not JSON"),
              std::string::npos)
        << run.output;
}

TEST(ShippedAssetsTest, TheGamesOwnAssetsPassTheCheck) {
    const RunResult run = RunGame(std::string("--check-assets '") + KAV_TEST_ASSETS_DIR + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace KAV::Host
