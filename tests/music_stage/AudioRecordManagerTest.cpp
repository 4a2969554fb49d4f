/*
 * Drives the recorder through whole takes on a simulated stage: the tests press its buttons or act
 * on performers, then look at the event list, the panels, the performers and the log. A test
 * builds the stage, opens it and lets the countdown run out, since reports made before that are
 * dropped. Events carry their time from the start of the take, and a replay runs them at the same
 * times counted from its click, with its first half second spent on preparation. Ending a take or
 * a replay clears the stage, so several tests wait a moment before they go on.
 */
#include "music_stage/AudioRecordManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "MusicBoxStage.h"

namespace KAV {
namespace {

using boxtest::MusicBoxStage;
using EventType = AudioRecordManager::EventType;
using Lines = std::vector<std::string>;

// Four performers (A to D, in discovery order), an icon for each of the
// music objects "1" to "4" and the recorder.
class RecorderStage {
public:
    // Everything is added before Open, which each test calls itself, so a test can still change
    // the stage first, for example with an id already set or a second recorder. Tests that must
    // hold whatever loop is drawn run over several seeds.
    explicit RecorderStage(std::uint32_t seed = 12345) : s(seed) {
        a = s.AddPerformer("A", {-3, 0, 0});
        b = s.AddPerformer("B", {-1, 0, 0});
        c = s.AddPerformer("C", {1, 0, 0});
        d = s.AddPerformer("D", {3, 0, 0});
        for (int i = 0; i < 4; ++i) {
            const std::string id = std::to_string(i + 1);
            // Icon i stands at x = 200 + 150 * i, so at 200, 350, 500 and 650, and carries the id
            // i + 1: icons[0] belongs to music object "1" and icons[2] to "3".
            icons.push_back(s.AddIcon("Icon" + id, id, {200.0f + 150.0f * i, 100.0f}));
        }
        parts = s.AddRecorder();
        recorder = parts.recorder;
    }

    MusicBoxStage s;
    // These pointers and those in `icons` and `parts` are borrowed from the stage; nothing here
    // deletes them.
    Character* a = nullptr;
    Character* b = nullptr;
    Character* c = nullptr;
    Character* d = nullptr;
    std::vector<DragHandler*> icons;
    MusicBoxStage::RecorderParts parts;
    AudioRecordManager* recorder = nullptr;

    // Game time, so spans measured with it depend on the steps taken and not on the speed of the
    // machine.
    double Now() { return s.t->Clock().gameTime; }

