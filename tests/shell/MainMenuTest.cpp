// The main menu with its shipped template: the counts it shows, the ads it
// asks for when it appears, the two video offers, the modes, and the stamina
// the music-stage cards spend.

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <string>

#include "AdProbe.h"
#include "ShellFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/GameApp.h"
#include "shell/HUDMgr.h"
#include "shell/HUDWnd.h"
#include "shell/PowerManager.h"
#include "shell/SceneTrigger.h"
#include "shell/screens/Main_UI.h"

namespace KAV::shelltest {
namespace {

// Drives the main menu by pressing its buttons and reads the outcome from labels, saved values,
// the log and the ad probe's counters. A test stores the player's values first, then calls Open,
// which starts the main scene, puts the probe in place and steps one frame; the helpers that take
// a path need the menu Open finds. A rewarded video is a callback held by the probe, so a reward
// arrives when the test calls Watch and not when the dialog is confirmed. Two counters run side by
// side: the powers kept by GameApp and the stamina kept by PowerManager, which the stage cards
// spend.
std::string Mode(int n) {
    return std::string(Main_UI::kModePathPrefix) + std::to_string(n);
}

class MainMenuTest : public ShellTest {
protected:
    // The store of a player who has played today: what GameApp reads.
    void StorePlayer(int coins, int powers) {
        t->Prefs().SetInt("Coins", coins);
        t->Prefs().SetInt("Powers", powers);
        // With this time stored the counts come up as written. Tests that store nothing start from
        // 0 coins and 5 powers.
        t->Prefs().SetString("LastPowerResetTime", "2026-01-15 08:00:00");
    }
    // The main scene's first frame: GameApp opens the menu; then the probe
    // takes the ad frame's place.
    void Open(bool allowAds = true) {
        StartMain();
        // In place before the menu's ads fall due a second later, so those requests land in the
        // probe's counters.
        ads.Install(allowAds);
        menu = Manager().GetUI<Main_UI>("Main_UI");
        ASSERT_NE(menu, nullptr);
        t.Step();  // the menu's own first frame
    }
    engine::Button* ButtonAt(const std::string& path) {
        engine::SceneObject* o = menu->Object().Find(path);
        // Null stands both for a missing object and for an object without a Button.
        return o ? o->GetComponent<engine::Button>() : nullptr;
    }
    void Click(const std::string& path) {
        engine::Button* button = ButtonAt(path);
        // The fatal check leaves this helper before the null pointer is used, and the message
        // names the path.
        ASSERT_NE(button, nullptr) << path;
        button->Click();
    }
    std::string TextAt(const std::string& path) {
        engine::SceneObject* o = menu->Object().Find(path);
        engine::Text* text = o ? o->GetComponent<engine::Text>() : nullptr;
        // A missing label gives a text that no count can equal, so the comparison fails with the
        // path in its message instead of crashing.
        return text ? text->text : "<no label at " + path + ">";
    }
    static HUDWnd* Dialog(const std::string& title) {
        auto at = HUDMgr::PromptWndDict.find(title);
        HUDWnd* w = at == HUDMgr::PromptWndDict.end() ? nullptr : at->second.Get();
        // A window that is still listed but hidden counts as no dialog, so the same title gives
        // null again after a cancel.
        return w && w->Object().ActiveSelf() ? w : nullptr;
    }
    // The default of -1 tells a value that was never stored from a stamina of 0.
    int Stamina() { return t->Prefs().GetInt(PowerManager::POWER_KEY, -1); }

