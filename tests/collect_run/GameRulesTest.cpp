/*
 * Plays short games of ParameterManager on an engine stepped frame by frame, checking score,
 * countdown, endings, pop-ups, pausing and teleporting, and finishes with the count-up Timer.
 * Calls such as AddScore and AddTime change values and texts at once, but a win or loss is decided
 * only when a frame is stepped, with the win tested before the loss. Stage and the over and win
 * flags are static, so they outlive an engine; the start of a game resets them. The GameRulesAlone
 * tests build their own engines, which lets one test run several games in turn.
 */
#include <gtest/gtest.h>

#include <string>

#include "RunFixture.h"
#include "collect_run/ParameterManager.h"
#include "collect_run/Timer.h"
#include "engine/core/Time.h"

namespace KAV::runtest {
namespace {

using Stage = SystemStage::GameStageType;

class GameRules : public RunTest {};

// At 0.02 s a frame, 50 frames make one second, so StepFor(0.25) covers about 12 frames.
engine::TestEngine::Options Frames() {
    engine::TestEngine::Options options;
    options.frameTime = 0.02;
    return options;
}

TEST_F(GameRules, GameStartSetsTheTextsTheCountdownAndPlaying) {
    // Leaves the static state as a finished, frozen game would, so the checks below prove that the
    // start of a game resets it rather than finding defaults.
    ParameterManager::GameStage = Stage::GameOver;
    ParameterManager::isGameOver = true;
    ParameterManager::isGameWin = true;
    engine::Time::SetScale(0.0);
    ParameterManager* rules = MakeRules(3000, 60.0f);
    addText->Object().SetActive(true);
    te.Step();

    EXPECT_TRUE(te.Log().Has("开始游戏"));
    EXPECT_EQ(ParameterManager::GameStage, Stage::Playing);
    EXPECT_FALSE(ParameterManager::isGameOver);
    EXPECT_FALSE(ParameterManager::isGameWin);
    EXPECT_FALSE(rules->GetIsGameWin());
    EXPECT_EQ(engine::Time::Scale(), 1.0);
    EXPECT_EQ(textScore->text, "0");
    EXPECT_EQ(textTarget->text, "3000");
    EXPECT_FALSE(addText->Object().ActiveSelf());
    // This frame's step was measured while the scale was still 0.
    EXPECT_EQ(countdownText->text, "01:00");
    EXPECT_EQ(rules->countdownTime, 60.0f);
    te.Step();
    // The countdown is now 59.98, and the text drops the fraction instead of rounding it, so it
    // falls to 00:59 after a single frame.
    EXPECT_EQ(countdownText->text, "00:59");
    EXPECT_NEAR(rules->countdownTime, 60.0f - 0.02f, 1e-4f);
}

TEST_F(GameRules, FormatTimeTruncatesTowardZeroAndKeepsTheSignOfEachPart) {
    ParameterManager* rules = MakeRules(1);
    struct Case {
        float seconds;
        const char* text;
    };
    // Minutes and seconds each truncate toward zero with their own sign: -65 is -1 minute and -5
    // seconds, giving "-01:-05", while -0.9 becomes plain 0 and loses its sign. Minutes do not
    // roll over into hours, and two digits are a minimum width, so 6000.5 gives "100:00".
    for (const Case& c : {Case{59.9f, "00:59"}, Case{125.0f, "02:05"}, Case{0.0f, "00:00"},
                          Case{-5.0f, "00:-05"}, Case{-0.9f, "00:00"}, Case{-65.0f, "-01:-05"},
                          Case{3600.0f, "60:00"}, Case{6000.5f, "100:00"}})
        EXPECT_EQ(rules->FormatTime(c.seconds), c.text) << c.seconds;
    // Values no clock shows still format rather than misbehave.
    EXPECT_EQ(rules->FormatTime(std::numeric_limits<float>::quiet_NaN()), "00:00");
    // 1e30 seconds is far beyond the range of an integer, so the test asks only for some text, not
    // a particular one.
    EXPECT_FALSE(rules->FormatTime(1e30f).empty());
}

TEST_F(GameRules, AScoreEqualToTheTargetWinsOnTheNextFrame) {
    ParameterManager* rules = MakeRules(100);
    te.Step();
    rules->AddScore(100);
    EXPECT_FALSE(ParameterManager::isGameOver);  // the score is not tested when it changes
    te.Step();
    EXPECT_TRUE(ParameterManager::isGameOver);
    EXPECT_TRUE(ParameterManager::isGameWin);
    EXPECT_EQ(ParameterManager::GameStage, Stage::GameOver);
    EXPECT_TRUE(rules->GetIsGameWin());
    EXPECT_TRUE(te.Log().Has("1"));
    EXPECT_EQ(engine::Time::Scale(), 1.0);  // an ending leaves the time scale alone
}

TEST(GameRulesAlone, ATargetOfZeroOrLessWinsOnTheFirstPlayingFrame) {
    for (int target : {0, -5}) {
        // A fresh engine for each target; the static flags still carry over from the previous pass
        // and are reset when the new game starts.
        engine::TestEngine local(Frames());
        ParameterManager* rules = local.Create("Rules")->AddComponentWith<ParameterManager>(
            [&](ParameterManager& r) { r.scoreTarget = target; });
        local.Step();
        EXPECT_TRUE(rules->GetIsGameWin()) << target;
        // Only the target was set, so 60 is the default game length. It is untouched because the
        // win, a score of 0 against a target of 0 or -5, is found before any time is taken off.
        EXPECT_FLOAT_EQ(rules->countdownTime, 60.0f) << "the countdown never ran";
    }
}

TEST(GameRulesAlone, AGameLengthOfZeroOrLessIsLostOnTheFirstPlayingFrame) {
    for (float length : {0.0f, -3.0f}) {
        engine::TestEngine local(Frames());
        ParameterManager* rules =
            local.Create("Rules")->AddComponentWith<ParameterManager>([&](ParameterManager& r) {
                // A positive target is needed here: with the default of 0 the game would be won
                // first, and the loss would never be reached.
                r.scoreTarget = 10;
                // countdownTimer is the length a game starts with; countdownTime, read in other
                // tests, is what remains of it.
                r.countdownTimer = length;
            });
        local.Step();
        EXPECT_TRUE(ParameterManager::isGameOver) << length;
        EXPECT_FALSE(ParameterManager::isGameWin) << length;
        EXPECT_FALSE(rules->GetIsGameWin());
    }
}

TEST_F(GameRules, TheLossComesTheFrameAfterTheCountdownReachesZero) {
    ParameterManager* rules = MakeRules(10, 0.1f);
    te.Step(5);  // 0.1 s: the countdown is at (or a hair around) zero
    EXPECT_FALSE(ParameterManager::isGameOver);
    EXPECT_NEAR(rules->countdownTime, 0.0f, 1e-5f);
    // Two frames cover float rounding. If five steps of 0.02 left a hair above zero, the first
    // frame takes it below and the second finds the loss; otherwise the first already does.
    te.Step(2);
    EXPECT_TRUE(ParameterManager::isGameOver);
    EXPECT_FALSE(ParameterManager::isGameWin);
}

TEST_F(GameRules, ReachingTheTargetAfterTheCountdownHitZeroStillWinsBecauseTheWinTestRunsFirst) {
    ParameterManager* rules = MakeRules(50, 0.02f);
    te.Step();  // counts 0.02 down to zero; the loss would come next frame
    ASSERT_LE(rules->countdownTime, 0.0f);
    ASSERT_FALSE(ParameterManager::isGameOver);
    rules->AddScore(50);
    // Both endings now apply, 50 points of 50 and no time left, so the result depends purely on
    // which test comes first.
    te.Step();
    EXPECT_TRUE(rules->GetIsGameWin());
}

TEST_F(GameRules, LosingTenSecondsWithFiveLeftShowsMinusFiveAndABlackMinusTenThenTheLoss) {
    ParameterManager* rules = MakeRules(1000, 5.0f);
    te.Step();
    // Puts back the 0.02 s that the first frame took, so the sum is 5 - 10 = -5.
    rules->ResetTimer(5.0f);
    rules->AddTime(-10.0f);
    // No frame has run since AddTime, so the call itself must refresh the countdown text and show
    // the pop-up.
    EXPECT_EQ(countdownText->text, "00:-05");
    EXPECT_TRUE(addTimeText->Object().ActiveSelf());
    EXPECT_EQ(addTimeText->text, "-10");
    EXPECT_EQ(addTimeText->color, engine::Color::Black());
    EXPECT_EQ(addTimeText->Object().LocalPosition(), glm::vec3(271.0f, 386.0f, 0.0f));
    te.Step();
    EXPECT_TRUE(ParameterManager::isGameOver);
    EXPECT_FALSE(ParameterManager::isGameWin);
}

TEST_F(GameRules, TheTimePopUpShowsPlusThirtyInYellowOrZeroInBlackAndGoesBackAfterHalfASecond) {
    ParameterManager* rules = MakeRules(1000);
    te.Step();
    rules->AddTime(30.0f);
    EXPECT_EQ(addTimeText->text, "+30");
    EXPECT_EQ(addTimeText->color, (engine::Color{1.0f, 0.92156863f, 0.015686275f, 1.0f}));
    // 60 seconds less one frame of 0.02, plus 30, makes 89.98.
    EXPECT_NEAR(rules->countdownTime, 90.0f - 0.02f, 1e-4f);
    // A second call while the first pop-up is still showing reuses the same text object. Zero gets
    // no sign and shares black with losses; yellow is for gains.
    rules->AddTime(0.0f);
    EXPECT_EQ(addTimeText->text, "0");
    EXPECT_EQ(addTimeText->color, engine::Color::Black());
    auto* rect = addTimeText->Object().GetComponent<engine::UIRect>();
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(271.0f, 386.0f));
    // 0.54 s is 27 frames, a little over the half second the pop-up lasts. It then hides and
    // returns from x 271 to its resting x of 230, but keeps its last text.
    te.StepFor(0.54);
    EXPECT_FALSE(addTimeText->Object().ActiveSelf());
    EXPECT_EQ(addTimeText->Object().LocalPosition(), glm::vec3(230.0f, 386.0f, 0.0f));
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(230.0f, 386.0f));
    EXPECT_EQ(addTimeText->text, "0");
}