    // Presses the start button and waits out the countdown.
    void StartRecording() {
        parts.startRecordBtn->Click();
        // The countdown takes about three seconds, so four leave some room. A failed ASSERT leaves
        // only this helper; the calling test runs on.
        ASSERT_TRUE(s.t.StepUntil([&] { return recorder->isRecording; }, 4.0));
    }
    // Records `take` (which steps time itself) and stops after `length`
    // seconds of recording.
    template <class Take>
    void Record(double length, Take take) {
        StartRecording();
        const double start = Now();
        take();
        // `length` counts from the moment recording begins, without the countdown, and includes
        // the time `take` has used. A take that waits 0.2 s and 1.3 s in a length of 2.5 s leaves
        // 1.0 s to wait here, so `take` must not use more than `length`.
        s.Wait(length - (Now() - start));
        parts.stopRecordBtn->Click();
    }
    // Steps until `done` holds; the seconds that took.
    template <class Done>
    double SecondsUntil(Done done, double limit = 40.0) {
        const double start = Now();
        // Running into the limit fails the test but still returns the time that passed, because
        // EXPECT does not leave the function. The result is made of whole steps, so callers allow
        // about a frame.
        EXPECT_TRUE(s.t.StepUntil(done, limit));
        return Now() - start;
    }
    // Muted means that the audio source is switched off, not that its clip is missing or stopped:
    // an empty performer with an enabled source does not count as muted.
    bool Muted(const Character* performer) const { return !performer->audioSource->Enabled(); }
};

std::string TwoDecimals(float value) {
    return fmt::format("{:.2f}", value);
}

TEST(AudioRecordManagerTest, AtStartOnlyTheRecordPanelIsShown) {
    RecorderStage r;
    // The text is filled and the panels are switched on before opening, so that finding them
    // cleared and hidden afterwards proves that the start did it and not the way the stage was
    // built.
    r.parts.timerText->text = "99s";
    for (engine::SceneObject* o :
         {r.parts.countdownPanel, r.parts.resultPanel, r.parts.replayPanel, r.parts.timerObject})
        o->SetActive(true);
    r.s.Open();
    EXPECT_EQ(AudioRecordManager::Instance(), r.recorder);
    EXPECT_TRUE(r.parts.recordPanel->ActiveSelf());
    EXPECT_FALSE(r.parts.countdownPanel->ActiveSelf());
    EXPECT_FALSE(r.parts.resultPanel->ActiveSelf());
    EXPECT_FALSE(r.parts.replayPanel->ActiveSelf());
    EXPECT_FALSE(r.parts.stopRecordBtn->Object().ActiveSelf());
    EXPECT_FALSE(r.parts.stopReplayBtn->Object().ActiveSelf());
    EXPECT_FALSE(r.parts.timerObject->ActiveSelf());
    EXPECT_EQ(r.parts.timerText->text, "");
    EXPECT_EQ(r.recorder->characters.size(), 4u);
    EXPECT_EQ(r.recorder->dragHandlers.size(), 4u);
    EXPECT_FALSE(r.recorder->IsRecordingOrReplaying());
}

TEST(AudioRecordManagerTest, ASecondRecorderRemovesItselfAndTheFirstStaysRegistered) {
    RecorderStage r;
    // Held by a Ref because it is asked about after its object is gone: it then tests false, where
    // a plain pointer would dangle.
    const engine::Ref<AudioRecordManager> second = r.s.AddRecorder("Second").recorder;
    r.s.Open();
    EXPECT_EQ(AudioRecordManager::Instance(), r.recorder);
    EXPECT_FALSE(second) << "the newcomer's object is destroyed";
}

TEST(AudioRecordManagerTest, TheCountdownShowsThreeTwoOneForAboutASecondEachThenRecords) {
    RecorderStage r;
    r.s.Open();
    r.parts.startRecordBtn->Click();
    EXPECT_FALSE(r.parts.recordPanel->ActiveSelf());
    EXPECT_TRUE(r.parts.countdownPanel->ActiveSelf());
    Lines shown;
    std::vector<int> frames;
    // `shown` gets an entry when the text changes and `frames` counts how long that text stayed.
    // At 60 frames a second, a count near 60 is one second. The cap of 400 frames ends the loop
    // should the recording never begin.
    for (int frame = 0; frame < 400 && !r.recorder->isRecording; ++frame) {
        const std::string& text = r.parts.countdownText->text;
        if (shown.empty() || shown.back() != text) {
            shown.push_back(text);
            frames.push_back(0);
        }
        ++frames.back();
        r.s.t.Step();
    }
    EXPECT_EQ(shown, (Lines{"准备中: 3s", "准备中: 2s", "准备中: 1s"}));
    for (int count : frames)
        EXPECT_NEAR(count, 60, 1);
    EXPECT_TRUE(r.recorder->isRecording);
    EXPECT_FALSE(r.parts.countdownPanel->ActiveSelf());
    EXPECT_TRUE(r.parts.stopRecordBtn->Object().ActiveSelf());
    EXPECT_TRUE(r.parts.timerObject->ActiveSelf());
    EXPECT_EQ(r.parts.timerText->text, " 30s");
}

TEST(AudioRecordManagerTest, StartingARecordingClearsTheStageWithoutRecordingTheClearing) {
    RecorderStage r;
    // Set directly, so the performer holds a box before any take exists. An emptied performer has
    // the id "0".
    r.a->id = "1";
    r.s.Open();
    // Opening has to leave the box in place, or the check after the countdown would not show that
    // the recording cleared it.
    ASSERT_EQ(r.a->id, "1");
    r.StartRecording();
    EXPECT_EQ(r.a->id, "0");
    EXPECT_TRUE(r.recorder->audioEvents.empty());
}

TEST(AudioRecordManagerTest, TheRecordingStopsByItselfAfterThirtySecondsShowingOneSecondLast) {
    RecorderStage r;
    r.s.Open();
    r.StartRecording();
    const double started = r.Now();
    Lines shown;
    // Collects each text once, in the order shown. The bound of 40 s lies well past the limit of
    // 30 s and only ends the loop if the recording does not stop by itself.
    while (r.recorder->isRecording && r.Now() - started < 40.0) {
        if (shown.empty() || shown.back() != r.parts.timerText->text)
            shown.push_back(r.parts.timerText->text);
        r.s.t.Step();
    }
    ASSERT_FALSE(r.recorder->isRecording);
    // One entry for each second from 30 down to 1. Index 28 is therefore 30 - 28 = 2 s, and a zero
    // is not shown while the recording runs.
    ASSERT_EQ(shown.size(), 30u);
    EXPECT_EQ(shown.front(), " 30s");
    EXPECT_EQ(shown[28], " 2s");
    EXPECT_EQ(shown.back(), " 1s");
    EXPECT_NEAR(r.recorder->totalRecordTime, 30.0f, 0.05f);
    EXPECT_TRUE(r.s.Logged("[录制结束] 总时长: " + TwoDecimals(r.recorder->totalRecordTime) + "s"));
    EXPECT_EQ(r.parts.timerText->text, "");
    EXPECT_FALSE(r.parts.timerObject->ActiveSelf());
    EXPECT_FALSE(r.parts.stopRecordBtn->Object().ActiveSelf());
    EXPECT_TRUE(r.parts.resultPanel->ActiveSelf());
}

TEST(AudioRecordManagerTest, StoppingARecordingClearsTheStageAndTheRemovalsAreNotRecorded) {
    RecorderStage r;
    r.s.Open();
    r.Record(1.0, [&] { r.a->UpdateCharacter("1"); });
    EXPECT_FALSE(r.recorder->isRecording);
    EXPECT_NEAR(r.recorder->totalRecordTime, 1.0f, 0.02f);
    // A live removal takes effect with a delay, so the wait lets the clearing finish. A removal
    // reported late would then show up as a second event below.
    r.s.Wait(0.5);
    EXPECT_EQ(r.a->id, "0");
    ASSERT_EQ(r.recorder->audioEvents.size(), 1u);
    EXPECT_EQ(r.recorder->audioEvents[0].eventType, EventType::PlaceMusicBox);
    EXPECT_TRUE(r.parts.resultPanel->ActiveSelf());
}

TEST(AudioRecordManagerTest, AReportWhileNotRecordingIsDroppedSilently) {
    RecorderStage r;
    r.s.Open();
    // Counting the lines catches a message of any wording, which a search for one text would not.
    const std::size_t lines = r.s.t.Log().Lines().size();
    const AudioRecordManager::EventRef dropped = r.recorder->RecordEvent("A", "1", EventType::Mute);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(r.s.t.Log().Lines().size(), lines) << "not a single line for a dropped report";
    r.a->UpdateCharacter("1");
    r.s.Wait(2.1);  // the warm-up draws its loop: nothing to tell a take that is not running
    EXPECT_TRUE(r.recorder->audioEvents.empty());
    // Without the closing bracket this matches several tags at once, among them [录制事件], [录制音频] and
    // [录制结束].
    EXPECT_FALSE(r.s.t.Log().Contains("[录制"));
}

TEST(AudioRecordManagerTest, IdenticalReportsCloserThanATenthOfASecondAreOneEvent) {
    struct Row {
        const char* name;
        int framesApart;  // at 60 frames a second
        bool otherBetween;
        std::size_t events;
    };
    // At 60 frames a second, 3 frames are 0.05 s and merge, while 6 frames are 0.1 s, which is no
    // longer closer than a tenth, and stay two events. In the last row the reports are A, B, A
    // within 0.05 s and all three remain: a report is compared with the one directly before it,
    // not with older ones that match.
    const std::vector<Row> rows = {
        {"0.05 s apart", 3, false, 1},
        {"0.1 s apart", 6, false, 2},
        {"0.2 s apart", 12, false, 2},
        {"the same frame", 0, false, 1},
        {"0.05 s apart with another report between", 3, true, 3},
    };
    for (const Row& row : rows) {
        // A fresh stage for each row, so that no event of an earlier row can take part in the
        // comparison.
        RecorderStage r;
        r.s.Open();
        r.StartRecording();
        r.recorder->RecordEvent("A", "1", EventType::Mute);
        int frames = row.framesApart;
        if (row.otherBetween) {
            // One of the frames is spent before B reports, and the rest after it, so the two
            // reports of A keep their distance: 1 + 2 = 3 frames.
            r.s.t.Step();
            --frames;
            r.recorder->RecordEvent("B", "2", EventType::Mute);
        }
        r.s.t.Step(frames);
        r.recorder->RecordEvent("A", "1", EventType::Mute);
        EXPECT_EQ(r.recorder->audioEvents.size(), row.events) << row.name;
    }
}

TEST(AudioRecordManagerTest, ReportsThatDifferInAnyPartAreNoDuplicates) {
    RecorderStage r;
    r.s.Open();
    r.StartRecording();
    // No time passes between these reports, so only their content can keep them apart. Each
    // differs from the one before in a single part: first the performer, then the music box, then
    // the type.
    r.recorder->RecordEvent("A", "1", EventType::Mute);
    r.recorder->RecordEvent("B", "1", EventType::Mute);
    r.recorder->RecordEvent("B", "2", EventType::Mute);
    r.recorder->RecordEvent("B", "2", EventType::UnMute);
    EXPECT_EQ(r.recorder->audioEvents.size(), 4u);
}

TEST(AudioRecordManagerTest, ADroppedMusicBoxIsRecordedWithoutAClipAndAStartedClipWithItsIndex) {
    RecorderStage r;
    r.s.Open();
    r.StartRecording();
    r.s.Wait(0.2);
    r.s.Drop(r.icons[0], r.s.ScreenOf(r.a));
    ASSERT_EQ(r.a->id, "1");
    ASSERT_EQ(r.recorder->audioEvents.size(), 1u);
    // A copy, because the entry in the list changes once the warm-up has drawn its loop. The copy
    // keeps the early state to compare with.
    const AudioRecordManager::AudioEvent placed = r.recorder->audioEvents[0];
    EXPECT_EQ(placed.characterId, "A");
    EXPECT_EQ(placed.musicBoxId, "1");
    EXPECT_EQ(placed.eventType, EventType::PlaceMusicBox);
    EXPECT_EQ(placed.clipIndex, -1) << "reported before the voice changes";
    EXPECT_TRUE(
        r.s.Logged("[录制事件] 时间: " + TwoDecimals(placed.playTime) +
                   "s, Character ID: A, 音乐盒ID: 1, 事件类型: PlaceMusicBox, 音频索引: -1"));

    r.s.Wait(2.1);
    // The warm-up has drawn the loop: the placement now names it, at its
    // own time and place in the take.
    const auto& clips = r.s.Entry("1").audioClips;
    // The clip is looked up by identity among the clips of the music object; its position there is
    // the index the event has to carry.
    const auto drawn = std::find(clips.begin(), clips.end(), r.a->audioSource->Clip());
    ASSERT_NE(drawn, clips.end());
    const int drawnIndex = static_cast<int>(drawn - clips.begin());
    ASSERT_EQ(r.recorder->audioEvents.size(), 1u);
    EXPECT_EQ(r.recorder->audioEvents[0].clipIndex, drawnIndex);
    // Compared exactly: filling in the clip must not touch the time of the event, or the replay
    // would place the box at another moment.
    EXPECT_EQ(r.recorder->audioEvents[0].playTime, placed.playTime);
    EXPECT_TRUE(r.s.Logged("[录制音频] 时间: " + TwoDecimals(placed.playTime) +
                           "s, Character ID: A, 音频索引: " + std::to_string(drawnIndex)));

    // Starting a clip by hand reports a placement of its own, with the index already known. The
    // mute after it carries the index of the clip that is set at that moment, here 1 as well.
    r.a->PlayAudioClip(1, true);
    r.a->Mute();
    ASSERT_EQ(r.recorder->audioEvents.size(), 3u);
    EXPECT_EQ(r.recorder->audioEvents[0].clipIndex, drawnIndex) << "a later report changes nothing";
    EXPECT_EQ(r.recorder->audioEvents[1].eventType, EventType::PlaceMusicBox);
    EXPECT_EQ(r.recorder->audioEvents[1].clipIndex, 1);
    EXPECT_EQ(r.recorder->audioEvents[2].eventType, EventType::Mute);
    EXPECT_EQ(r.recorder->audioEvents[2].clipIndex, 1);
    EXPECT_TRUE(r.s.t.Log().Contains("事件类型: Mute, 音频索引: 1"));
}

TEST(AudioRecordManagerTest, AReportFromAPerformerNotOnTheStageIsKeptWithoutAClip) {
    RecorderStage r;
    r.s.Open();
    r.StartRecording();
    // The performer is looked up to find its current clip. With none of that name the event is
    // still kept, with -1 for the clip and a warning in the log.
    r.recorder->RecordEvent("Ghost", "1", EventType::Mute);
    ASSERT_EQ(r.recorder->audioEvents.size(), 1u);
    EXPECT_EQ(r.recorder->audioEvents[0].clipIndex, -1);
    EXPECT_TRUE(r.s.Logged("[警告] 未找到Character: Ghost"));
}

TEST(AudioRecordManagerTest, WhileTheStageIsPausedTheRecordingClockStands) {
    RecorderStage r;
    r.s.Open();
    r.StartRecording();
    r.s.Wait(1.0);
    r.s.conductor->PauseGame();
    r.s.t.Step();  // the timer shows what it had counted down to
    const std::string shown = r.parts.timerText->text;
    r.s.Wait(5.0);
    EXPECT_EQ(r.parts.timerText->text, shown);
    r.s.conductor->ResumeGame();
    r.a->UpdateCharacter("1");
    ASSERT_EQ(r.recorder->audioEvents.size(), 1u);
    // One second was recorded before the pause and none during it. Had the clock run on through
    // the 5 s, the event would lie near 6 s and the replay would wait that long for it.
    EXPECT_NEAR(r.recorder->audioEvents[0].playTime, 1.0f, 0.02f);
}

TEST(AudioRecordManagerTest, AStartWhileATakeIsPreparedOrRunningIsIgnored) {
    RecorderStage r;
    r.s.Open();
    r.parts.startRecordBtn->Click();
    r.s.Wait(1.0);
    // This call falls into the countdown, one second after the click; the one below falls into the
    // running take. Each is refused with a log line, which makes the two counted at the end.
    r.recorder->StartRecordProcess();
    ASSERT_TRUE(r.s.t.StepUntil([&] { return r.recorder->isRecording; }, 4.0));
    r.recorder->StartRecordProcess();
    // Longer than the 30 s a take can last, so the take has ended by itself. A single end line
    // then shows that neither extra call began another one.
    r.s.Wait(31.0);
    EXPECT_FALSE(r.recorder->isRecording);
    EXPECT_EQ(r.s.LogCount("[录制] 正在录制或重放, 忽略开始录制"), 2);
    int stops = 0;
    // A reverse search from position 0 can match only at the start of the text, so this tests for
    // a prefix.
    for (const engine::LogLine& line : r.s.t.Log().Lines())
        if (line.text.rfind("[录制结束]", 0) == 0)
            ++stops;
    EXPECT_EQ(stops, 1);
}

TEST(AudioRecordManagerTest, TheReturnButtonGoesBackToFreePlayAndKeepsTheRecording) {
    RecorderStage r;
    r.s.Open();
    r.Record(1.0, [&] { r.a->UpdateCharacter("1"); });
    r.parts.returnBtn->Click();
    EXPECT_FALSE(r.parts.resultPanel->ActiveSelf());
    EXPECT_TRUE(r.parts.recordPanel->ActiveSelf());
    EXPECT_EQ(r.recorder->audioEvents.size(), 1u);
    // Starting a replay from free play shows that the kept events can still be used, not just
    // counted.
    r.recorder->StartReplay();
    EXPECT_TRUE(r.recorder->isReplaying);
}

TEST(AudioRecordManagerTest, TheRestartButtonRecordsANewTakeThatReplacesTheOldOne) {
    RecorderStage r;
    r.s.Open();
    r.Record(1.0, [&] { r.a->UpdateCharacter("1"); });
    r.parts.restartBtn->Click();
    EXPECT_FALSE(r.parts.resultPanel->ActiveSelf());
    EXPECT_TRUE(r.parts.countdownPanel->ActiveSelf());
    EXPECT_EQ(r.recorder->audioEvents.size(), 1u) << "kept until the new take begins";
    ASSERT_TRUE(r.s.t.StepUntil([&] { return r.recorder->isRecording; }, 4.0));
    EXPECT_TRUE(r.recorder->audioEvents.empty());
}

TEST(AudioRecordManagerTest, ATakeWithoutReportsLeavesTheReplayButtonWithoutEffect) {
    RecorderStage r;
    r.s.Open();
    r.Record(1.0, [] {});
    // With no events there is nothing to replay, so the click is refused and the result panel has
    // to stay up; otherwise the player would be left without its buttons.
    r.parts.replayBtn->Click();
    EXPECT_FALSE(r.recorder->isReplaying);
    EXPECT_TRUE(r.parts.resultPanel->ActiveSelf());
    EXPECT_FALSE(r.parts.replayPanel->ActiveSelf());
}

TEST(AudioRecordManagerTest, AReplayAndATakeNeverRunAtOnce) {
    RecorderStage r;
    r.s.Open();
    r.Record(1.0, [&] { r.a->UpdateCharacter("1"); });
    r.parts.replayBtn->Click();
    ASSERT_TRUE(r.recorder->isReplaying);
    // A second start during a replay is refused. The opening line, counted once, shows that the
    // replay was not begun again from the top.
    r.recorder->StartReplay();
    EXPECT_EQ(r.s.t.Log().Count("[开始重放] 总事件数: 1, 总时长: " +
                                TwoDecimals(r.recorder->totalRecordTime) + "s"),
              1);
    r.recorder->StartRecordProcess();
    EXPECT_FALSE(r.parts.countdownPanel->ActiveSelf()) << "no take is prepared during a replay";
    EXPECT_TRUE(r.s.Logged("[录制] 正在录制或重放, 忽略开始录制"));
    // Ends the replay so that the second half of the test starts from free play; while it ran, the
    // start button would be refused.
    r.recorder->StopReplay();

    r.parts.startRecordBtn->Click();
    r.recorder->StartReplay();
    EXPECT_FALSE(r.recorder->isReplaying) << "counting down";
    ASSERT_TRUE(r.s.t.StepUntil([&] { return r.recorder->isRecording; }, 4.0));
    r.recorder->StartReplay();
    EXPECT_FALSE(r.recorder->isReplaying) << "recording";
    EXPECT_FALSE(r.parts.replayPanel->ActiveSelf());
}

TEST(AudioRecordManagerTest, AnEventAtAFifthOfASecondRunsRightAfterTheHalfSecondPreparation) {
    RecorderStage r;
    r.s.Open();
    r.Record(2.5, [&] {
        r.s.Wait(0.2);
        r.a->UpdateCharacter("1");
        r.s.Wait(1.3);
        r.a->Mute();
    });
    ASSERT_EQ(r.recorder->audioEvents.size(), 2u);
    EXPECT_NEAR(r.recorder->audioEvents[0].playTime, 0.2f, 0.02f);
    EXPECT_NEAR(r.recorder->audioEvents[1].playTime, 1.5f, 0.02f);
    // Lets the clearing after the take finish. Only then does an id of "1" further down prove that
    // the replay placed the box.
    r.s.Wait(1.0);
    ASSERT_EQ(r.a->id, "0");

    r.parts.replayBtn->Click();
    EXPECT_TRUE(r.recorder->isReplaying);
    EXPECT_FALSE(r.parts.resultPanel->ActiveSelf());
    EXPECT_TRUE(r.parts.replayPanel->ActiveSelf());
    EXPECT_TRUE(r.parts.stopReplayBtn->Object().ActiveSelf());
    const double clicked = r.Now();
    // The event lies at 0.2 s, inside the half second of preparation. It is overdue when that ends
    // and runs at once, 0.5 s after the click, with one frame allowed for the step.
    EXPECT_NEAR(r.SecondsUntil([&] { return r.a->id == "1"; }), 0.5, 1.0 / 60 + 1e-6);
    // For the overdue event the remaining wait would be 0.2 - 0.5 = -0.3 s; no such negative wait
    // may be logged.
    EXPECT_FALSE(r.s.t.Log().Contains("[等待] -"));
    EXPECT_TRUE(r.s.Logged("[执行] Character=A, 当前ID=0, 目标事件类型=PlaceMusicBox"));
    EXPECT_TRUE(r.s.Logged("[放置音乐盒] Character=A, MusicBoxID=1"));
    EXPECT_TRUE(r.s.Logged("[开始放置] Character=A, MusicBoxID=1"));
    EXPECT_TRUE(r.s.Logged("[等待初始化] Character=A, 等待时间=2s"));
    EXPECT_TRUE(r.icons[0]->isSelected);

    r.SecondsUntil([&] { return r.Muted(r.a); });
    // Measured from the click, not from the placement. The preparation counts as part of the
    // take's time, so the mute recorded at 1.5 s comes at 1.5 s and not at 2.0 s.
    EXPECT_NEAR(r.Now() - clicked, 1.5, 1.0 / 30);
    EXPECT_TRUE(r.s.Logged("[静音] Character=A"));

    // After the last event the replay waits out the rest of the take.
    r.SecondsUntil([&] { return !r.recorder->isReplaying; });
    EXPECT_NEAR(r.Now() - clicked, r.recorder->totalRecordTime, 1.0 / 30);
    EXPECT_TRUE(r.s.t.Log().Contains("[等待结束] 剩余时间: "));
    EXPECT_TRUE(r.s.Logged("[重放结束]"));
    EXPECT_TRUE(r.parts.recordPanel->ActiveSelf());
    EXPECT_FALSE(r.parts.replayPanel->ActiveSelf());
    EXPECT_FALSE(r.parts.stopReplayBtn->Object().ActiveSelf());
    r.s.Wait(0.5);
    EXPECT_EQ(r.a->id, "0") << "free play begins with a cleared stage";
}

TEST(AudioRecordManagerTest, AReplayWritesWhatItWaitsForAndRunsInItsLog) {
    RecorderStage r;
    r.s.Open();
    r.Record(2.0, [&] {
        r.s.Wait(1.0);
        r.b->UpdateCharacter("2");
    });
    const float playTime = r.recorder->audioEvents.at(0).playTime;
    r.parts.replayBtn->Click();
    r.SecondsUntil([&] { return !r.recorder->isReplaying; });
    EXPECT_TRUE(r.s.Logged(
        "[开始重放] 总事件数: 1, 总时长: " + TwoDecimals(r.recorder->totalRecordTime) + "s"));
    // The line before a wait names the wait, two decimals, in its own words.
    const auto waits = std::count_if(
        r.s.t.Log().Lines().begin(), r.s.t.Log().Lines().end(), [](const engine::LogLine& l) {
            // The closing bracket and the ending keep out the lines tagged [等待初始化] and [等待结束],
            // which belong to the warm-up and to the rest of the take.
            return l.text.starts_with("[等待] ") && l.text.ends_with("s 后执行下一个事件");
        });
    EXPECT_EQ(waits, 1);
    // Replayed at 0.5 s, the event at 1 s waits the rest of the half second.
    EXPECT_TRUE(r.s.Logged("[等待] " + TwoDecimals(playTime - 0.5f) + "s 后执行下一个事件"));
    EXPECT_TRUE(r.s.t.Log().Contains("s, Character ID: B, 音乐盒ID: 2, 事件类型: PlaceMusicBox"));
    EXPECT_NEAR(playTime, 1.0f, 0.02f);
}

TEST(AudioRecordManagerTest, ARecordedSoloToggleReplaysToTheSameMutes) {
    RecorderStage r;
    r.s.Open();
    r.Record(2.0, [&] {
        r.a->UpdateCharacter("1");
        r.b->UpdateCharacter("2");
        r.c->UpdateCharacter("3");
        r.d->UpdateCharacter("4");
        r.s.Wait(1.0);
        r.a->MuteOtherToggle();  // B, C and D fall silent
        r.s.Wait(0.5);
        r.a->MuteOtherToggle();  // B, C, D back on; then C and D off again
        EXPECT_FALSE(r.Muted(r.a));
        EXPECT_FALSE(r.Muted(r.b));
        EXPECT_TRUE(r.Muted(r.c));
        EXPECT_TRUE(r.Muted(r.d));
    });
    std::vector<EventType> kinds;
    for (const auto& event : r.recorder->audioEvents)
        kinds.push_back(event.eventType);
    // The toggle is recorded together with the single changes it causes: four placements, then the
    // toggle with three mutes, then the toggle with three unmutes and two mutes, 14 events in all.
    // A replay has to end in the same state although it runs both kinds.
    EXPECT_EQ(kinds,
              (std::vector<EventType>{
                  EventType::PlaceMusicBox, EventType::PlaceMusicBox, EventType::PlaceMusicBox,
                  EventType::PlaceMusicBox, EventType::MuteOthers, EventType::Mute, EventType::Mute,
                  EventType::Mute, EventType::MuteOthers, EventType::UnMute, EventType::UnMute,
                  EventType::UnMute, EventType::Mute, EventType::Mute}));
    r.s.Wait(0.5);

    r.parts.replayBtn->Click();
    const double clicked = r.Now();
    // Subtracting the time already passed makes the wait end at a fixed moment after the click. At
    // 1.7 s the second toggle, recorded at about 1.5 s, has run, and the take of 2.0 s has not yet
    // ended and cleared the stage.
    r.s.Wait(1.7 - (r.Now() - clicked));
    ASSERT_TRUE(r.recorder->isReplaying);
    EXPECT_FALSE(r.Muted(r.a));
    EXPECT_FALSE(r.Muted(r.b));
    EXPECT_TRUE(r.Muted(r.c));
    EXPECT_TRUE(r.Muted(r.d));
    EXPECT_EQ(r.s.LogCount("[静音其他] 触发Character=A"), 2);
    EXPECT_EQ(r.s.LogCount("[执行] Character=A, 当前ID=1, 目标事件类型=MuteOthers"), 2);
}

TEST(AudioRecordManagerTest,
     AReplayedRemovalEmptiesThePerformerAtOnceWithoutSinkingAndFreesTheIcon) {
    RecorderStage r;
    r.s.Open();
    r.Record(2.0, [&] {
        r.s.Drop(r.icons[0], r.s.ScreenOf(r.a));
        r.s.Wait(1.0);
        r.a->PushThis();  // the live tap: sinks, and empties 0.3 s later
        // Longer than the 0.3 s of the sinking, so the performer is empty before the take stops.
        // The two events counted below show that the tap is reported once, not again when the
        // performer empties.
        r.s.Wait(0.6);
    });
    ASSERT_EQ(r.recorder->audioEvents.size(), 2u);
    EXPECT_EQ(r.recorder->audioEvents[1].eventType, EventType::RemoveMusicBox);
    EXPECT_EQ(r.recorder->audioEvents[1].musicBoxId, "1");
    r.s.Wait(0.5);

    r.parts.replayBtn->Click();
    ASSERT_TRUE(r.s.t.StepUntil([&] { return r.a->id == "1"; }, 1.0));
    EXPECT_TRUE(r.icons[0]->isSelected);
    const float height = r.a->Object().Position().y;
    float lowest = height;
    // Follows the height in each frame until the box is gone. The lowest value is compared
    // exactly, so even a sink of a single frame would show. The second condition ends the loop if
    // the replay is over without a removal.
    while (r.a->id == "1" && r.recorder->isReplaying) {
        r.s.t.Step();
        lowest = std::min(lowest, r.a->Object().Position().y);
    }
    EXPECT_EQ(r.a->id, "0");
    EXPECT_FALSE(r.icons[0]->isSelected);
    EXPECT_EQ(lowest, height) << "no sink";
    EXPECT_TRUE(r.s.Logged("[移除音乐盒] Character=A"));
}

TEST(AudioRecordManagerTest, AReplayedPlacementWaitsOutTheWarmUpAndThenPlaysTheRecordedClip) {
    // Whatever clip the performer's own warm-up draws, the recorded one sounds.
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // A single seed could draw clip 1 by chance and hide a replay that ignores the recorded
        // index.
        RecorderStage r(seed);
        r.s.Open();
        const auto& recordedClip = r.s.Entry("1").audioClips[1];
        // The second placement comes at 3 s and its warm-up ends at about 5 s. A take of 6 s
        // leaves time to hear the clip before the end of the replay clears the stage.
        r.Record(6.0, [&] {
            r.a->UpdateCharacter("1");
            r.s.Wait(3.0);
            r.a->PlayAudioClip(1, true);
        });
        ASSERT_EQ(r.recorder->audioEvents.size(), 2u);
        ASSERT_EQ(r.recorder->audioEvents[1].clipIndex, 1);
        r.s.Wait(0.5);

        r.parts.replayBtn->Click();
        const double clicked = r.Now();
        // The second placement runs at 3 s, after the first one's warm-up
        // (0.5 s to 2.5 s), and takes a warm-up of its own.
        r.s.Wait(3.1 - (r.Now() - clicked));
        // Just after the second placement the performer has no clip, though the first warm-up had
        // ended: placing a box again starts over. The clip must still be missing at 4.9 s and be
        // there at 5.1 s, on either side of 3 + 2 = 5 s.
        EXPECT_EQ(r.a->audioSource->Clip(), nullptr) << "seed " << seed;
        r.s.Wait(4.9 - (r.Now() - clicked));
        EXPECT_EQ(r.a->audioSource->Clip(), nullptr) << "seed " << seed << ": still warming up";
        r.s.Wait(5.1 - (r.Now() - clicked));
        EXPECT_EQ(r.a->audioSource->Clip(), recordedClip) << "seed " << seed;
        EXPECT_TRUE(r.a->audioSource->IsPlaying()) << "seed " << seed;
        EXPECT_TRUE(r.s.Logged("[播放音频] Character=A, 音频索引=1")) << "seed " << seed;
    }
}

TEST(AudioRecordManagerTest, AnEventOfAPerformerNoLongerOnTheStageIsSkippedWithAnError) {
    RecorderStage r;
    r.s.Open();
    r.Record(1.5, [&] {
        r.recorder->RecordEvent("Ghost", "2", EventType::Mute);
        r.b->UpdateCharacter("2");
    });
    r.parts.replayBtn->Click();
    r.SecondsUntil([&] { return !r.recorder->isReplaying; });
    EXPECT_TRUE(r.s.Logged("[错误] 未找到Character: Ghost"));
    EXPECT_EQ(r.s.LogCount("[警告] 未找到Character: Ghost"), 2)
        << "one when recorded, one when replayed";
    // The skipped event does not end the replay: the placement of B, which follows it in the list,
    // still runs.
    EXPECT_TRUE(r.s.Logged("[放置音乐盒] Character=B, MusicBoxID=2"));
}

TEST(AudioRecordManagerTest, StoppingAReplayReturnsToFreePlayWithAClearedStage) {
    RecorderStage r;
    r.s.Open();
    r.Record(3.0, [&] {
        r.a->UpdateCharacter("1");
        r.s.Wait(2.0);
        r.b->UpdateCharacter("2");
    });
    r.icons[2]->isSelected = true;  // whatever the icons showed before
    r.parts.replayBtn->Click();
    EXPECT_FALSE(r.icons[2]->isSelected) << "every music box is free when the replay begins";
    // One second in, the placement of A has run and that of B, recorded at 2 s, has not, so the
    // stop falls between the two.
    r.s.Wait(1.0);
    ASSERT_EQ(r.a->id, "1");
    r.parts.stopReplayBtn->Click();
    EXPECT_FALSE(r.recorder->isReplaying);
    EXPECT_TRUE(r.parts.recordPanel->ActiveSelf());
    EXPECT_FALSE(r.parts.replayPanel->ActiveSelf());
    EXPECT_FALSE(r.parts.stopReplayBtn->Object().ActiveSelf());
    // Four seconds after the click, past both the event of B and the 3 s of the take. Had anything
    // of the replay gone on after the stop, it would have shown by now.
    r.s.Wait(3.0);
    EXPECT_EQ(r.a->id, "0");
    EXPECT_EQ(r.b->id, "0") << "later events are not run";
    // This line marks a replay that ran to its end; a stopped one does not write it.
    EXPECT_FALSE(r.s.Logged("[重放结束]"));
    EXPECT_EQ(r.recorder->audioEvents.size(), 2u) << "the recording remains";
}

TEST(AudioRecordManagerTest, AReplayPlaysTheLoopsTheTakeDrewForEachDroppedBox) {
    // The warm-ups of the take and of the replay draw from the same two
    // loops of "1"; only the recorded draw makes them agree every time.
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        RecorderStage r(seed);
        r.s.Open();
        std::vector<const engine::AudioClip*> heard;
        r.Record(4.0, [&] {
            r.s.Wait(0.2);
            r.s.Drop(r.icons[0], r.s.ScreenOf(r.a));
            r.s.Wait(0.3);
            r.b->UpdateCharacter("1");
            r.s.Wait(2.5);
            // Read about 3.0 s into the take. The boxes came at about 0.2 s and 0.5 s, so with
            // warm-ups of 2 s both loops have been drawn by then.
            heard = {r.a->audioSource->Clip().get(), r.b->audioSource->Clip().get()};
        });
        ASSERT_NE(heard[0], nullptr);
        ASSERT_NE(heard[1], nullptr);
        std::vector<int> recorded;
        for (const auto& event : r.recorder->audioEvents)
            recorded.push_back(event.clipIndex);
        ASSERT_EQ(recorded.size(), 2u);
        const auto& clips = r.s.Entry("1").audioClips;
        EXPECT_EQ(clips[static_cast<std::size_t>(recorded[0])].get(), heard[0]) << "seed " << seed;
        EXPECT_EQ(clips[static_cast<std::size_t>(recorded[1])].get(), heard[1]) << "seed " << seed;
        r.s.Wait(0.5);

        r.parts.replayBtn->Click();
        const double clicked = r.Now();
        // In the replay both placements run at about 0.5 s and finish their warm-up at about 2.5
        // s. At 3.2 s both loops sound, and the take of 4 s has not yet ended.
        r.s.Wait(3.2 - (r.Now() - clicked));
        ASSERT_TRUE(r.recorder->isReplaying);
        EXPECT_EQ(r.a->audioSource->Clip().get(), heard[0]) << "seed " << seed;
        EXPECT_EQ(r.b->audioSource->Clip().get(), heard[1]) << "seed " << seed;
        EXPECT_TRUE(r.a->audioSource->IsPlaying());
        EXPECT_TRUE(r.b->audioSource->IsPlaying());
    }
}

