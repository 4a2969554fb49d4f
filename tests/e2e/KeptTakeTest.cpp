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

std::vector<std::uint8_t> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(KeptTake, SurvivesAKillRightAfterTheKeepAndExportsAsAWavFile) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    {
        auto game = folder.Start(
            {"--headless", "--scene", "3", "--script", ScriptPath("stage_keep_take.txt")});
        ASSERT_TRUE(game->Started());
        ASSERT_TRUE(game->WaitForOut("[保存录音] 名称: 录音 1")) << game->OutSoFar();
        kill(game->Pid(), SIGKILL);  // no quit, no save: the keep alone must last
        const GameRun killed = game->Wait(10.0);
        EXPECT_EQ(killed.exitCode, -SIGKILL);
    }
    const std::filesystem::path wav = folder.WorkDir() / "take.wav";
    const GameRun exported = folder.Run({"--export-take", "1", "--out", wav.string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.Both();
    EXPECT_TRUE(exported.OutHas("export: 100%"));
    EXPECT_TRUE(exported.OutHas("[开始重放] 总事件数: 2"));
    EXPECT_FALSE(std::filesystem::exists(wav.string() + ".part")) << "renamed into place";

    const std::vector<std::uint8_t> b = Bytes(wav);
    ASSERT_GT(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(U32(b, 24), 48000u) << "48 kHz";
    EXPECT_EQ(b[22], 2) << "stereo";
    EXPECT_EQ(b[34], 16) << "16-bit";
    const std::uint32_t data = U32(b, 40);
    EXPECT_EQ(data + 44, b.size());
    // The take was about 4 s long; the replay adds nothing but the fades.
    const double seconds = data / 4.0 / 48000.0;
    EXPECT_GT(seconds, 3.8);
    EXPECT_LT(seconds, 5.0);
    // Music, not silence, and the two performers apart in the stereo image.
    double left = 0.0, right = 0.0;
    for (std::size_t i = 44; i + 3 < b.size(); i += 4) {
        left += std::abs(static_cast<std::int16_t>(b[i] | (b[i + 1] << 8)));
        right += std::abs(static_cast<std::int16_t>(b[i + 2] | (b[i + 3] << 8)));
    }
    EXPECT_GT(left, 0.0);
    EXPECT_GT(right, 0.0);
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
    const GameRun noOut = folder.Run({"--export-take", "1"});
    EXPECT_EQ(noOut.exitCode, 2);
}

}  // namespace
}  // namespace KAV::E2E