    AdProbe ads;
    Main_UI* menu = nullptr;
};

TEST_F(MainMenuTest, TheFirstAppearanceShowsTheStoredCountsAndAsksForAdsOneSecondLater) {
    StorePlayer(250, 3);
    Open();
    EXPECT_EQ(TextAt("CoinPanel/CoinText"), "250");
    EXPECT_EQ(TextAt("PowerPanel/PowerText"), "3");
    // The frame in Open plus 0.9 s stays short of one second; the 0.2 s further down crosses it.
    t.StepFor(0.9);
    EXPECT_EQ(ads.adapter->banners, 0);
    EXPECT_TRUE(ads.adapter->natives.empty());
    t.StepFor(0.2);
    EXPECT_EQ(ads.adapter->banners, 1);
    ASSERT_EQ(ads.adapter->natives.size(), 1u);
    EXPECT_EQ(ads.adapter->natives[0], ADFrame::NativeType::Other);
    // No eye-care tip comes with the menu's native.
    EXPECT_EQ(Dialog("护眼提示"), nullptr);
    // The request is made once for an appearance, so more time on the same menu must not add a
    // banner.
    t.StepFor(5.0);
    EXPECT_EQ(ads.adapter->banners, 1);
}

TEST_F(MainMenuTest, TheFirstAdsWaitForGameTime) {
    Open();
    t->SetTimeScale(0.0);
    // Frames go by here but game time stands still, so the one-second wait makes no progress.
    t.StepFor(3.0);
    EXPECT_EQ(ads.adapter->banners, 0);
    t->SetTimeScale(1.0);
    t.StepFor(1.1);
    EXPECT_EQ(ads.adapter->banners, 1);
}

TEST_F(MainMenuTest, ALaterShowAsksForTheAdsAtOnce) {
    Open();
    t.StepFor(1.1);
    ASSERT_EQ(ads.adapter->banners, 1);
    menu->Hide();
    // No frame is stepped before the checks, so the request has to be made inside ShowUI itself.
    Manager().ShowUI<Main_UI>("Main_UI");
    EXPECT_EQ(ads.adapter->banners, 2);
    EXPECT_EQ(ads.adapter->natives.size(), 2u);
    // The gating rules still decide.
    ads.rules->canShowBanner = false;
    ads.rules->canShowOtherNative = false;
    menu->Hide();
    Manager().ShowUI<Main_UI>("Main_UI");
    EXPECT_EQ(ads.adapter->banners, 2);
    EXPECT_EQ(ads.adapter->natives.size(), 2u);
    // Three appearances log three requests, while the adapter got two natives: the refused one is
    // logged as well.
    EXPECT_EQ(t.Log().Count("KAV_AD_Frame Other Native "), 3);
}

TEST_F(MainMenuTest, TheLabelsFollowTheCountsAlsoWhileTheMenuIsHidden) {
    Open();
    // Hidden before the counts change, so the labels must follow without the menu being shown
    // again: 0 + 7 gives 7 and 5 - 1 gives 4.
    menu->Hide();
    GameApp::Instance()->AddCoins(7);
    GameApp::Instance()->ConsumePowers();
    EXPECT_EQ(TextAt("CoinPanel/CoinText"), "7");
    EXPECT_EQ(TextAt("PowerPanel/PowerText"), "4");
}

// One video offer: the button that opens it, the dialog's expected texts, the label to read
// afterwards and both counters after the reward. Both counters are listed so that a reward paid
// into the wrong one fails too.
struct VideoCase {
    const char* name;
    const char* button;
    const char* title;
    const char* content;
    const char* label;
    int coins;   // after the reward, from 10
    int powers;  // after the reward, from 2
};

class MainMenuVideoTest : public MainMenuTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(MainMenuVideoTest, TheOfferGivesItsRewardOnlyInsideTheVideosCallback) {
    const VideoCase& c = GetParam();
    StorePlayer(10, 2);
    Open();
    Click(c.button);
    HUDWnd* w = Dialog(c.title);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->titleText->text, c.title);
    EXPECT_EQ(w->contentText->text, c.content);
    EXPECT_EQ(w->confirmText->text, "观看");
    EXPECT_EQ(w->cancelText->text, "取消");
    EXPECT_TRUE(w->confirmBtn->Object().ActiveSelf());
    EXPECT_TRUE(w->cancleBtn->Object().ActiveSelf());
    EXPECT_FALSE(w->closeBtn->interactable);
    EXPECT_TRUE(w->closeEnable);
    EXPECT_EQ(w->Object().LocalScale(), glm::vec3(1.0f));
    // A dialog with buttons stays until the player answers.
    t.StepFor(3.0);
    ASSERT_NE(Dialog(c.title), nullptr);

    w->confirmBtn->Click();
    ASSERT_EQ(ads.adapter->rewards.size(), 1u);
    t.StepFor(1.0);
    // Asked for, not yet watched: nothing yet.
    EXPECT_EQ(GameApp::Instance()->Coins(), 10);
    EXPECT_EQ(GameApp::Instance()->Powers(), 2);

