// The music stage (build index 3) on the player's paths: music boxes onto
// performers, the tip menu, the conductor's buttons and the recorder.

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "GameRun.h"

namespace KAV::E2E {
namespace {

// One frame of the headless run (1/60 s), with room for the two-decimal
// rounding of the log lines.
constexpr double kOneFrame = 1.0 / 60.0 + 0.01;

// The seconds written right after each `before` in `text` (as in
// "时间: 1.27s"), of the lines that go on with `after` there.
std::vector<double> Seconds(const std::string& text, const std::string& before,
                            const std::string& after = "") {
    std::vector<double> found;
    for (std::size_t at = text.find(before); at != std::string::npos;
         at = text.find(before, at + 1)) {
        const char* first = text.data() + at + before.size();
        const char* last = text.data() + text.size();
        double seconds = 0.0;
        const auto [stop, error] = std::from_chars(first, last, seconds);
        if (error != std::errc() || stop == last || *stop != 's')
            continue;
        const std::size_t rest = static_cast<std::size_t>(stop + 1 - text.data());
        if (text.compare(rest, after.size(), after) == 0)
            found.push_back(seconds);
    }
    return found;
}

// Where `text` first is in `in`; npos when it is not.
std::size_t At(const std::string& in, const std::string& text) {
    return in.find(text);
}

void ExpectNoComplaints(const GameRun& run) {
    EXPECT_EQ(ComplaintsButTheOfflineNote(run), std::vector<std::string>{}) << run.Both();
}

TEST(MusicStage, StartsAndRunsWithoutAWarning) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.Run({"--headless", "--scene", "3", "--seconds", "3"});
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    ExpectNoComplaints(run);
}

TEST(MusicStage, AMusicBoxDroppedOnAnEmptyPerformerStaysUntilTheTipMenuClearsIt) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunStageScript("stage_place_and_clear.txt");
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    // Once onto the screen point, once more onto the performer's sprite.
    EXPECT_EQ(run.OutCount("放置音乐盒子 1 到 Character P1"), 2) << run.Both();
    EXPECT_EQ(run.OutCount("放置音乐盒子"), 2) << run.Both();
    ExpectNoComplaints(run);
}

TEST(MusicStage, ALockedBoxATakenPerformerAndABoxInUsePlaceNothing) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunStageScript("stage_refused_drags.txt");
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_EQ(run.OutCount("放置音乐盒子 1 到 Character P1"), 1) << run.Both();
    // Not the locked Box9, not Box2 onto the taken Performer1, not Box1 a second time.
    EXPECT_EQ(run.OutCount("放置音乐盒子"), 1) << run.Both();
    ExpectNoComplaints(run);
}

TEST(MusicStage, TheClearAllButtonEmptiesEveryPerformer) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunStageScript("stage_clear_all.txt");
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_EQ(run.OutCount("放置音乐盒子 1 到 Character P1"), 1) << run.Both();
    EXPECT_EQ(run.OutCount("放置音乐盒子 2 到 Character P2"), 1) << run.Both();
    ExpectNoComplaints(run);
}

TEST(MusicStage, ABoxPlacedDuringATakeIsReplayedAtTheMomentItWasPlaced) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunStageScript("stage_record_and_replay.txt");
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    ExpectNoComplaints(run);
    const std::string& log = run.out;

    // The take holds the placement alone: neither the clearing before the
    // countdown nor the one after the stop is part of it.
    EXPECT_EQ(run.OutCount("[录制事件]"), 1) << log;
    const std::vector<double> placed = Seconds(
        log, "[录制事件] 时间: ", ", Character ID: P1, 音乐盒ID: 1, 事件类型: PlaceMusicBox");
    ASSERT_EQ(placed.size(), 1u) << log;
    // The box went on after a second of the take, the drag's ten frames later.
    EXPECT_GT(placed[0], 1.0) << log;
    EXPECT_LT(placed[0], 1.5) << log;

    // The replay announces the take the stop measured.
    const std::vector<double> total = Seconds(log, "[录制结束] 总时长: ");
    const std::vector<double> announced = Seconds(log, "[开始重放] 总事件数: 1, 总时长: ");
    ASSERT_EQ(total.size(), 1u) << log;
    ASSERT_EQ(announced.size(), 1u) << log;
    EXPECT_DOUBLE_EQ(announced[0], total[0]) << log;
    EXPECT_GT(total[0], placed[0] + 1.0) << log;

    // The replay places the same box on the same performer at the same
    // moment of the take (to the frame).
    const std::vector<double> replayed = Seconds(
        log, "[执行事件] 时间: ", ", Character ID: P1, 音乐盒ID: 1, 事件类型: PlaceMusicBox");
    ASSERT_EQ(replayed.size(), 1u) << log;
    EXPECT_NEAR(replayed[0], placed[0], kOneFrame) << log;
    EXPECT_EQ(run.OutCount("[放置音乐盒] Character=Performer1, MusicBoxID=1"), 1) << log;
    EXPECT_EQ(run.OutCount("[等待初始化] Character=Performer1, 等待时间=2s"), 1) << log;
    EXPECT_EQ(run.OutCount("[重放结束]"), 1) << log;

    // In that order.
    const std::size_t end = At(log, "[录制结束]");
    const std::size_t start = At(log, "[开始重放]");
    const std::size_t execute = At(log, "[执行事件]");
    const std::size_t done = At(log, "[重放结束]");
    ASSERT_NE(done, std::string::npos) << log;
    EXPECT_LT(At(log, "[录制事件]"), end) << log;
    EXPECT_LT(end, start) << log;
    EXPECT_LT(start, execute) << log;
    EXPECT_LT(execute, done) << log;
}