TEST(GameRulesAlone, ScorePopUpTiersFollowTheScore) {
    struct Tier {
        int score;
        engine::Color color;
        float scale;
        float x;
    };
    const engine::Color white{1, 1, 1, 1};
    const engine::Color yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    const engine::Color red{1, 0, 0, 1};
    // The scores sit on both sides of each boundary: yellow starts at exactly 1000 and still
    // includes 10000, and red needs more than that. Each colour comes with its own end scale and x
    // position.
    for (const Tier& tier : {Tier{999, white, 1.2f, 700.0f}, Tier{1000, yellow, 1.5f, 800.0f},
                             Tier{10000, yellow, 1.5f, 800.0f}, Tier{10001, red, 2.0f, 900.0f}}) {
        engine::TestEngine local(Frames());
        engine::Text* popUp = local.Create("AddText")->AddComponent<engine::Text>();
        auto* rect = popUp->Object().AddComponent<engine::UIRect>();
        ParameterManager* rules =
            local.Create("Rules")->AddComponentWith<ParameterManager>([&](ParameterManager& r) {
                // Far above the largest tier score, so that adding it cannot win the game while
                // the pop-up is being watched.
                r.scoreTarget = 1000000;
                r.addText = popUp;
            });
        local.Step();
        rules->AddScore(tier.score);
        EXPECT_EQ(popUp->text, "+" + std::to_string(tier.score));
        EXPECT_TRUE(popUp->Object().ActiveSelf());
        EXPECT_EQ(popUp->color, tier.color) << tier.score;
        EXPECT_EQ(rect->anchoredPosition, glm::vec2(tier.x, -92.0f)) << tier.score;
        EXPECT_EQ(popUp->Object().LocalScale(), glm::vec3(1.0f)) << "the first frame blends at 0";
        // Halfway through the growth the scale must lie strictly between 1 and the tier's end
        // scale.
        local.StepFor(0.25);
        EXPECT_GT(popUp->Object().LocalScale().x, 1.0f);
        EXPECT_LT(popUp->Object().LocalScale().x, tier.scale);
        local.StepFor(0.3);  // past the growth: the end scale, held
        EXPECT_FLOAT_EQ(popUp->Object().LocalScale().x, tier.scale) << tier.score;
        EXPECT_TRUE(popUp->Object().ActiveSelf());
        // About 1.05 s after the score the pop-up is gone, with scale and position restored so
        // that the next one starts from the same state.
        local.StepFor(0.5);
        EXPECT_FALSE(popUp->Object().ActiveSelf());
        EXPECT_EQ(popUp->Object().LocalScale(), glm::vec3(1.0f));
        EXPECT_EQ(rect->anchoredPosition, glm::vec2(650.0f, -92.0f));
        EXPECT_EQ(rules->scoreCurrent, tier.score);
    }
}