TEST(AudioRecordManagerTest, ADrawnLoopReachesOnlyThePlacementItBelongsTo) {
    RecorderStage r;
    r.s.Open();
    r.StartRecording();
    const AudioRecordManager::EventRef first =
        r.recorder->RecordEvent("A", "1", EventType::PlaceMusicBox);
    ASSERT_TRUE(first);
    // The new take gets an event at the same place in the list, for the same performer and box.
    // `first` must still be told apart from it, or a late draw from the old take would change the
    // new one.
    r.parts.stopRecordBtn->Click();
    r.parts.restartBtn->Click();
    ASSERT_TRUE(r.s.t.StepUntil([&] { return r.recorder->isRecording; }, 4.0));
    const AudioRecordManager::EventRef second =
        r.recorder->RecordEvent("A", "1", EventType::PlaceMusicBox);
    const AudioRecordManager::EventRef mute = r.recorder->RecordEvent("A", "1", EventType::Mute);
    ASSERT_EQ(r.recorder->audioEvents.size(), 2u);

    // Each of the first three calls misses one condition: the take, the performer, then the type
    // of event. The last one meets all three and is the only one to set a clip.
    r.recorder->SetDrawnClip(first, "A", 1);
    EXPECT_EQ(r.recorder->audioEvents[0].clipIndex, -1) << "the first take is gone";
    r.recorder->SetDrawnClip(second, "B", 1);
    EXPECT_EQ(r.recorder->audioEvents[0].clipIndex, -1) << "another performer's placement";
    r.recorder->SetDrawnClip(mute, "A", 1);
    EXPECT_EQ(r.recorder->audioEvents[1].clipIndex, -1) << "a mute is no placement";
    r.recorder->SetDrawnClip(second, "A", 1);
    EXPECT_EQ(r.recorder->audioEvents[0].clipIndex, 1);
    EXPECT_EQ(r.recorder->audioEvents[1].clipIndex, -1);
}

