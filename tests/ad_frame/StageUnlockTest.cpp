// The shipped music stage's video unlocks: locked music boxes whose lock
// offers a video (a dialog first), the gift that unlocks every box for one
// video where the gating rules allow it, and the unlocks kept in the
// preferences store. The real scene file, on the real channel path.
#include <string>
#include <vector>

#include "AdFrameFixture.h"
#include "ad_frame/HUDShowBtn.h"
#include "ad_frame/LimitObject.h"
#include "ad_frame/RewardAdBtn.h"
#include "engine/anim/AnimationLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Screen.h"
#include "engine/data/DataLayer.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "music_stage/Character.h"
#include "music_stage/DragHandler.h"
#include "music_stage/MusicBoxUnlocks.h"
#include "shell/HUDMgr.h"
#include "shell/HUDWnd.h"

namespace KAV::ADFrame::test {
namespace {

// The number under which SetUp lists the scene in the manifest and by which OpenStage loads it.
constexpr int kStage = 3;
constexpr int kVideo = 205;  // VIVO's rewarded video
// The boxes the scene file starts locked. The ids are not a plain range, as 12 is absent; box 1
// serves the tests as a free one.
const std::vector<std::string> kLockedBoxes = {"9", "10", "11", "13", "14"};

// Adds to the ad fixture what the real stage needs: input, pointers, audio, assets and a scene
// manifest. Its helpers mostly act through touches at screen positions, so hit testing and
// dragging are exercised along with the unlock logic.
class StageUnlockTest : public AdFrameTest {
protected:
    void SetUp() override {
        AdFrameTest::SetUp();
        // The window manager's state is static, so it is cleared here and again in TearDown to
        // keep one test's dialogs out of the next.
        HUDMgr::Reset();
        // A fixed size keeps the screen positions of boxes and performers the same on every run.
        engine::Screen::SetSize(1920, 1080);
        te->AddModule<engine::InputSystem>();
        te->AddModule<engine::PointerSystem>();
        te->AddModule<engine::AudioSystem>();
        engine::Resources::SetRoot(std::string(KAV_TEST_ASSETS_DIR) + "/Resources");
        engine::Resources::AddRoot(KAV_GENERATED_RESOURCES_DIR);
        // The asset types are registered before any scene is loaded, because loading the stage
        // needs them.
        engine::AudioClip::RegisterAssetType();
        engine::AnimationLoader::Register();
        engine::DataLayer::Install(te.GetEngine());
        te->Scenes().Manifest().Add({kStage,
                                     "MusicStage",
                                     std::string(KAV_TEST_ASSETS_DIR) + "/Scenes/MusicStage.json",
                                     {}});
        BuildEntry(2);
        // As the entry's scene loader does: the bridge outlives its scene.
        te->Find("GameEntry")->KeepAcrossScenes();
    }
    void TearDown() override {
        // Cleared while the engine still exists, before the base class takes it down.
        HUDMgr::Reset();
        AdFrameTest::TearDown();
    }

    // A configuration that lets the gift be offered: the chest is on and no
    // rule blocks.
    static std::shared_ptr<AdParamScriptObject> Open() {
        auto param = Config();
        param->HasTreasure = true;
        return param;
    }

    // Opens the stage and lets it settle (the performers take the version
    // 0.2 s after their start).
    void OpenStage() {
        // Ship the configuration before calling this, since the gift's rules are checked as the
        // scene starts. A failed assertion here leaves only this helper, and the calling test runs
        // on.
        ASSERT_TRUE(te->Scenes().LoadNow(kStage));
        te.StepFor(0.5);
    }

    // Looks the box up afresh on each call. Opening the stage again builds new boxes, so a pointer
    // fetched before OpenStage must not be used after it. An unknown id is recorded as a failure
    // and gives null.
    DragHandler* Box(const std::string& id) {
        for (DragHandler* box : te->FindComponents<DragHandler>(true))
            if (box->id == id)
                return box;
        ADD_FAILURE() << "no box " << id;
        return nullptr;
    }
    Character* Performer(int n) {
        engine::SceneObject* o = te->FindPath("Performers/Performer" + std::to_string(n));
        return o ? o->GetComponent<Character>() : nullptr;
    }
    engine::SceneObject* Gift() { return te->FindPath("StageCanvas/VideoGift"); }
    // A box is a UI element and knows its own screen position, while a performer stands in the
    // world and has to be projected through the main camera. The two overloads put both in the
    // same space, so Drop can draw a line between them.
    static glm::vec2 ScreenOf(const DragHandler* box) {
        return box->rectTransform->ScreenPosition();
    }
    glm::vec2 ScreenOf(const Character* performer) {
        engine::Camera* camera = te->FindPath("Main Camera")->GetComponent<engine::Camera>();
        const glm::vec3 s = camera->WorldToScreen(performer->Object().Position());
        return {s.x, s.y};
    }

