// The window's export of a kept take: a second kav-game on a copy of the
// store, followed frame by frame without waiting.

#include "host/TakeExportProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/prefs/PrefsStore.h"
#include "music_stage/TakeStore.h"

namespace KAV::Host {
namespace {

class TakeExportProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kav-export-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        store_ = engine::PrefsStore::DefaultPath(dir_.string());
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::int64_t KeepATake() {
        auto takes = TakeStore::OpenFile(store_);
        SavedTake take;
        take.name = "录音 1";
        take.recordedAt = "2026-12-25 17:30:00";
        take.length = 1.5;
        AudioRecordManager::AudioEvent placed;
        placed.playTime = 0.2f;
        placed.characterId = "P1";
        placed.musicBoxId = "1";
        placed.clipIndex = 0;
        take.events = {placed};
        return takes->Add(take).value_or(0);
    }
    // Polls as the frames do, until it is no longer running.
    TakeExporter::Status Follow(TakeExportProcess& process, int& polls) {
        // Only a guard against a hang: a loaded machine may take its time.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(300);
        polls = 0;
        while (process.Poll().state == TakeExporter::State::Running &&
               std::chrono::steady_clock::now() < give_up) {
            ++polls;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return process.Poll();
    }
    std::filesystem::path dir_;
    std::string store_;
};

TEST_F(TakeExportProcessTest, ItWritesTheFileWithoutHoldingUpThePollsAndCleansUp) {
    const std::int64_t id = KeepATake();
    ASSERT_GT(id, 0);
    TakeExportProcess process(KAV_TEST_ASSETS_DIR, KAV_GAME_BINARY);
    const std::string file = (dir_ / "exports" / "录音 1.wav").string();
    std::filesystem::create_directories(dir_ / "exports");
    ASSERT_TRUE(process.Start(id, store_, file)) << process.Poll().error;
    // Starting it does not wait for it: the export (a whole run of the game
    // binary) is still going when Start returns, however slow the machine.
    EXPECT_EQ(process.Poll().state, TakeExporter::State::Running) << "starting it waited for it";
    EXPECT_FALSE(std::filesystem::exists(file)) << "starting it waited for it";
    EXPECT_FALSE(process.Start(id, store_, file)) << "one at a time";
    int polls = 0;
    const TakeExporter::Status status = Follow(process, polls);
    EXPECT_EQ(status.state, TakeExporter::State::Succeeded) << status.error;
    EXPECT_GT(polls, 1) << "each poll answered at once while it ran";
    EXPECT_DOUBLE_EQ(status.fraction, 1.0);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_FALSE(std::filesystem::exists(file + ".part"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "exports" / ".export-work"));
}

TEST_F(TakeExportProcessTest, ATakeThatIsNotThereFailsWithTheExportsOwnReason) {
    KeepATake();
    TakeExportProcess process(KAV_TEST_ASSETS_DIR, KAV_GAME_BINARY);
    const std::string file = (dir_ / "exports" / "none.wav").string();
    ASSERT_TRUE(process.Start(9, store_, file));
    int polls = 0;
    const TakeExporter::Status status = Follow(process, polls);
    EXPECT_EQ(status.state, TakeExporter::State::Failed);
    EXPECT_NE(status.error.find("export of take 9"), std::string::npos) << status.error;
    EXPECT_FALSE(std::filesystem::exists(file));
    // A store that is not there cannot be copied: it fails at once.
    TakeExportProcess other(KAV_TEST_ASSETS_DIR, KAV_GAME_BINARY);
    EXPECT_FALSE(other.Start(1, (dir_ / "no" / "prefs.sqlite").string(), file));
    EXPECT_EQ(other.Poll().state, TakeExporter::State::Failed);
    EXPECT_FALSE(other.Poll().error.empty());
}

}  // namespace
}  // namespace KAV::Host