TEST(AudioRecordManagerTest, EventsOfOneMomentReplayInOneFrame) {
    // A mute-all reports four mutes at one time. Whatever the moment, its
    // replay mutes all four in the same frame, never three now and one later.
    for (int run = 0; run < 30; ++run) {
        RecorderStage r(static_cast<std::uint32_t>(100 + run));
        r.s.Open();
        r.Record(1.6 + 0.011 * run, [&] {
            r.a->UpdateCharacter("1");
            r.b->UpdateCharacter("2");
            r.c->UpdateCharacter("3");
            r.d->UpdateCharacter("4");
            // The wait runs from 0.7 s to about 1.2 s in steps slightly longer than a frame, so
            // the mutes fall at shifting moments, after the half second of preparation and before
            // the take ends at 1.6 s or later.
            r.s.Wait(0.7 + 0.0173 * run);
            r.s.conductor->MuteAll();
        });
        // Four placements and four mutes, none merged, since each names another performer.
        ASSERT_EQ(r.recorder->audioEvents.size(), 8u);
        r.s.Wait(0.5);
        r.parts.replayBtn->Click();
        int split = 0;
        int muted = 0;
        // `muted` is counted anew after each frame, and `split` grows when one to three performers
        // are silent. The loop also ends with the replay, so mutes that do not come leave `muted`
        // below four and fail the check after it.
        while (r.recorder->isReplaying && muted < 4) {
            r.s.t.Step();
            muted = 0;
            for (const Character* p : {r.a, r.b, r.c, r.d})
                muted += r.Muted(p) ? 1 : 0;
            if (muted > 0 && muted < 4)
                ++split;
        }
        EXPECT_EQ(muted, 4) << "run " << run;
        EXPECT_EQ(split, 0) << "run " << run << ": the mutes fell into different frames";
    }
}