TEST(MusicStage, TheResultPanelReturnsToTheStageOrStartsANewTakeAndAReplayStopsEarly) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunStageScript("stage_take_buttons.txt");
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    ExpectNoComplaints(run);
    EXPECT_EQ(run.OutCount("[录制结束]"), 3) << run.out;
    // The new take starts with an empty list: the replay holds Box2 alone.
    EXPECT_EQ(run.OutCount("[开始重放] 总事件数: 1,"), 1) << run.out;
    // Stopped before the box's moment, the replay did nothing.
    EXPECT_FALSE(run.OutHas("[执行事件]")) << run.out;
    EXPECT_FALSE(run.OutHas("[重放结束]")) << run.out;
}

TEST(MusicStage, MuteAllDuringATakeIsRecordedForEveryPerformerAndReplayed) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunStageScript("stage_mute_all.txt");
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    ExpectNoComplaints(run);
    // Every performer of the stage hears both presses.
    for (int p = 1; p <= 8; ++p) {
        const std::string id = "Character ID: P" + std::to_string(p) + ", ";
        EXPECT_EQ(run.OutCount(id + "音乐盒ID: " + (p == 1 ? "1" : "0") + ", 事件类型: Mute,"), 1)
            << "P" << p << "\n"
            << run.out;
        EXPECT_EQ(run.OutCount(id + "音乐盒ID: " + (p == 1 ? "1" : "0") + ", 事件类型: UnMute,"), 1)
            << "P" << p << "\n"
            << run.out;
    }
    // The replay mutes the singing performer and lets it sing again, in
    // the order of the take.
    const std::size_t muted = At(run.out, "[静音] Character=Performer1");
    const std::size_t unmuted = At(run.out, "[取消静音] Character=Performer1");
    ASSERT_NE(muted, std::string::npos) << run.out;
    ASSERT_NE(unmuted, std::string::npos) << run.out;
    EXPECT_LT(muted, unmuted) << run.out;
    EXPECT_EQ(run.OutCount("[静音] Character=Performer"), 8) << run.out;
    EXPECT_EQ(run.OutCount("[取消静音] Character=Performer"), 8) << run.out;
    EXPECT_EQ(run.OutCount("[重放结束]"), 1) << run.out;
}

TEST(MusicStage, PauseHoldsAPerformerBeingClearedUntilTheStageGoesOn) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunStageScript("stage_pause_holds_the_stage.txt");
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    ExpectNoComplaints(run);
}

TEST(MusicStage, PauseStopsTheTakeTimerAndThePausedTimeIsNotPartOfTheTake) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunStageScript("stage_pause_holds_the_take.txt");
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    ExpectNoComplaints(run);
    // A second, the pause, two seconds and the clicks: about three seconds
    // of the take, not the six that passed in real time.
    const std::vector<double> total = Seconds(run.out, "[录制结束] 总时长: ");
    ASSERT_EQ(total.size(), 1u) << run.out;
    EXPECT_GE(total[0], 3.0) << run.out;
    EXPECT_LT(total[0], 3.5) << run.out;
}

}  // namespace
}  // namespace KAV::E2E
