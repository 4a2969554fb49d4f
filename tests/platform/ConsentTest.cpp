// The consent screens: the self-contained notice-and-privacy screen, the
// privacy window and the notice panel that raises it.

#include <string>
#include <vector>

#include "StartScreenFixture.h"
#include "engine/data/DataLayer.h"
#include "platform/Advise.h"
#include "platform/PrivacyWnd.h"
#include "platform/StartAll.h"

namespace KAV::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Base of both suites below. Coins and Powers stand for player data under keys that are not
// consent keys, so their loss shows that the whole store was cleared and not just one entry.
class ConsentTest : public StartScreenTest {
protected:
    engine::PrefsStore& Store() { return te->Prefs(); }

    // A player's progress, which only a missing consent may clear.
    void StoreProgress() {
        Store().SetInt("Coins", 420);
        Store().SetInt("Powers", 3);
    }
    bool ProgressKept() { return Store().GetInt("Coins") == 420 && Store().GetInt("Powers") == 3; }
};

// --- StartAll ---------------------------------------------------------

class StartAllTest : public ConsentTest {
protected:
    // The screen as a scene without the entry object authors it: the panel
    // with "advise" (texts, badges) and "YS" (privacy text, three buttons).
    StartAll* Build(bool inAdvise, bool withPanel = true) {
        // Children, texts and field values are all put in place between BeginConstruction and
        // EndConstruction. The screen reads its parameter asset before EndConstruction returns:
        // the missing-asset test finds the error in the log straight after Build, with no step
        // taken. Anything that reading depends on has to be set inside the bracket.
        engine::Engine& e = te.GetEngine();
        e.BeginConstruction();
        engine::SceneObject* root = te.Create("StartAll");
        screen = root->AddComponent<StartAll>();
        // The asset is taken from the fixture at this moment, so a test that wants other texts, or
        // none, must change the fixture's asset before it calls Build.
        screen->startAllData = asset;
        screen->InAdvise = inAdvise;
        panel = te.Create("StartAllPanel", root);
        engine::SceneObject* adviseObject = te.Create("advise", panel.Get());
        te.Create("company", adviseObject)->AddComponent<engine::Text>();
        te.Create("accession", adviseObject)->AddComponent<engine::Text>();
        engine::SceneObject* ages = te.Create("age", adviseObject);
        // The badge objects are told apart by these names, which are also the last part of the
        // paths the badge test looks up.
        for (const char* badge : {"8", "12", "16"})
            te.Create(badge, ages);
        engine::SceneObject* ys = te.Create("YS", panel.Get());
        engine::SceneObject* view = te.Create("Viewport", te.Create("Scroll View", ys));
        privacyText = te.Create("Content", view)->AddComponent<engine::Text>();
        // The placeholder stands here twice, so a replacement that stops at the first match fails
        // the text test.
        privacyText->text = "COMPANY 重视你的隐私。如有疑问请联系 COMPANY。";
        engine::SceneObject* row = te.Create("Buttons", ys);
        ok = te.Create("ysok", row)->AddComponent<engine::Button>();
        no = te.Create("ysno", row)->AddComponent<engine::Button>();
        know = te.Create("ysknow", row)->AddComponent<engine::Button>();
        // The panel object is built either way and only the screen's reference to it is left out.
        // That lets the test without a panel check that the object was not touched.
        if (withPanel)
            screen->StartAllPanel = panel;
        e.EndConstruction();
        return screen;
    }
    // Sets the platform side up without an entry screen: the manifest's
    // build index 1 is the marker scene.
    void Begin() {
        // The platform info has to be in place before the step, because that step starts the
        // screen. Call Build first; changes made between Build and Begin, such as another
        // StorageKey, still count.
        activity.info = InfoOf(PlatformMessage::PLATFORM_VIVO);
        te.Step();
    }
    // This asks for visibility through the whole hierarchy, so a child of a hidden panel counts as
    // not shown even when its own flag is on. The path is relative to the panel and must exist, as
    // the result of Find is used unchecked.
    bool Shown(const char* path) { return panel->Find(path)->ActiveInHierarchy(); }

    // Helpers for the moment the notice hands over: the main scene's load
    // then replaces the scene, and the panel with it.
    bool StepUntilHandOver(double seconds) {
        // The hand-over is recognised by its log line and not by the scene, which changes some
        // steps later. The result is false when the line has not appeared within the given
        // seconds, so it can be used to prove that nothing happened yet.
        return te.StepUntil([this] { return te.Log().Has("页面跳转"); }, seconds);
    }