    // Runs the callback the adapter kept. The counters, the saved values and the label are checked
    // with no frame in between, so all of them must change within this call.
    ads.adapter->Watch();
    EXPECT_EQ(GameApp::Instance()->Coins(), c.coins);
    EXPECT_EQ(GameApp::Instance()->Powers(), c.powers);
    EXPECT_EQ(t->Prefs().GetInt("Coins", -1), c.coins);
    EXPECT_EQ(t->Prefs().GetInt("Powers", -1), c.powers);
    // The first letter of the label's path picks the counter: "CoinPanel/CoinText" is compared
    // with the coins (110), "PowerPanel/PowerText" with the powers (3).
    EXPECT_EQ(TextAt(c.label), std::to_string(c.label[0] == 'C' ? c.coins : c.powers));
    // The other counter and the stamina are left alone.
    EXPECT_EQ(Stamina(), 5);
}

TEST_P(MainMenuVideoTest, CancellingTheOfferAsksForNoVideo) {
    const VideoCase& c = GetParam();
    StorePlayer(10, 2);
    Open();
    Click(c.button);
    HUDWnd* w = Dialog(c.title);
    ASSERT_NE(w, nullptr);
    w->cancleBtn->Click();
    t.StepFor(1.0);
    EXPECT_EQ(Dialog(c.title), nullptr);
    EXPECT_TRUE(ads.adapter->rewards.empty());
    EXPECT_EQ(GameApp::Instance()->Coins(), 10);
    EXPECT_EQ(GameApp::Instance()->Powers(), 2);
}

// The power offer adds 1 (2 to 3) and the coin offer adds 100 (10 to 110). The case name becomes
// part of the test's name, so it must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Offers, MainMenuVideoTest,
    ::testing::Values(VideoCase{"Power", "PowerPanel/Add", "体力提示", "是否观看广告获取体力？",
                                "PowerPanel/PowerText", 10, 3},
                      VideoCase{"Coin", "CoinPanel/Add", "金币提示", "是否观看广告获取金币？",
                                "CoinPanel/CoinText", 110, 2}),
    [](const ::testing::TestParamInfo<VideoCase>& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, TheFirstModeGoesThroughTheLoadingScreenToTheInPlayScreen) {
    Open();
    Click(Mode(1));
    EXPECT_TRUE(Shown("LoadingUI"));
    EXPECT_TRUE(Shown("Main_UI"));  // until the hand-over
    // The scene changes before the screens do: at 1.9 s the run's scene is active but "Game_UI"
    // does not exist yet. The hand-over falls within the next 0.15 s.
    t.StepFor(1.9);
    EXPECT_EQ(ActiveScene(), kCollectRun);
    EXPECT_EQ(Manager().Find("Game_UI"), nullptr);
    t.StepFor(0.15);
    EXPECT_FALSE(Shown("LoadingUI"));
    EXPECT_TRUE(Shown("Game_UI"));
    EXPECT_FALSE(Shown("Main_UI"));
    // The collect run costs no stamina.
    EXPECT_EQ(Stamina(), 5);
}

TEST_F(MainMenuTest, TheOtherModesOnlyHideTheMenu) {
    Open();
    // Without the stamina manager the cards' spend stops at once, and what
    // is left is the menu's own handler.
    t->Destroy(menu->Object().Find("StaminaPanel"));
    t.Step();
    for (int mode = 2; mode <= Main_UI::kModeCount; ++mode) {
        SCOPED_TRACE("Btn_Mode" + std::to_string(mode));
        // The previous round's press hid the menu, so it has to come back before the next card can
        // be pressed.
        Manager().ShowUI<Main_UI>("Main_UI");
        Click(Mode(mode));
        EXPECT_FALSE(Shown("Main_UI"));
        // Longer than the loading screen's whole run, so a late change of scene would show up.
        t.StepFor(2.5);
        EXPECT_EQ(Manager().Find("LoadingUI"), nullptr);
        EXPECT_EQ(ActiveScene(), kMain);
    }
    // One line for each press, modes 2 to 6. It proves that the cards' own handler ran and stopped
    // at the missing manager.
    EXPECT_EQ(t.Log().Count("[PowerUseButton] PowerManager实例不存在!"), 5);
}

TEST_F(MainMenuTest, TheMenuShowsTheStaminaAndItsVideoAddsSome) {
    Open();
    EXPECT_EQ(TextAt("StaminaPanel/StaminaText"), "5/10");
    Click("StaminaPanel/Add");
    // The power offer uses this same title and text, so the dialog does not tell the two apart.
    // The result does: here the stamina goes from 5 to 6 and the powers stay at 5.
    HUDWnd* w = Dialog("体力提示");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->contentText->text, "是否观看广告获取体力？");
    w->confirmBtn->Click();
    ads.adapter->Watch();
    EXPECT_EQ(TextAt("StaminaPanel/StaminaText"), "6/10");
    EXPECT_EQ(GameApp::Instance()->Powers(), 5);  // the powers are another counter
}

