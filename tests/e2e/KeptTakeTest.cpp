// A take kept on the music stage lasts: it survives the game being killed
// right after the keep, and a later run replays it as a WAV file.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameRun.h"

namespace KAV::E2E {
namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers must check the size
// before they index into it.
std::vector<std::uint8_t> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number, the byte order of a RIFF header; `at + 3` must lie inside `b`. The
// bytes 80 BB 00 00 give 128 + 187 * 256 = 48000.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Bytes promote to int, so the top one is cast first: shifted as an int, 0x80 or more would
    // reach the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(KeptTake, SurvivesAKillRightAfterTheKeepAndExportsAsAWavFile) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    {
        // Declared after `folder`, so when an assertion leaves the test early the game is killed
        // and reaped before its folder is removed.
        auto game = folder.Start(
            {"--headless", "--scene", "3", "--script", ScriptPath("stage_keep_take.txt")});
        ASSERT_TRUE(game->Started());
        ASSERT_TRUE(game->WaitForOut("[保存录音] 名称: 录音 1")) << game->OutSoFar();
        kill(game->Pid(), SIGKILL);  // no quit, no save: the keep alone must last
        const GameRun killed = game->Wait(10.0);
        // Minus the signal number shows that the kill ended the game; one that had quit by itself
        // would give its own exit status.
        EXPECT_EQ(killed.exitCode, -SIGKILL);
    }
    const std::filesystem::path wav = folder.WorkDir() / "take.wav";
    // A new process on the same data folder: take 1 can only come from what the killed game left
    // on disk.
    const GameRun exported = folder.Run({"--export-take", "1", "--out", wav.string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.Both();
    EXPECT_TRUE(exported.OutHas("export: 100%"));
    EXPECT_TRUE(exported.OutHas("[开始重放] 总事件数: 2"));
    EXPECT_FALSE(std::filesystem::exists(wav.string() + ".part")) << "renamed into place";

    const std::vector<std::uint8_t> b = Bytes(wav);
    // An assertion, not an expectation: the header checks below index up to byte 43, and at least
    // one byte of sound must follow.
    ASSERT_GT(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(U32(b, 24), 48000u) << "48 kHz";
    EXPECT_EQ(b[22], 2) << "stereo";
    EXPECT_EQ(b[34], 16) << "16-bit";
    const std::uint32_t data = U32(b, 40);
    // The size field at byte 40 must cover everything after the 44-byte header, so a size never
    // filled in or a file cut short fails here.
    EXPECT_EQ(data + 44, b.size());
    // The take was about 4 s long; the replay adds nothing but the fades.
    const double seconds = data / 4.0 / 48000.0;
    // A second is 48000 frames of 4 bytes, so these limits allow between 729600 and 960000 bytes
    // of sound.
    EXPECT_GT(seconds, 3.8);
    EXPECT_LT(seconds, 5.0);
    // Music, not silence, and the two performers apart in the stereo image.
    double left = 0.0, right = 0.0;
    // Each step is one stereo frame, left sample first, low byte first. The cast brings the sign
    // back: FF FF is -1 and adds 1, where the bare 65535 would swamp the sum.
    for (std::size_t i = 44; i + 3 < b.size(); i += 4) {
        left += std::abs(static_cast<std::int16_t>(b[i] | (b[i + 1] << 8)));
        right += std::abs(static_cast<std::int16_t>(b[i + 2] | (b[i + 3] << 8)));
    }
    EXPECT_GT(left, 0.0);
    EXPECT_GT(right, 0.0);
    // Two identical channels would give exactly equal sums.
    EXPECT_NE(left, right);
}

TEST(KeptTake, ExportingATakeThatIsNotThereFailsWithALineAndNoFile) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::filesystem::path wav = folder.WorkDir() / "none.wav";
    const GameRun run = folder.Run({"--export-take", "7", "--out", wav.string()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.ErrHas("export of take 7")) << run.Both();
    EXPECT_FALSE(std::filesystem::exists(wav));
    // Without `--out` the exact status 2 is expected, while the missing take above only has to
    // fail somehow.
    const GameRun noOut = folder.Run({"--export-take", "1"});
    EXPECT_EQ(noOut.exitCode, 2);
}

// Keeps one take (the heart button) and kills the game right after.
void KeepOneTakeAndKill(GameFolder& folder) {
    auto game =
        folder.Start({"--headless", "--scene", "3", "--script", ScriptPath("stage_keep_take.txt")});
    // ASSERT_* returns from the function it stands in, which is why this helper returns void.
    ASSERT_TRUE(game->Started());
    ASSERT_TRUE(game->WaitForOut("[保存录音] 名称: 录音 1")) << game->OutSoFar();
    kill(game->Pid(), SIGKILL);
    game->Wait(10.0);
}

// Runs a stage script that waits at its end, until `line` is out, then
// kills the game: what the script did must last without a save.
void RunUntilAndKill(GameFolder& folder, const std::string& script, const std::string& line) {
    auto game = folder.Start({"--headless", "--scene", "3", "--script", ScriptPath(script)});
    ASSERT_TRUE(game->Started());
    ASSERT_TRUE(game->WaitForOut(line)) << game->OutSoFar();
    kill(game->Pid(), SIGKILL);
    const GameRun killed = game->Wait(10.0);
    // The script has to be still waiting when the kill lands; a game that ended early shows its
    // own status here.
    EXPECT_EQ(killed.exitCode, -SIGKILL) << killed.Both();
}

// The order matters, as each run builds on the store the killed one before it left: the rename
// needs 「录音 1」, the delete needs the new name, and the last script needs the deletion to have
// lasted.
TEST(KeptTake, TheListReplaysRenamesAndDeletesAndEachChangeSurvivesAKill) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    KeepOneTakeAndKill(folder);
    RunUntilAndKill(folder, "stage_takes_rename.txt", "[录音列表] 「录音 1」改名为「鼓和贝斯」");
    RunUntilAndKill(folder, "stage_takes_delete.txt", "[录音列表] 删除「鼓和贝斯」");
    const GameRun empty =
        folder.Run({"--headless", "--scene", "3", "--script", ScriptPath("stage_takes_empty.txt")});
    EXPECT_EQ(empty.exitCode, 0) << empty.Both();
}

std::vector<std::int16_t> Samples(const std::filesystem::path& file) {
    const std::vector<std::uint8_t> b = Bytes(file);
    std::vector<std::int16_t> out;
    // Starts past the 44-byte header, so a missing or shorter file gives no samples; an odd last
    // byte is dropped. Left and right stay interleaved in the result.
    for (std::size_t i = 44; i + 1 < b.size(); i += 2)
        out.push_back(static_cast<std::int16_t>(b[i] | (b[i + 1] << 8)));
    return out;
}

TEST(KeptTake, TheExportFromTheListIsTheSameAsTheCommandLinesAndTheGameGoesOn) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    KeepOneTakeAndKill(folder);
    const std::filesystem::path listed = folder.DataDir() / "exports" / "录音 1.wav";
    {
        auto game = folder.Start(
            {"--headless", "--scene", "3", "--script", ScriptPath("stage_takes_export.txt")});
        ASSERT_TRUE(game->Started());
        ASSERT_TRUE(game->WaitForOut("[导出录音] 完成: " + listed.string())) << game->OutSoFar();
        // SIGTERM, unlike SIGKILL, can be handled: status 0 below means the game shut itself down,
        // where an unhandled signal would read as -15.
        kill(game->Pid(), SIGTERM);
        const GameRun stopped = game->Wait(20.0);
        EXPECT_EQ(stopped.exitCode, 0) << stopped.Both();
        EXPECT_TRUE(stopped.OutHas("stopping: SIGTERM received"))
            << "the game went on while and after it exported";
    }
    EXPECT_FALSE(std::filesystem::exists(listed.string() + ".part"));
    EXPECT_FALSE(std::filesystem::exists(folder.DataDir() / "exports" / ".export-work"))
        << "the copy of the store it worked on is gone";
    const std::filesystem::path cli = folder.WorkDir() / "cli.wav";
    const GameRun exported = folder.Run({"--export-take", "1", "--out", cli.string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.Both();

    const std::vector<std::int16_t> a = Samples(listed);
    const std::vector<std::int16_t> b = Samples(cli);
    // Rate times channels times seconds: 288000 single samples. It also stops the test when the
    // listed file is missing, as that reads as empty.
    ASSERT_GT(a.size(), 48000u * 2 * 3) << "more than three seconds";
    // One audio block of difference in length at most, and the same sound.
    const std::size_t frames = std::min(a.size(), b.size());
    // Both lengths count single samples, so a block of 1024 stereo frames is 2048 of them.
    EXPECT_LE(std::max(a.size(), b.size()) - frames, 2u * 1024u);
    int worst = 0;
    double energy = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        // The samples promote to int before the subtraction, so even 32767 - (-32768) = 65535 does
        // not overflow.
        worst = std::max(worst, std::abs(a[i] - b[i]));
        energy += std::abs(a[i]);
    }
    EXPECT_LE(worst, 2) << "sample for sample, within rounding";
    // Two silent files would pass the comparison above, so the sound itself is checked too.
    EXPECT_GT(energy, 0.0);
}

TEST(KeptTake, ATakeKeptOnTheNightStageReplaysOnTheNightStage) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_EQ(folder.RunScript("store_select_night_version.txt").exitCode, 0);
    KeepOneTakeAndKill(folder);
    const std::filesystem::path day = folder.WorkDir() / "day.txt";
    // The temporary stream is closed at the end of this statement, so the script is wholly on disk
    // before the game starts.
    std::ofstream(day) << "prefs set SelectedVersion int 0\nquit\n";
    ASSERT_EQ(folder.Run({"--headless", "--script", day.string()}).exitCode, 0);
    const GameRun replay = folder.Run(
        {"--headless", "--scene", "3", "--script", ScriptPath("stage_takes_replay_night.txt")});
    EXPECT_EQ(replay.exitCode, 0) << replay.Both();
    // The run before left the version at 0, so a 1 printed here was set during this run and is not
    // a leftover of the recording.
    EXPECT_TRUE(replay.OutHas("prefs SelectedVersion = 1")) << replay.Both();
}

}  // namespace
}  // namespace KAV::E2E