    StartAll* screen = nullptr;
    // A Ref turns empty once its object is destroyed, which the first test uses to see that the
    // panel went with its scene. The plain pointers below give no such sign and must not be used
    // after the main scene has loaded.
    engine::Ref<engine::SceneObject> panel;
    engine::Text* privacyText = nullptr;
    engine::Button* ok = nullptr;
    engine::Button* no = nullptr;
    engine::Button* know = nullptr;
};

// Brackets the three seconds from both sides: after 2.9 the panel is still up, and with another
// 0.2, at about 3.1, the hand-over must have happened.
TEST_F(StartAllTest, WithConsentTheNoticeShowsThreeSecondsAndTheMainSceneLoads) {
    Store().SetInt("murla", 1);
    StoreProgress();
    Build(true);
    Begin();
    EXPECT_TRUE(Shown("advise"));
    EXPECT_FALSE(Shown("YS"));
    EXPECT_FALSE(StepUntilHandOver(2.9));
    EXPECT_TRUE(panel->ActiveSelf());
    ASSERT_TRUE(StepUntilHandOver(0.2));
    // Between the hand-over and the scene change the panel still exists and is merely switched
    // off. This must be checked before the wait below, which ends with the panel destroyed.
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->ActiveSelf());
    ASSERT_TRUE(te.StepUntil([this] { return MainSceneLoaded(); }, 5.0));
    EXPECT_FALSE(panel) << "it went with its scene";
    EXPECT_TRUE(ProgressKept());
}

// The clearing belongs to the first step, while the privacy page waits for the notice to run out.
// Progress is therefore gone some three seconds before the player sees any button.
TEST_F(StartAllTest, WithoutConsentTheStoreIsClearedBeforeThePrivacyPageShows) {
    StoreProgress();
    Build(true);
    Begin();
    EXPECT_FALSE(Store().HasKey("Coins")) << "cleared at start";
    EXPECT_FALSE(Store().HasKey("Powers"));
    EXPECT_TRUE(Shown("advise"));
    te.StepFor(2.9);
    EXPECT_FALSE(Shown("YS"));
    te.StepFor(0.2);
    EXPECT_FALSE(Shown("advise"));
    EXPECT_TRUE(Shown("YS"));
    EXPECT_FALSE(te.Log().Has("页面跳转"));
}

// No consent is stored, so after 3.1 seconds the privacy page is up. The click acts at once:
// consent, hidden panel and log line are checked with no step between, and only the scene load
// needs time.
TEST_F(StartAllTest, AgreeStoresConsentClosesThePanelAndLoadsTheMainScene) {
    Build(true);
    Begin();
    te.StepFor(3.1);
    ok->Click();
    EXPECT_EQ(Store().GetInt("murla"), 1);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(te.Log().Has("页面跳转"));
    ASSERT_TRUE(te.StepUntil([this] { return MainSceneLoaded(); }, 5.0));
}

// This button stores the same consent and closes the same panel as agreeing does, but starts no
// load. The last check steps through the full five seconds to show that no load follows later
// either.
TEST_F(StartAllTest, AcknowledgeStoresConsentAndClosesThePanelOnly) {
    Build(true);
    Begin();
    te.StepFor(3.1);
    know->Click();
    EXPECT_EQ(Store().GetInt("murla"), 1);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(te.Log().Has("页面跳转"));
    EXPECT_FALSE(te.StepUntil([this] { return MainSceneLoaded(); }, 5.0));
}

TEST_F(StartAllTest, RefuseDoesNothing) {
    Build(true);
    Begin();
    te.StepFor(3.1);
    no->Click();
    te.StepFor(5.0);
    // The key must be absent, not merely 0: refusing writes nothing at all.
    EXPECT_FALSE(Store().HasKey("murla"));
    EXPECT_TRUE(Shown("YS"));
    EXPECT_FALSE(MainSceneLoaded());
}