    // The finger, one frame per step.
    void Press(glm::vec2 at) {
        engine::Input::Feed().SetTouch(0, at);
        te.Step();
    }
    void Release() {
        engine::Input::Feed().ReleaseTouch(0);
        te.Step();
    }
    void Tap(glm::vec2 at) {
        Press(at);
        Release();
    }
    // Drags the box onto the performer and lets go.
    void Drop(const DragHandler* box, const Character* performer) {
        Press(ScreenOf(box));
        // Read once, before the finger moves, as the box may follow the finger and shift its own
        // position.
        const glm::vec2 from = ScreenOf(box);
        const glm::vec2 to = ScreenOf(performer);
        // Eight moves of one eighth each: the first covers 12.5% of the way and the last, at 8/8,
        // lands exactly on the performer before the finger lifts.
        for (int step = 1; step <= 8; ++step)
            Press(from + (to - from) * (static_cast<float>(step) / 8.0f));
        Release();
        te.StepFor(0.3);  // the glide home
    }

    // Taps the box's lock, which asks; confirms the video and answers it.
    void WatchVideoFor(const DragHandler* box, int code) {
        Tap(ScreenOf(box));
        HUDWnd* dialog = box->lockObj->GetComponent<HUDShowBtn>()->hudwnd.Get();
        ASSERT_NE(dialog, nullptr) << "the lock asks first";
        ASSERT_TRUE(dialog->Object().ActiveSelf());
        EXPECT_EQ(dialog->contentText->text, "要观看视频解锁角色吗");
        // Emptied just before confirming, so the check below proves that the confirm button, and
        // not the tap, asked for the video.
        platform.ids.clear();
        dialog->confirmBtn->Click();
        ASSERT_EQ(platform.ids, std::vector<int>{kVideo});
        Answer(kVideo, code);
    }

    // A missing key reads as 0, so 0 means that no unlock has been kept.
    int Stored(const std::string& id) { return te->Prefs().GetInt(MusicBoxUnlocks::KeyFor(id), 0); }
};

TEST_F(StageUnlockTest, ALockedBoxShowsItsLockAndRefusesADrag) {
    Ship(Open());
    OpenStage();
    for (const std::string& id : kLockedBoxes) {
        SCOPED_TRACE(id);
        DragHandler* box = Box(id);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isLock);
        ASSERT_TRUE(box->lockObj);
        EXPECT_TRUE(box->lockObj->ActiveSelf()) << "the lock shows over the box";
        EXPECT_NE(box->lockObj->GetComponent<HUDShowBtn>(), nullptr);
    }
    EXPECT_FALSE(Box("1")->isLock);
    EXPECT_FALSE(Box("1")->lockObj->ActiveSelf());