TEST_F(GameRules, WhilePausedNeitherTheCountdownNorThePopUpsMove) {
    ParameterManager* rules = MakeRules(100000);
    te.Step();
    rules->AddScore(50);
    te.Step(5);
    ParameterManager::PauseGame();
    EXPECT_EQ(engine::Time::Scale(), 0.0);
    te.Step();  // the growth step the last running frame measured
    const float remaining = rules->countdownTime;
    const glm::vec3 scale = addText->Object().LocalScale();
    // 200 frames are 4 s of unscaled time, well past the pop-up's life of about a second, so
    // anything running on unscaled time would show up here.
    te.Step(200);
    EXPECT_EQ(rules->countdownTime, remaining);
    EXPECT_EQ(addText->Object().LocalScale(), scale);
    EXPECT_TRUE(addText->Object().ActiveSelf());
    EXPECT_EQ(ParameterManager::GameStage, Stage::Pause);

    ParameterManager::ResumeGame();
    // 1.1 s leaves room for a first frame still measured at scale 0: the countdown still loses
    // more than one second, and the pop-up has time to finish.
    te.StepFor(1.1);
    EXPECT_LT(rules->countdownTime, remaining - 1.0f);
    EXPECT_FALSE(addText->Object().ActiveSelf());
}

TEST(GameRulesAlone, GetIsGameWinIsFalseDuringPlayEvenAfterAFormerGameWasWon) {
    {
        // The inner block destroys the won game's engine before the next is built, while the
        // static win flag stays true. The new game must clear it.
        engine::TestEngine former(Frames());
        former.Create("Rules")->AddComponent<ParameterManager>();  // target 0: a win
        former.Step();
        ASSERT_TRUE(ParameterManager::isGameWin);
    }
    engine::TestEngine te(Frames());
    ParameterManager* rules = te.Create("Rules")->AddComponentWith<ParameterManager>(
        [](ParameterManager& r) { r.scoreTarget = 100; });
    te.Step();
    EXPECT_FALSE(rules->GetIsGameWin());
    EXPECT_FALSE(ParameterManager::isGameWin);
}