TEST(AudioRecordManagerTest, TheReplaySelectsOnlyTheFirstIconOfAMusicBox) {
    RecorderStage r;
    // Added after the other icons and before Open, so it is found as the fifth one and comes
    // behind icons[0], which has the same id.
    DragHandler* twin = r.s.AddIcon("Icon1Twin", "1", {900.0f, 100.0f});
    r.s.Open();
    ASSERT_EQ(r.recorder->dragHandlers.size(), 5u);
    r.recorder->UpdateDragHandlerSelection("1", true);
    EXPECT_TRUE(r.icons[0]->isSelected);
    EXPECT_FALSE(twin->isSelected) << "only the first icon with the id";
    twin->isSelected = true;
    // Freeing follows the same rule as selecting: only the first icon with the id is touched, so
    // the twin keeps the mark set by hand.
    r.recorder->UpdateDragHandlerSelection("1", false);
    EXPECT_FALSE(r.icons[0]->isSelected);
    EXPECT_TRUE(twin->isSelected);
    // An id that no icon carries changes nothing.
    r.recorder->UpdateDragHandlerSelection("9", true);
    for (const DragHandler* icon : r.icons)
        EXPECT_FALSE(icon->isSelected);
}

TEST(AudioRecordManagerTest, EventTypesKeepTheirValuesAndAreWrittenByName) {
    struct Row {
        EventType type;
        int value;
        const char* name;
    };
    // Pins both the number and the name of each type, so reordering the enumerators or renaming
    // one fails here. The names also appear in the log lines that other tests compare word for
    // word.
    for (const Row& row :
         {Row{EventType::PlaceMusicBox, 0, "PlaceMusicBox"},
          Row{EventType::RemoveMusicBox, 1, "RemoveMusicBox"}, Row{EventType::Mute, 2, "Mute"},
          Row{EventType::UnMute, 3, "UnMute"}, Row{EventType::MuteOthers, 4, "MuteOthers"}}) {
        EXPECT_EQ(static_cast<int>(row.type), row.value) << row.name;
        EXPECT_EQ(AudioRecordManager::EventTypeName(row.type), row.name);
    }
}

}  // namespace
}  // namespace KAV