    Drop(Box("9"), Performer(1));
    // A performer whose id is "0" is wearing no box.
    EXPECT_EQ(Performer(1)->id, "0");
    EXPECT_FALSE(Logged("放置音乐盒子 9"));
    EXPECT_TRUE(platform.ids.empty()) << "a drag of a locked box offers no video";
    // The same gesture onto the same performer succeeds with a free box, which shows that the
    // refusal above came from the lock and not from a drag that missed.
    Drop(Box("1"), Performer(1));
    EXPECT_EQ(Performer(1)->id, "1") << "a free box still goes on";
}

TEST_F(StageUnlockTest, AWatchedVideoUnlocksTheBoxAndTheUnlockIsKept) {
    Ship(Open());
    OpenStage();
    DragHandler* box = Box("9");
    WatchVideoFor(box, 1);
    EXPECT_FALSE(box->isLock);
    // isLock changes as soon as the video is answered, but the lock's picture follows only in a
    // later frame, hence the step before it is checked.
    te.Step();
    EXPECT_FALSE(box->lockObj->ActiveSelf());
    EXPECT_EQ(Stored("9"), 1);
    EXPECT_TRUE(Logged("[音乐盒] 解锁音乐盒 9"));
    EXPECT_TRUE(Box("10")->isLock) << "one video, one box";
    EXPECT_EQ(Stored("10"), 0);
    te.StepFor(0.5);  // the dialog's fade
    // The real proof of the unlock: the box that refused a drag while locked now goes onto a
    // performer.
    Drop(box, Performer(2));
    EXPECT_EQ(Performer(2)->id, "9");

    // The stage opened again (the store is the player's): the box stays
    // unlocked, the others stay locked.
    OpenStage();
    // These are the boxes of the newly loaded scene. Their state can only have come from the
    // store, where 9 is the one id kept.
    EXPECT_FALSE(Box("9")->isLock);
    EXPECT_FALSE(Box("9")->lockObj->ActiveSelf());
    EXPECT_TRUE(Box("10")->isLock);
    EXPECT_TRUE(Logged("[音乐盒] 已解锁的音乐盒 9"));
    Drop(Box("9"), Performer(3));
    EXPECT_EQ(Performer(3)->id, "9");
}

TEST_F(StageUnlockTest, AVideoNotWatchedToItsEndKeepsTheBoxLocked) {
    // Only code 1 counts as watched, so a plain refusal, another positive code and a negative one
    // must all leave the box locked.
    for (const int code : {0, 2, -1}) {
        SCOPED_TRACE(code);
        // Each code gets a fresh start, so nothing left by the previous dialog or video can affect
        // the outcome.
        Restart();
        Ship(Open());
        OpenStage();
        DragHandler* box = Box("13");
        WatchVideoFor(box, code);
        EXPECT_TRUE(box->isLock);
        EXPECT_EQ(Stored("13"), 0);
        EXPECT_FALSE(Logged("激励视频"));
        te.StepFor(0.5);
        // Checks the lock by its effect as well as by its flag: the performer is still without a
        // box after the drop.
        Drop(box, Performer(1));
        EXPECT_EQ(Performer(1)->id, "0");
    }
}

TEST_F(StageUnlockTest, CancellingTheDialogPlaysNoVideo) {
    Ship(Open());
    OpenStage();
    DragHandler* box = Box("11");
    Tap(ScreenOf(box));
    HUDWnd* dialog = box->lockObj->GetComponent<HUDShowBtn>()->hudwnd.Get();
    ASSERT_NE(dialog, nullptr);
    dialog->cancleBtn->Click();
    // The dialog does not vanish within the click, so frames are run until it is inactive, for 2 s
    // at most.
    EXPECT_TRUE(te.StepUntil([dialog] { return !dialog->Object().ActiveSelf(); }, 2.0));
    EXPECT_TRUE(Logged("取消观看视频"));
    // The list has not been cleared in this test, so neither the tap on the lock nor the cancel
    // has asked for a video.
    EXPECT_TRUE(platform.ids.empty());
    EXPECT_TRUE(box->isLock);
}

TEST_F(StageUnlockTest, TheGiftUnlocksEveryBoxForOneVideoAndIsGoneAfterwards) {
    Ship(Open());
    OpenStage();
    ASSERT_NE(Gift(), nullptr);
    ASSERT_TRUE(Gift()->ActiveSelf());
    // On the gift's picture, inside the button.
    Tap(te->FindPath("StageCanvas/VideoGift/Icon")
            ->GetComponent<engine::UIRect>()
            ->ScreenPosition());
    ASSERT_EQ(platform.ids, std::vector<int>{kVideo}) << "no dialog: the video at once";
    // A single answer opens all five boxes and writes a stored value for each, as the loop below
    // checks.
    Answer(kVideo, 1);
    for (const std::string& id : kLockedBoxes) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Box(id)->isLock);
        EXPECT_EQ(Stored(id), 1);
    }
    EXPECT_FALSE(Gift()->ActiveSelf()) << "nothing left to give";
    // The gift works out from the stored unlocks that no locked box is left, so it stays away
    // although the rules would still allow it.
    OpenStage();
    EXPECT_FALSE(Gift()->ActiveSelf()) << "nor after a restart";
    for (const std::string& id : kLockedBoxes)
        EXPECT_FALSE(Box(id)->isLock) << id;
}

TEST_F(StageUnlockTest, AGiftVideoNotWatchedToItsEndUnlocksNothing) {
    Ship(Open());
    OpenStage();
    // Clicks the control directly, as the path from a touch on the icon to the button is already
    // covered by the previous test.
    Gift()->GetComponent<engine::Button>()->Click();
    Answer(kVideo, 0);
    for (const std::string& id : kLockedBoxes)
        EXPECT_TRUE(Box(id)->isLock) << id;
    // The gift stays on offer, because there are still locked boxes to open.
    EXPECT_TRUE(Gift()->ActiveSelf());
}