TEST_F(GameRules, ExtraTimeAfterALossContinuesTheSameGame) {
    ParameterManager* rules = MakeRules(500, 0.04f);
    te.Step();
    rules->AddScore(200);
    te.Step(3);
    ASSERT_TRUE(ParameterManager::isGameOver);
    ASSERT_FALSE(rules->GetIsGameWin());
    const float left = rules->countdownTime;

    ParameterManager::ResumeGame();
    // The added time has to arrive before the next frame: with the countdown still at or below
    // zero, the loss test would end the game again. Score and stage then carry on from the same
    // game.
    rules->AddTime(30.0f);
    EXPECT_FLOAT_EQ(rules->countdownTime, left + 30.0f);
    te.Step(10);
    EXPECT_FALSE(ParameterManager::isGameOver);
    EXPECT_EQ(rules->scoreCurrent, 200);
    EXPECT_EQ(ParameterManager::GameStage, Stage::Playing);
}

TEST_F(GameRules, ResetGamePausesAndClearsTheFlags) {
    // A target of 0 wins on the first frame, a quick way to have both flags set before the reset.
    // An ending leaves the time scale at 1, so the 0 below comes from ResetGame.
    ParameterManager* rules = MakeRules(0);
    te.Step();
    ASSERT_TRUE(rules->GetIsGameWin());
    rules->ResetGame();
    EXPECT_EQ(ParameterManager::GameStage, Stage::Pause);
    EXPECT_EQ(engine::Time::Scale(), 0.0);
    EXPECT_FALSE(ParameterManager::isGameOver);
    EXPECT_FALSE(rules->GetIsGameWin());
}

TEST_F(GameRules, TeleportMovesThePlayerToTheAnchorAndRefusesAnchorsThatDoNotExist) {
    ParameterManager* rules = MakeRules(100, 60.0f, 4);
    te.Step();
    rules->Teleport(3);
    EXPECT_EQ(player->Position(), glm::vec3(300.0f, 1.0f, 0.0f));
    // With four anchors the valid indexes are 0 to 3, so these try one below, one just past the
    // end and one far past it. The player must stay where the last valid teleport put it.
    for (int bad : {-1, 4, 99}) {
        rules->Teleport(bad);
        EXPECT_EQ(player->Position(), glm::vec3(300.0f, 1.0f, 0.0f)) << bad;
    }
}

TEST_F(GameRules, TimerCountsUpAndWrapsToZeroAtAnHour) {
    engine::Text* clock = MakeText("Clock");
    Timer* timer =
        te.Create("Timer")->AddComponentWith<Timer>([&](Timer& t) { t.timerText = clock; });
    te.Step();
    EXPECT_EQ(clock->text, "总时间: 00:00");
    te.SetFrameTime(61.5);
    te.Step();
    EXPECT_EQ(clock->text, "总时间: 01:01");
    // The clock already holds 0.02 + 61.5 = 61.52 s, so this frame brings it to 3599.5, the last
    // second before the wrap.
    te.SetFrameTime(3599.5 - 61.52);
    te.Step();
    EXPECT_EQ(clock->text, "总时间: 59:59");
    te.SetFrameTime(1.0);
    te.Step();  // carries it to 3600 or beyond: back to 0, not to the excess
    EXPECT_EQ(timer->Seconds(), 0.0f);
    EXPECT_EQ(clock->text, "总时间: 00:00");
}

}  // namespace
}  // namespace KAV::runtest