TEST_F(StartAllTest, TheConsentKeyIsTheAuthoredOne) {
    Store().SetInt("同意记录", 1);
    Build(true);
    // Set after Build and before the first step, so the test also fixes when the key is read: at
    // the start, not during construction. With the default key the screen would find no consent
    // and clear the progress.
    screen->StorageKey = "同意记录";
    StoreProgress();
    Begin();
    EXPECT_TRUE(ProgressKept()) << "consent under the authored key";
    ASSERT_TRUE(StepUntilHandOver(3.1));
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(StartAllTest, WithoutInAdviseThePanelIsHiddenAndTheStoreKept) {
    StoreProgress();
    Build(false);
    Begin();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(ProgressKept());
    // Longer than the notice's three seconds, so a countdown that ran in spite of the flag would
    // show up here.
    te.StepFor(4.0);
    EXPECT_FALSE(MainSceneLoaded());
    screen->finish();
    EXPECT_FALSE(te.Log().Has("页面跳转")) << "finish loads only with InAdvise";
}

// No consent is stored, yet the progress survives: without a panel reference the start ends before
// the store is cleared.
TEST_F(StartAllTest, WithoutAPanelNothingHappensAtStart) {
    StoreProgress();
    Build(true, false);
    Begin();
    te.StepFor(4.0);
    EXPECT_TRUE(ProgressKept());
    EXPECT_TRUE(panel->ActiveSelf()) << "untouched";
}

// Each round builds a whole new screen from its own asset and expects both placeholders filled and
// exactly one badge on. For Age_12 that is "12" on, with "8" and "16" off.
TEST_F(StartAllTest, TheTextsAndTheBadgeComeFromTheParameterAsset) {
    for (const auto& [age, shown] :
         std::vector<std::pair<ADFrame::Age, std::string>>{{ADFrame::Age::Age_8, "8"},
                                                           {ADFrame::Age::Age_12, "12"},
                                                           {ADFrame::Age::Age_16, "16"}}) {
        SCOPED_TRACE(shown);
        asset = StartTextsAsset("著作权人：星光", "登记号：42", age, "星光游戏");
        Build(true);
        Begin();
        EXPECT_EQ(privacyText->text, "星光游戏 重视你的隐私。如有疑问请联系 星光游戏。");
        EXPECT_EQ(panel->Find("advise/company")->GetComponent<engine::Text>()->text,
                  "著作权人：星光");
        EXPECT_EQ(panel->Find("advise/accession")->GetComponent<engine::Text>()->text,
                  "登记号：42");
        for (const char* badge : {"8", "12", "16"})
            EXPECT_EQ(panel->Find(std::string("advise/age/") + badge)->ActiveSelf(), badge == shown)
                << badge;
        // Removes the whole screen through its root object, then steps, so that the next round
        // does not start with the old screen still in the scene.
        te->Destroy(&screen->Object());
        te.Step();
    }
}

TEST_F(StartAllTest, WithoutTheAssetTheErrorIsLoggedAndTheAuthoredTextsStay) {
    asset = nullptr;
    Build(true);
    EXPECT_TRUE(te.Log().Has("广告参数SO没找到"));
    // With no asset to copy from, the company keeps the default value of StartAllData. All of this
    // is visible right after Build, before any step.
    EXPECT_EQ(screen->company, ADFrame::StartAllData{}.company);
    EXPECT_EQ(screen->StorageKey, "murla");
}

TEST_F(StartAllTest, YSAgainOpensTheChannelsPrivacyPage) {
    BuildEntry();
    Build(false);
    Begin();
    // Drops whatever the start-up sent, so the count of one below covers the command from YSAgain
    // alone.
    activity.commands.clear();
    screen->YSAgain();
    ASSERT_EQ(activity.commands.size(), 1u);
    EXPECT_EQ(activity.commands[0].id, -2);
    EXPECT_EQ(activity.commands[0].text, std::nullopt);
}

// --- The privacy window and the notice panel ---------------------------

class PrivacyTest : public ConsentTest {
protected:
    // The window and the notice get no asset assigned by the helpers; they find it under its
    // resource name, so it has to be registered before either is built.
    void SetUp() override {
        ConsentTest::SetUp();
        engine::Resources::Add<ADFrame::AdParamScriptObject>(
            ADFrame::AdParamScriptObject::kResourceName,
            StartTextsAsset("著作权人：甲", "登记号：7", ADFrame::Age::Age_16, "星光游戏"));
    }
    // The shipped template, from the assets folder.
    void ShipTemplate() {
        engine::Resources::SetRoot(std::string(KAV_TEST_ASSETS_DIR) + "/Resources");
        engine::DataLayer::Install(te.GetEngine());
        // Registered again once the root and the data layer are in place, so that a lookup by name
        // yields the texts these tests compare with and not those of the shipped parameter set.
        engine::Resources::Add<ADFrame::AdParamScriptObject>(
            ADFrame::AdParamScriptObject::kResourceName,
            StartTextsAsset("著作权人：甲", "登记号：7", ADFrame::Age::Age_16, "星光游戏"));
    }
    // A window authored in the scene: text and three buttons.
    PrivacyWnd* AuthorWindow() {
        engine::Engine& e = te.GetEngine();
        e.BeginConstruction();
        engine::SceneObject* root = te.Create("MyPrivacy");
        window = root->AddComponent<PrivacyWnd>();
        engine::SceneObject* panel = te.Create("Panel", root);
        // The panel starts hidden while the window's own object stays active. ShowPrivacy turns
        // the panel on, but agreeing or acknowledging turns off the window's object, which is why
        // the tests look at one for opening and at the other for closing.
        panel->SetActive(false);
        window->StartAllPanel = panel;
        window->ysText = te.Create("Text", panel)->AddComponent<engine::Text>();
        window->ysText->text = "COMPANY 保护你的信息";
        window->ysok = te.Create("ysok", panel)->AddComponent<engine::Button>();
        window->ysno = te.Create("ysno", panel)->AddComponent<engine::Button>();
        window->ysknow = te.Create("ysknow", panel)->AddComponent<engine::Button>();
        e.EndConstruction();
        return window;
    }
    // The notice panel with its texts and badges.
    Advise* AuthorNotice() {
        engine::Engine& e = te.GetEngine();
        e.BeginConstruction();
        engine::SceneObject* root = te.Create("Notice");
        notice = root->AddComponent<Advise>();
        engine::SceneObject* line = te.Create("company", root);
        line->AddComponent<engine::Text>();
        te.Create("accession", line)->AddComponent<engine::Text>();
        engine::SceneObject* badges = te.Create("Age", root);
        // The badges are handed over as references here, unlike in StartAll, where they are found
        // by name.
        notice->age8 = te.Create("8", badges);
        notice->age12 = te.Create("12", badges);
        notice->age16 = te.Create("16", badges);
        e.EndConstruction();
        return notice;
    }
    std::string TextOf(const char* path) {
        return notice->Object().Find(path)->GetComponent<engine::Text>()->text;
    }

    PrivacyWnd* window = nullptr;
    Advise* notice = nullptr;
};

// The key checked here is the one AConsentingPlayersStoreIsNeverCleared sets by hand before the
// notice starts. If the two differed, a player who agreed would lose all progress at the next
// start.
TEST_F(PrivacyTest, AgreeRecordsConsentUnderTheKeyTheNoticeReadsAndClosesTheWindow) {
    AuthorWindow();
    te.Step();
    window->ShowPrivacy();
    EXPECT_TRUE(window->StartAllPanel->ActiveInHierarchy());
    window->ysok->Click();
    EXPECT_EQ(Store().GetInt("PrivacyWnd"), 1);
    EXPECT_FALSE(window->Object().ActiveSelf());
}

TEST_F(PrivacyTest, AcknowledgeRecordsConsentToo) {
    AuthorWindow();
    te.Step();
    window->ShowPrivacy();
    window->ysknow->Click();
    EXPECT_EQ(Store().GetInt("PrivacyWnd"), 1);
    EXPECT_FALSE(window->Object().ActiveSelf());
}

TEST_F(PrivacyTest, RefuseLeavesTheWindowUpAndRecordsNothing) {
    AuthorWindow();
    te.Step();
    window->ShowPrivacy();
    window->ysno->Click();
    EXPECT_FALSE(Store().HasKey("PrivacyWnd"));
    EXPECT_TRUE(window->StartAllPanel->ActiveInHierarchy());
}

// The text is complete after the first step, before anyone calls ShowPrivacy, so the player does
// not get to see the placeholder.
TEST_F(PrivacyTest, TheCompanyPlaceholderIsFilledFromTheParameterAsset) {
    AuthorWindow();
    te.Step();
    EXPECT_EQ(window->YSCompany, "星光游戏");
    EXPECT_EQ(window->ysText->text, "星光游戏 保护你的信息");
}

TEST_F(PrivacyTest, TheInstanceIsTheWindowOfTheSceneKeptAcrossSceneChanges) {
    AuthorWindow();
    te.Step();
    EXPECT_EQ(PrivacyWnd::Instance(), window);
    EXPECT_EQ(PrivacyWnd::Instance(), window) << "one instance";
    EXPECT_TRUE(window->Object().SurvivesSceneSwitch());
    // Scene 1 replaces the scene the window was authored in. No template is installed in this
    // test, so a window lost here could not be made anew and Instance would return null.
    ASSERT_TRUE(te->Scenes().LoadNow(1));
    te.Step();
    EXPECT_EQ(PrivacyWnd::Instance(), window);
}

TEST_F(PrivacyTest, WithoutOneInTheScenesTheTemplateIsMadeOnce) {
    ShipTemplate();
    PrivacyWnd* made = PrivacyWnd::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Object().Name(), "PrivacyWnd");
    EXPECT_EQ(PrivacyWnd::Instance(), made);
    EXPECT_EQ(te->FindComponents<PrivacyWnd>(true).size(), 1u);
    EXPECT_FALSE(made->StartAllPanel->ActiveSelf()) << "made hidden, shown on demand";
    te.Step();
    made->ShowPrivacy();
    EXPECT_TRUE(made->StartAllPanel->ActiveInHierarchy());
    // The template's wording comes from the assets folder, so only the company name and the
    // absence of the placeholder are checked, not the full text.
    EXPECT_NE(made->ysText->text.find("星光游戏"), std::string::npos);
    EXPECT_EQ(made->ysText->text.find("COMPANY"), std::string::npos);
    made->ysok->Click();
    EXPECT_EQ(Store().GetInt("PrivacyWnd"), 1);
}

