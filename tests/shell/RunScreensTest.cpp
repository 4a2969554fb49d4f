// The collect run's screens as a player meets them: the in-play screen with
// its pause button, the pause screen's resume and return, the end screen's
// win and loss, and the 30 s bought with a video.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunScreensFixture.h"
#include "shell/screens/Main_UI.h"

namespace KAV::shelltest {
namespace {

using Stage = ParameterManager::GameStageType;

// These tests play the collect run by tapping canvas paths and stepping the frame clock, then read
// the outcome from ParameterManager's static stage, the engine's time scale, the screens shown,
// the logged native-ad requests and the stored coins. A test that needs a quick end sets
// scoreTarget or countdownTimer before it enters the run. OfferTest builds on a lost run: it opens
// the prompt, feeds in a video answer and checks whether the run goes on. Leaving for the menu
// takes a two-second hand-over, so those tests step just past it before they look for Main_UI.
std::vector<std::string> Names(const std::vector<UIBase*>& screens) {
    std::vector<std::string> names;
    for (const UIBase* ui : screens)
        names.push_back(ui->Object().Name());
    return names;
}

TEST_F(RunScreensTest, TheRunOpensWithTheInPlayScreenWhosePauseButtonTakesTheTap) {
    EnterRun();
    engine::SceneObject* pause = Canvas()->Find("Game_UI/Pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(TopAt("Game_UI/Pause"), pause);
    auto* label = Canvas()->Find("Game_UI/Pause/Text")->GetComponent<engine::Text>();
    EXPECT_EQ(label->text, "暂停");
    EXPECT_EQ(ParameterManager::GameStage, Stage::Playing);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(RunScreensTest, PauseHaltsTheRunAsksForThePauseNativeAndResumeGoesOn) {
    EnterRun();
    t.StepFor(1.0);
    Tap("Game_UI/Pause");
    EXPECT_EQ(engine::Time::Scale(), 0.0);
    EXPECT_EQ(ParameterManager::GameStage, Stage::Pause);
    EXPECT_TRUE(Shown("Pause_UI"));
    EXPECT_EQ(t.Log().Count(kPauseNative), 1) << "once, before its first frame";
    EXPECT_EQ(platform.Count(kVivoNative), 1);

    // Read after the pause has taken effect, so the comparison can be exact: a single running
    // frame in the next three seconds would change it.
    const float left = rules->countdownTime;
    t.StepFor(3.0);
    EXPECT_EQ(rules->countdownTime, left) << "the countdown stands while paused";
    // TopAt gives the object that a tap at this spot would reach, so this checks the layering and
    // not merely that Pause_UI is active.
    EXPECT_NE(TopAt("Game_UI/Pause"), Canvas()->Find("Game_UI/Pause"))
        << "the pause screen covers the run's buttons";

    Tap("Pause_UI/Panel/ResumeButton");
    EXPECT_EQ(engine::Time::Scale(), 1.0);
    EXPECT_EQ(ParameterManager::GameStage, Stage::Playing);
    EXPECT_FALSE(Shown("Pause_UI"));
    EXPECT_TRUE(Shown("Game_UI"));
    t.StepFor(1.0);
    // The expected drop is one second plus one frame, give or take two frames. A drop from 59/60 s
    // to 63/60 s therefore passes, which leaves room for the frames spent around the tap.
    EXPECT_NEAR(rules->countdownTime, left - 1.0f - 1.0f / 60.0f, 2.0f / 60.0f);

    // A later pause is a new appearance: one more request, through OnShow.
    Tap("Game_UI/Pause");
    EXPECT_TRUE(Shown("Pause_UI"));
    EXPECT_EQ(engine::Time::Scale(), 0.0);
    EXPECT_EQ(t.Log().Count(kPauseNative), 2);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(RunScreensTest, PauseThenReturnRunsTimeAtOnceAndShowsTheMenuAfterTheHandOver) {
    EnterRun();
    Tap("Game_UI/Pause");
    ASSERT_EQ(engine::Time::Scale(), 0.0);
    Tap("Pause_UI/Panel/ReturnToMainButton");
    // The hand-over is timed on scaled time. If the scale stayed at 0 until the menu appeared, the
    // wait would never end.
    EXPECT_EQ(engine::Time::Scale(), 1.0) << "at once, so the hand-over can elapse";
    EXPECT_TRUE(Shown("LoadingUI"));
    EXPECT_TRUE(Shown("Pause_UI")) << "the pause screen stays until the hand-over";
    // 1.8 s stops short of the two-second hand-over and the further 0.3 s brings it to 2.1 s. The
    // two looks separate the scene change, which comes first, from the change of screens.
    t.StepFor(1.8);
    EXPECT_EQ(ActiveScene(), kMain) << "the menu scene has loaded behind the loading screen";
    EXPECT_TRUE(Shown("LoadingUI"));
    EXPECT_TRUE(Shown("Pause_UI"));
    EXPECT_FALSE(Shown("Main_UI"));
    t.StepFor(0.3);
    EXPECT_EQ(ActiveScene(), kMain);
    // Comparing the whole list also proves that LoadingUI, Pause_UI and Game_UI are gone, which a
    // check of Main_UI alone would not.
    EXPECT_EQ(Names(Manager().GetActiveUIs()), std::vector<std::string>{"Main_UI"});
    // BuildMain counts its runs, so 2 means that the return really built the main scene again.
    EXPECT_EQ(mainBuilds, 2);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(RunScreensTest, AWonRunShowsTheWinAndPaysTheBonusOnEveryWonAppearance) {
    scoreTarget = 0;  // won on the first playing frame
    EnterRun();
    End_UI* end = End();
    ASSERT_NE(end, nullptr);
    ASSERT_TRUE(Shown("End_UI"));
    EXPECT_TRUE(Active(end->win_Obj));
    EXPECT_FALSE(Active(end->lose_Obj));
    EXPECT_FALSE(end->reGameButton->Object().ActiveSelf());
    EXPECT_EQ(end->reGameText->text, "返回主页");
    EXPECT_EQ(Coins(), 1000);
    // Coins() and the stored value are checked apart, since the bonus has to reach the preferences
    // as well as the running count.
    EXPECT_EQ(Stored("Coins"), 1000);
    EXPECT_EQ(t.Log().Count(kResultNative), 1);
    t.StepFor(2.0);
    EXPECT_EQ(Coins(), 1000) << "once per appearance";

    Tap("End_UI/Panel/ReturnToMainButton");
    t.StepFor(2.1);
    ASSERT_TRUE(Shown("Main_UI"));
    ASSERT_FALSE(Shown("End_UI"));

    // The next won run: the screen is reused and shown through OnShow.
    EnterRunFromMenu();
    // The same pointer shows that no second End_UI was made. A bonus paid just at creation would
    // therefore leave the coins at 1000 here instead of 2000.
    EXPECT_EQ(End(), end);
    EXPECT_TRUE(Shown("End_UI"));
    EXPECT_EQ(Coins(), 2000);
    EXPECT_EQ(t.Log().Count(kResultNative), 2);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(RunScreensTest, ALostRunShowsTheLossWithTheOfferOfMoreTime) {
    countdownTimer = 0.0f;  // lost on the first playing frame
    EnterRun();
    End_UI* end = End();
    ASSERT_NE(end, nullptr);
    ASSERT_TRUE(Shown("End_UI"));
    EXPECT_TRUE(Active(end->lose_Obj));
    EXPECT_FALSE(Active(end->win_Obj));
    EXPECT_TRUE(end->reGameButton->Object().ActiveSelf());
    EXPECT_EQ(end->reGameText->text, "增加");
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(t.Log().Count(kResultNative), 1);
    // An active button can still lie under another object. This makes sure that the tap which
    // opens the offer would land on it.
    EXPECT_EQ(TopAt("End_UI/Panel/ReGameButton"), &end->reGameButton->Object());
    EXPECT_EQ(Errors(), 0);
}

TEST_F(RunScreensTest, ScreensMadeWithoutTheirPartsNameWhatIsMissingAndStillAnswer) {
    scoreTarget = 0;
    EnterRun();
    // Bare screens: no children at all.
    auto* end = t.Create("BareEnd", Canvas())->AddComponent<End_UI>();
    auto* pause = t.Create("BarePause", Canvas())->AddComponent<Pause_UI>();
    t.Create("BareGame", Canvas())->AddComponent<Game_UI>();
    // The missing parts are reported once the new components have run their first frame, so the
    // log is read after this step.
    t.Step();
    for (const char* line :
         {"BareEnd: no button at \"Panel/ReGameButton\"",
          "BareEnd: no button at \"Panel/ReturnToMainButton\"",
          "BareEnd: no object at \"Panel/Win\"", "BareEnd: no object at \"Panel/Lose\"",
          "BareEnd: no label at \"Panel/ReGameButton/Text\"",
          "BarePause: no button at \"Panel/ResumeButton\"",
          "BarePause: no button at \"Panel/ReturnToMainButton\"",
          "UIBase: BareGame has no child at \"Pause\""})
        EXPECT_TRUE(t.Log().Has(line)) << line;
    // The balance is read after that frame, so the difference of 1000 belongs to the HandleOnShow
    // call alone. The run was won through scoreTarget, which is why the call pays at all.
    const int coins = Coins();
    end->HandleOnShow();
    EXPECT_EQ(Coins(), coins + 1000) << "the bonus needs no part of the screen";
    pause->ResumeGame();
    EXPECT_EQ(engine::Time::Scale(), 1.0);
    EXPECT_FALSE(pause->Object().ActiveSelf());
}

// A lost run with the offer's prompt up.
class OfferTest : public RunScreensTest {
protected:
    // The ASSERT macros return from the function they stand in, so this helper has to stay void.
    void LoseAndAsk() {
        // This has to be set before the run is entered, because the loss comes on its first
        // playing frame. The branch below picks the way in, so the helper can be called again
        // after a return to the menu, as the loop in NoRewardNoTime does.
        countdownTimer = 0.0f;
        if (bridge)
            EnterRunFromMenu();
        else
            EnterRun();
        ASSERT_TRUE(Shown("End_UI"));
        Tap("End_UI/Panel/ReGameButton");
        // This is the prompt opened by this tap. Once it has been answered it is gone, and a later
        // offer has to be fetched again through Prompt().
        prompt = Prompt();
        ASSERT_NE(prompt, nullptr);
    }
    void Confirm() { TapOn(&prompt->ConfirmBtn->Object(), "confirm"); }
    // The stage, the flag and the countdown are checked together because a resumed run changes all
    // three, so a partial resume is caught as well.
    void ExpectStillOver() {
        EXPECT_TRUE(Shown("End_UI"));
        EXPECT_TRUE(Active(End()->lose_Obj));
        EXPECT_EQ(ParameterManager::GameStage, Stage::GameOver);
        EXPECT_TRUE(ParameterManager::isGameOver);
        EXPECT_EQ(rules->countdownTime, 0.0f);
    }
    PromptWnd* prompt = nullptr;
};

TEST_F(OfferTest, AWatchedVideoResumesTheSameRunWithThirtySecondsMore) {
    LoseAndAsk();
    EXPECT_EQ(prompt->titleText->text, "提示");
    EXPECT_EQ(prompt->contentText->text, "是否观看广告增加时间？");
    Confirm();
    t.Step();
    EXPECT_EQ(Prompt(), nullptr);
    EXPECT_EQ(platform.Count(kVideo), 1);
    ExpectStillOver();  // until the video's answer

    Answer(kVideo, 1);
    EXPECT_EQ(ParameterManager::GameStage, Stage::Playing);
    EXPECT_FALSE(ParameterManager::isGameOver);
    EXPECT_EQ(engine::Time::Scale(), 1.0);
    EXPECT_FALSE(Shown("End_UI"));
    EXPECT_TRUE(Shown("Game_UI"));
    // 30 s on what was left (0), less at most the frame of the answer.
    EXPECT_NEAR(rules->countdownTime, 30.0f, 1.5f / 60.0f);
    t.StepFor(1.0);
    EXPECT_NEAR(rules->countdownTime, 29.0f, 2.0f / 60.0f) << "the countdown runs again";

    // The bought time runs out too: the same end screen, lost again.
    t.StepFor(29.5);
    EXPECT_TRUE(Shown("End_UI"));
    EXPECT_TRUE(Active(End()->lose_Obj));
    // One request for the first loss and one for this loss, although both use the same screen.
    EXPECT_EQ(t.Log().Count(kResultNative), 2);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(OfferTest, NoRewardNoTime) {
    // The optional keeps silence apart from an answer of 0, which is a case of its own. An answer
    // of 1 is the one that earns the time.
    struct Case {
        const char* name;
        bool confirm;
        std::optional<int> answer;  // none: the platform never answers
    };
    for (const Case& c :
         {Case{"cancelled prompt", false, std::nullopt}, Case{"video closed early", true, 0},
          Case{"video failed", true, -1}, Case{"no answer", true, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        LoseAndAsk();
        if (c.confirm)
            Confirm();
        else
            TapOn(&prompt->CancleBtn->Object(), "cancel");
        if (c.answer)
            Answer(kVideo, *c.answer);
        // The wait shows that nothing resumes the run later, for instance through a timeout when
        // no answer comes.
        t.StepFor(5.0);
        EXPECT_EQ(Prompt(), nullptr);
        ExpectStillOver();
        EXPECT_EQ(platform.Count(kVideo), c.confirm ? 1 : 0);
        // The offer still stands.
        Tap("End_UI/Panel/ReGameButton");
        ASSERT_NE(Prompt(), nullptr);
        TapOn(&Prompt()->ConfirmBtn->Object(), "confirm");
        Answer(kVideo, 1);
        EXPECT_FALSE(Shown("End_UI"));
        EXPECT_EQ(ParameterManager::GameStage, Stage::Playing);
        EXPECT_EQ(Errors(), 0);
        // The cases share one fixture. Without clearing, the video requests of one case would be
        // added to the count of the next, which expects exactly 0 or 1.
        platform.ids.clear();
        t.Log().Clear();
        // The resumed run is left by way of the pause screen, so the next case starts from the
        // menu with a run of its own. The 2.1 s cover the hand-over.
        Tap("Game_UI/Pause");
        Tap("Pause_UI/Panel/ReturnToMainButton");
        t.StepFor(2.1);
        ASSERT_TRUE(Shown("Main_UI"));
    }
}

}  // namespace
}  // namespace KAV::shelltest
