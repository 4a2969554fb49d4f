/*
 * Runs the game headless for one second on a folder of assets and checks how it starts: exit code
 * zero with the folder as the fixture left it, a non-zero code and a message naming the cause once
 * a file is removed or broken. The folder has to be changed before RunGame is called.
 */
#include <filesystem>
#include <string>

#include "AssetsFolderTest.h"

namespace KAV::Host {
namespace {

using StartFromDataTest = AssetsFolderTest;

TEST_F(StartFromDataTest, TheGameStartsFromTheManifest) {
    const RunResult run =
        RunGame("--headless --seconds 1 --assets " + Quoted() + " --data-dir '" + dir_ + "/data'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(StartFromDataTest, AMissingManifestIsAStartUpFault) {
    std::filesystem::remove(std::filesystem::path(dir_) / "scenes.json");
    const RunResult run =
        RunGame("--headless --seconds 1 --assets " + Quoted() + " --data-dir '" + dir_ + "/data'");
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scenes.json"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("start-up"), std::string::npos) << run.output;
}

TEST_F(StartFromDataTest, ABrokenFirstSceneIsAStartUpFault) {
    // The name is a number where a text is expected. The message must give the file and the path
    // to the value.
    Write("Scenes/Start.json", R"({"objects": [{"name": 7}]})");
    const RunResult run =
        RunGame("--headless --seconds 1 --assets " + Quoted() + " --data-dir '" + dir_ + "/data'");
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Scenes/Start.json: /objects/0/name: expected a text"),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace KAV::Host