// ShipTemplate is not called, so there is nothing to make a window from. Callers of Instance must
// be ready for null.
TEST_F(PrivacyTest, AMissingTemplateGivesNoWindowAndItsPathInTheLog) {
    EXPECT_EQ(PrivacyWnd::Instance(), nullptr);
    EXPECT_TRUE(te.Log().Has("UI/Wnd/PrivacyWnd"));
}

// The window is authored first because the notice raises it through the shared instance, and
// without a template there would be none to raise.
TEST_F(PrivacyTest, WithoutConsentTheNoticeClearsTheStoreAndRaisesTheWindow) {
    AuthorWindow();
    StoreProgress();
    AuthorNotice();
    te.Step();
    EXPECT_FALSE(Store().HasKey("Coins"));
    EXPECT_TRUE(window->StartAllPanel->ActiveInHierarchy());
}

TEST_F(PrivacyTest, AConsentingPlayersStoreIsNeverCleared) {
    AuthorWindow();
    Store().SetInt("PrivacyWnd", 1);
    StoreProgress();
    AuthorNotice();
    te.Step();
    EXPECT_TRUE(ProgressKept());
    EXPECT_FALSE(window->StartAllPanel->ActiveInHierarchy());
}

TEST_F(PrivacyTest, ConsentGivenOnceKeepsTheProgressOfEveryLaterStart) {
    AuthorWindow();
    AuthorNotice();
    te.Step();
    window->ysok->Click();
    // Stored only now, since the first notice has already cleared the store for want of consent.
    // From here on any loss would come from a later start.
    StoreProgress();
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        // Destroying the notice and authoring a new one plays the part of a restart, with the
        // store and the window carried over.
        te->Destroy(&notice->Object());
        te.Step();
        AuthorNotice();
        te.Step();
        EXPECT_TRUE(ProgressKept());
        EXPECT_FALSE(window->Object().ActiveSelf()) << "not asked again";
    }
}