// Each row starts from the Open configuration and changes one thing, so the expected visibility
// follows from that single rule and the clock.
TEST_F(StageUnlockTest, TheGiftShowsOnlyWhenTheRulesLetTheChestBeOfferedAtTheStart) {
    struct Case {
        std::string what;
        engine::DateTime now;
        std::function<void(AdParamScriptObject&)> config;
        bool shown;
    };
    // The working window set below is 7:00 to 19:00, so 10:00 falls inside it and 20:00 outside.
    // The same switch therefore hides the gift in the morning row and shows it in the evening one.
    const engine::DateTime thursdayMorning{2026, 1, 15, 10, 0, 0};
    const engine::DateTime thursdayEvening{2026, 1, 15, 20, 0, 0};
    const std::vector<Case> table = {
        {"nothing blocks", thursdayMorning, [](AdParamScriptObject&) {}, true},
        {"region blocking on, place not known yet", thursdayMorning,
         [](AdParamScriptObject& p) { p.LimitLocationOpen = true; }, false},
        {"working hours", thursdayMorning,
         [](AdParamScriptObject& p) { p.LimitWorkingTimeOpen = true; }, false},
        {"after working hours", thursdayEvening,
         [](AdParamScriptObject& p) { p.LimitWorkingTimeOpen = true; }, true},
        {"the chest's date ahead", thursdayMorning,
         [&](AdParamScriptObject& p) {
             // One hour ahead, 11:00 against a clock of 10:00, so the chest is held back; the row
             // after it uses 09:00, which has passed.
             p.limitTime_treasure = SerializableDateTime(thursdayMorning.AddSeconds(3600));
         },
         false},
        {"the chest's date past", thursdayMorning,
         [&](AdParamScriptObject& p) {
             p.limitTime_treasure = SerializableDateTime(thursdayMorning.AddSeconds(-3600));
         },
         true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        Restart();
        te.SetWallClock(c.now);
        auto param = Open();
        // The window is set for every row but matters only where LimitWorkingTimeOpen is on. The
        // first row lies inside it at 10:00 and still shows the gift.
        param->limitStrategy.start = time_h_m{7, 0};
        param->limitStrategy.end = time_h_m{19, 0};
        c.config(*param);
        Ship(param);
        // No manager before the stage: the gift's own rule check makes it.
        OpenStage();
        ASSERT_NE(Gift(), nullptr);
        EXPECT_EQ(Gift()->ActiveSelf(), c.shown);
        if (c.shown) {
            // Shown means wired: a tap plays the video.
            platform.ids.clear();
            Gift()->GetComponent<engine::Button>()->Click();
            EXPECT_EQ(platform.ids, std::vector<int>{kVideo});
        }
    }
}

TEST_F(StageUnlockTest, ABadOrForeignStoredValueLeavesTheBoxLocked) {
    // Written before the stage opens, because stored unlocks are read as it starts. The three
    // values are a string where a number belongs, a number other than 1, and a valid 1 for an id
    // that no box has.
    te->Prefs().SetString(MusicBoxUnlocks::KeyFor("9"), "yes");
    te->Prefs().SetInt(MusicBoxUnlocks::KeyFor("10"), 7);
    te->Prefs().SetInt(MusicBoxUnlocks::KeyFor("99"), 1);
    Ship(Open());
    OpenStage();
    // Only a stored 1 unlocks. Anything else is passed over without an error in the log, so a
    // damaged store cannot stop the stage from opening.
    EXPECT_TRUE(Box("9")->isLock);
    EXPECT_TRUE(Box("10")->isLock);
    EXPECT_FALSE(te.Log().Contains("error"));
}

TEST_F(StageUnlockTest, AnUnlockOfAnIdWithoutABoxKeepsNothing) {
    Ship(Open());
    OpenStage();
    MusicBoxUnlocks* unlocks = te->FindPath("BoxUnlocks")->GetComponent<MusicBoxUnlocks>();
    ASSERT_NE(unlocks, nullptr);
    // Called directly, since no box in the scene could lead to this id. The id is looked up before
    // anything is written, so the store gets no key for a box that does not exist.
    unlocks->Unlock("99");
    EXPECT_FALSE(te->Prefs().HasKey(MusicBoxUnlocks::KeyFor("99")));
    EXPECT_TRUE(Logged("[音乐盒] 没有音乐盒 99, 无法解锁"));
}

}  // namespace
}  // namespace KAV::ADFrame::test
