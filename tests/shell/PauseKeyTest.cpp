// The collect run's pause from the keyboard and from the player going away:
// Escape pauses the run as the pause button does and resumes it from the
// pause screen; the window losing the focus pauses it like a phone's app
// going to the background. Neither does anything while the button could
// not be pressed.

#include <gtest/gtest.h>

#include "RunScreensFixture.h"

namespace KAV::shelltest {
namespace {

using Stage = ParameterManager::GameStageType;

class PauseKeyTest : public RunScreensTest {
protected:
    // Escape down for one frame, then up.
    void PressEscape() {
        engine::Input::Feed().SetKey("Escape", true);
        t.Step();
        engine::Input::Feed().SetKey("Escape", false);
        t.Step();
    }
    void LoseFocus() {
        engine::Input::Feed().SetFocused(false);
        t.Step();
    }
    void GainFocus() {
        engine::Input::Feed().SetFocused(true);
        t.Step();
    }
    void ExpectPaused() {
        EXPECT_EQ(engine::Time::Scale(), 0.0);
        EXPECT_EQ(ParameterManager::GameStage, Stage::Pause);
        EXPECT_TRUE(Shown("Pause_UI"));
    }
    void ExpectPlaying() {
        EXPECT_EQ(engine::Time::Scale(), 1.0);
        EXPECT_EQ(ParameterManager::GameStage, Stage::Playing);
        EXPECT_FALSE(Shown("Pause_UI"));
        EXPECT_TRUE(Shown("Game_UI"));
    }
};

TEST_F(PauseKeyTest, EscapePausesAsTheButtonDoesAndEscapeAgainResumes) {
    EnterRun();
    // The button shows its key, as the run's round buttons show theirs.
    engine::SceneObject* key = Canvas()->Find("Game_UI/Pause/Key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetComponent<engine::Text>()->text, "Esc");
    EXPECT_EQ(TopAt("Game_UI/Pause/Key"), Canvas()->Find("Game_UI/Pause"));
    t.StepFor(1.0);
    PressEscape();
    ExpectPaused();
    EXPECT_EQ(t.Log().Count(kPauseNative), 1) << "the pause screen's native, as from the button";
    const float left = rules->countdownTime;
    t.StepFor(2.0);
    EXPECT_EQ(rules->countdownTime, left);
    ExpectPaused();  // the press that paused did not also resume

    PressEscape();
    ExpectPlaying();
    t.StepFor(1.0);
    EXPECT_LT(rules->countdownTime, left - 0.9f) << "the countdown runs again";

    // Key and button mix: Escape pauses, the button resumes, and round again.
    PressEscape();
    ExpectPaused();
    Tap("Pause_UI/Panel/ResumeButton");
    ExpectPlaying();
    Tap("Game_UI/Pause");
    ExpectPaused();
    PressEscape();
    ExpectPlaying();
    EXPECT_EQ(t.Log().Count(kPauseNative), 3);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(PauseKeyTest, AHeldEscapePausesOnceAndResumesOnlyOnTheNextPress) {
    EnterRun();
    engine::Input::Feed().SetKey("Escape", true);
    t.StepFor(1.0);
    ExpectPaused();
    engine::Input::Feed().SetKey("Escape", false);
    t.Step();
    ExpectPaused();
    PressEscape();
    ExpectPlaying();
}

TEST_F(PauseKeyTest, LosingTheFocusPausesAndComingBackLeavesThePauseToThePlayer) {
    EnterRun();
    t.StepFor(0.5);
    LoseFocus();
    ExpectPaused();
    GainFocus();
    EXPECT_EQ(t.Log().Count(kPauseNative), 1) << "asked as the pause screen starts";
    t.StepFor(1.0);
    ExpectPaused();
    // Away again from the pause screen: nothing more happens.
    LoseFocus();
    GainFocus();
    ExpectPaused();
    EXPECT_EQ(t.Log().Count(kPauseNative), 1);
    PressEscape();
    ExpectPlaying();
    EXPECT_EQ(Errors(), 0);
}

TEST_F(PauseKeyTest, NothingWhileTheButtonCouldNotBePressed) {
    // On the loading screen into the run: the in-play screen is not up yet.
    StartMain();
    BuildEntry();
    Manager().ShowUI<LoadingUI>("LoadingUI", kCollectRun, 2.0f, [this] {
        Manager().ShowUI<Game_UI>("Game_UI", -1, 0.0f, nullptr);
        Manager().HideUI("Main_UI");
    });
    t.StepFor(1.0);
    PressEscape();
    LoseFocus();
    GainFocus();
    EXPECT_EQ(engine::Time::Scale(), 1.0);
    EXPECT_FALSE(Shown("Pause_UI"));
    t.StepFor(1.1);
    ASSERT_TRUE(Shown("Game_UI"));
    rules = ParameterManager::Instance();
    ASSERT_NE(rules, nullptr);

    // The pause button hidden by the scene: no pause from the key either.
    engine::SceneObject* button = Canvas()->Find("Game_UI/Pause");
    ASSERT_NE(button, nullptr);
    button->SetActive(false);
    PressEscape();
    LoseFocus();
    GainFocus();
    EXPECT_EQ(ParameterManager::GameStage, Stage::Playing);
    EXPECT_FALSE(Shown("Pause_UI"));
    button->SetActive(true);

    // On the way home from the pause screen the loading screen lies above
    // it: Escape does not resume a run that is being left.
    PressEscape();
    ASSERT_TRUE(Shown("Pause_UI"));
    Tap("Pause_UI/Panel/ReturnToMainButton");
    PressEscape();
    EXPECT_EQ(ParameterManager::GameStage, Stage::Pause);
    EXPECT_TRUE(Shown("Pause_UI"));
    t.StepFor(2.1);
    ASSERT_TRUE(Shown("Main_UI"));
    EXPECT_EQ(Errors(), 0);
}

TEST_F(PauseKeyTest, AnEndedRunIsNotPausedByTheKeyOrTheFocus) {
    countdownTimer = 0.0f;  // lost on the first playing frame
    EnterRun();
    ASSERT_TRUE(Shown("End_UI"));
    PressEscape();
    LoseFocus();
    GainFocus();
    EXPECT_EQ(ParameterManager::GameStage, Stage::GameOver);
    EXPECT_FALSE(Shown("Pause_UI"));
    EXPECT_TRUE(Shown("End_UI"));
    EXPECT_EQ(Errors(), 0);
}

}  // namespace
}  // namespace KAV::shelltest