TEST_F(PrivacyTest, TheNoticeShowsTheBadgeOfItsAgeAndItsTwoLines) {
    AuthorWindow();
    AuthorNotice();
    te.Step();
    EXPECT_FALSE(notice->age8->ActiveSelf());
    EXPECT_FALSE(notice->age12->ActiveSelf());
    EXPECT_TRUE(notice->age16->ActiveSelf());
    EXPECT_EQ(TextOf("company"), "著作权人：甲");
    EXPECT_EQ(TextOf("company/accession"), "登记号：7") << "found below, at any depth";
}

TEST_F(PrivacyTest, TheNoticeReadsTheAssetEvenWhenOneIsAssigned) {
    AuthorWindow();
    engine::Engine& e = te.GetEngine();
    e.BeginConstruction();
    notice = te.Create("Notice")->AddComponent<Advise>();
    notice->startAllData = StartTextsAsset("著作权人：旧的");
    e.EndConstruction();
    EXPECT_EQ(notice->company, "著作权人：甲");
}

// No consent is stored here either, so the kept progress shows that the notice gives up on the
// missing asset before it gets as far as clearing the store.
TEST_F(PrivacyTest, WithoutTheAssetTheNoticeLogsTheErrorAndClearsNothing) {
    engine::Resources::Clear();
    StoreProgress();
    AuthorNotice();
    te.Step();
    EXPECT_TRUE(te.Log().Has("广告参数SO没找到"));
    EXPECT_TRUE(ProgressKept());
}

}  // namespace
}  // namespace KAV::test