// One music-stage card: its mode number, the version it must store for the stage, and whether the
// way there shows the loading screen.
struct StageCard {
    int mode;
    int version;
    bool throughLoadingScreen;
};

class MainMenuStageCardTest : public MainMenuTest,
                              public ::testing::WithParamInterface<StageCard> {};

TEST_P(MainMenuStageCardTest, ACardSpendsOneStaminaAndGoesToTheStage) {
    const StageCard& c = GetParam();
    Open();
    Click(Mode(c.mode));
    // Spent and saved within the click, 5 - 1 = 4, before any frame runs.
    EXPECT_EQ(Stamina(), 4);
    EXPECT_EQ(TextAt("StaminaPanel/StaminaText"), "4/10");
    EXPECT_TRUE(t.Log().Has("[PowerUseButton] 成功消耗 1 点体力"));
    EXPECT_EQ(t->Prefs().GetInt(SceneTrigger::kSelectedVersionKey, -1), c.version);
    EXPECT_FALSE(Shown("Main_UI"));
    EXPECT_EQ(Shown("LoadingUI"), c.throughLoadingScreen);
    // Enough time for both routes, so the cards with and without the loading screen share the
    // checks below.
    t.StepFor(2.5);
    EXPECT_EQ(ActiveScene(), kMusicStage);
    EXPECT_TRUE(Manager().GetActiveUIs().empty());
    EXPECT_EQ(Errors(), 0);
}

// Modes 4 and 5 skip the loading screen; modes 3 and 5 store version 1 and the others 0.
INSTANTIATE_TEST_SUITE_P(Cards, MainMenuStageCardTest,
                         ::testing::Values(StageCard{2, 0, true}, StageCard{3, 1, true},
                                           StageCard{4, 0, false}, StageCard{5, 1, false},
                                           StageCard{6, 0, true}),
                         [](const ::testing::TestParamInfo<StageCard>& info) {
                             return "Btn_Mode" + std::to_string(info.param.mode);
                         });

TEST_F(MainMenuTest, ACardWithoutStaminaLeavesTheMenuUpUnderTheVideoOffer) {
    t->Prefs().SetInt(PowerManager::POWER_KEY, 0);
    // Stored together with the zero so that the menu opens at 0/10 and not with a fresh stamina.
    t->Prefs().SetString(PowerManager::LAST_LOGIN_KEY, "2026-01-15");
    Open();
    EXPECT_EQ(TextAt("StaminaPanel/StaminaText"), "0/10");
    Click(Mode(3));
    EXPECT_TRUE(t.Log().Has("[PowerUseButton] 体力不足"));
    EXPECT_TRUE(Shown("Main_UI"));
    EXPECT_EQ(Manager().Find("LoadingUI"), nullptr);
    HUDWnd* w = Dialog("体力提示");
    ASSERT_NE(w, nullptr);
    // Time for a scene change to happen if the refused card had started one.
    t.StepFor(2.5);
    EXPECT_EQ(ActiveScene(), kMain);
    EXPECT_EQ(Stamina(), 0);

    // The video gives one, and the same card now goes.
    w->confirmBtn->Click();
    ads.adapter->Watch();
    EXPECT_EQ(TextAt("StaminaPanel/StaminaText"), "1/10");
    t.StepFor(1.0);
    Click(Mode(3));
    // The one point from the video is spent again, 1 - 1 = 0, so a card needs just a single point
    // to go.
    EXPECT_EQ(Stamina(), 0);
    t.StepFor(2.5);
    EXPECT_EQ(ActiveScene(), kMusicStage);
}

}  // namespace
}  // namespace KAV::shelltest
