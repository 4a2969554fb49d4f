// The preferences store outlives the run: the stage version chosen in one
// run of the binary is the one the next run of the music stage plays.

#include <gtest/gtest.h>

#include "tests/support/MissingDependency.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GameRun.h"
#include "Picture.h"

namespace KAV::E2E {
namespace {

std::string FramePicture(const std::string& version) {
    return GeneratedPicture("Stage/Sprites/" + version + "/Frame");
}

// A point inside the stage frame's top band, on the game's 1920 x 1080
// screen: the frame (StageCanvas/Background) covers the screen, the version
// gives its picture, and no other element lies over this point at the start.
constexpr int kBandX = 960;
constexpr int kBandY = 15;  // from the top

Rgba FrameBandOf(const std::string& version) {
    return Picture(FramePicture(version)).AtScreen(kBandX, kBandY);
}

// The music stage with a window (the tests' X display, no sound card), its
// picture taken a moment after the start; none when no window could be had.
std::optional<Rgba> FrameBandOnScreen(const GameFolder& folder, GameRun& run) {
    run = folder.Run({"--scene", "3", "--script", ScriptPath("stage_screenshot.txt")},
                     WindowedEnvironment());
    if (run.OutHas("skipped: no window"))
        return std::nullopt;
    return Picture((folder.WorkDir() / "stage.png").string()).AtScreen(kBandX, kBandY);
}

TEST(StoredVersion, TheStoreKeepsTheChosenVersionForTheNextRun) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun write = folder.RunScript("store_select_night_version.txt");
    ASSERT_EQ(write.exitCode, 0) << write.Both();
    const GameRun read = folder.RunScript("store_dump.txt");
    EXPECT_EQ(read.exitCode, 0) << read.Both();
    EXPECT_TRUE(read.OutHas("prefs SelectedVersion = 1")) << read.Both();
    EXPECT_TRUE(std::filesystem::exists(folder.DataDir() / "prefs.sqlite"));
}

TEST(StoredVersion, TheNextRunOfTheStagePlaysTheNightVersionChosenBefore) {
    KAV_REQUIRE_DISPLAY();
    // The two versions' frames differ at the point looked at.
    ASSERT_TRUE(Picture(FramePicture("Day")).Ok()) << FramePicture("Day");
    ASSERT_TRUE(Picture(FramePicture("Night")).Ok()) << FramePicture("Night");
    ASSERT_FALSE(Near(FrameBandOf("Day"), FrameBandOf("Night")))
        << FrameBandOf("Day") << " " << FrameBandOf("Night");

    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun write = folder.RunScript("store_select_night_version.txt");
    ASSERT_EQ(write.exitCode, 0) << write.Both();
    // A headless run of the stage takes version 1 without a word.
    const GameRun stage = folder.Run({"--headless", "--scene", "3", "--seconds", "1"});
    EXPECT_EQ(stage.exitCode, 0) << stage.Both();
    EXPECT_EQ(ComplaintsButTheOfflineNote(stage), std::vector<std::string>{}) << stage.Both();

    GameRun run;
    const std::optional<Rgba> band = FrameBandOnScreen(folder, run);
    ASSERT_TRUE(band) << "no window could be opened:\n" << run.Both();
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_TRUE(Near(*band, FrameBandOf("Night")))
        << "on screen " << *band << ", the night frame " << FrameBandOf("Night")
        << ", the day frame " << FrameBandOf("Day") << "\n"
        << run.Both();
}

TEST(StoredVersion, AFreshStorePlaysTheDayVersion) {
    KAV_REQUIRE_DISPLAY();
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    GameRun run;
    const std::optional<Rgba> band = FrameBandOnScreen(folder, run);
    ASSERT_TRUE(band) << "no window could be opened:\n" << run.Both();
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_TRUE(Near(*band, FrameBandOf("Day")))
        << "on screen " << *band << ", the day frame " << FrameBandOf("Day") << ", the night frame "
        << FrameBandOf("Night") << "\n"
        << run.Both();
}

TEST(StoredVersion, AStoredVersionTheStageLacksFallsBackToTheFirstWithAWarning) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun write = folder.RunScript("store_select_missing_version.txt");
    ASSERT_EQ(write.exitCode, 0) << write.Both();
    const GameRun stage = folder.Run({"--headless", "--scene", "3", "--seconds", "1"});
    EXPECT_EQ(stage.exitCode, 0) << stage.Both();
    EXPECT_EQ(ComplaintsButTheOfflineNote(stage),
              std::vector<std::string>{"warning: [MusicGameManager] 版本 7 不存在，使用版本 0"})
        << stage.Both();
}

}  // namespace
}  // namespace KAV::E2E
