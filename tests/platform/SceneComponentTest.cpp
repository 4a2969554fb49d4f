/*
 * Tests the switch from the entry scene to the main scene through GameEntry::Scene(), on two
 * scenes built in code. The fixture registers build index 0, which builds the entry object, and
 * build index 1, which only creates a marker object. A test loads scene 0 at once, asks for
 * another scene by index or by name, then steps frames and checks the notice page and what the
 * entry object has kept.
 */
#include <string>

#include "PlatformFixture.h"
#include "engine/scene/SceneManager.h"

namespace KAV::test {
namespace {

class SceneComponentTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        engine::SceneManifest& manifest = te->Scenes().Manifest();
        manifest.Add({0, "Start", "", [this](engine::Engine&) {
                          // Runs when scene 0 is loaded, not when it is registered, so it sees the
                          // parts chosen by StartFirstScene.
                          BuildEntry(parts);
                          return true;
                      }});
        manifest.Add({1, "Main", "", [this](engine::Engine&) {
                          mainObject = te.Create("MainMenu");
                          return true;
                      }});
    }
    void StartFirstScene(EntryParts withParts = {}) {
        // Must come before LoadNow, because the builder of scene 0 reads this member.
        parts = withParts;
        ASSERT_TRUE(te->Scenes().LoadNow(0));
        te.Step();
    }

    EntryParts parts;
    engine::SceneObject* mainObject = nullptr;
};

TEST_F(SceneComponentTest, LoadSceneAsyncShowsTheNoticePageAndHidesItInTheFrameTheLoadIsDone) {
    StartFirstScene();
    ASSERT_FALSE(notice->ActiveSelf());

    GameEntry::Scene()->LoadSceneAsync(1);
    EXPECT_TRUE(notice->ActiveSelf()) << "shown at once";
    EXPECT_TRUE(sceneMgr->IsID);
    EXPECT_EQ(sceneMgr->sceneID, 1);

    int frames = 0;
    // The page is checked before each step, so the last step is the one that finishes the load. No
    // further frame runs before the check below. The limit of 100 frames keeps a stuck load from
    // hanging the test.
    while (!te->Scenes().IsLoaded(1) && frames < 100) {
        EXPECT_TRUE(notice->ActiveSelf()) << "still shown while loading, frame " << frames;
        te.Step();
        ++frames;
    }
    ASSERT_TRUE(te->Scenes().IsLoaded(1));
    EXPECT_GT(frames, 1) << "the load takes frames";
    EXPECT_FALSE(notice->ActiveSelf()) << "hidden in the frame the load is done";
}

TEST_F(SceneComponentTest, TheEntryObjectAndItsRegistrySurviveIntoTheMainScene) {
    StartFirstScene();
    GameEntry::Scene()->LoadSceneAsync(1);
    ASSERT_TRUE(te.StepUntil([&] { return te->Scenes().IsLoaded(1); }, 10.0));
    ASSERT_NE(mainObject, nullptr);
    EXPECT_EQ(GameEntry::HUAWEISDK(), huawei);
    EXPECT_EQ(GameEntry::CommonSDK(), bridge);
    EXPECT_TRUE(entry->SurvivesSceneSwitch());

    // The bridge still works in the new scene: a command out, an answer back.
    int code = -1;
    // Drops what was sent earlier, so that Ids() below holds just the 305.
    activity.commands.clear();
    huawei->HUAWEIADVideoPlay(std::nullopt, [&](int c) { code = c; });
    Deliver(Answer(305, 1));
    te.Step();
    EXPECT_EQ(activity.Ids(), std::vector<int>{305});
    EXPECT_EQ(code, 1);
}

TEST_F(SceneComponentTest, LoadSceneAsyncByNameLoadsThatScene) {
    StartFirstScene();
    GameEntry::Scene()->LoadSceneAsync(std::string("Main"));
    EXPECT_TRUE(notice->ActiveSelf());
    EXPECT_FALSE(sceneMgr->IsID);
    EXPECT_EQ(sceneMgr->sceneName, "Main");
    ASSERT_TRUE(te.StepUntil([&] { return te->Scenes().IsLoaded(1); }, 10.0));
    // Allows one more frame before the check; the test by index pins the exact frame.
    te.Step();
    EXPECT_FALSE(notice->ActiveSelf());
}

TEST_F(SceneComponentTest, AnUnknownSceneLeavesTheEntryScreenUncovered) {
    StartFirstScene();
    // The manifest holds only 0 and 1, so 9 matches no scene.
    GameEntry::Scene()->LoadSceneAsync(9);
    EXPECT_FALSE(notice->ActiveSelf());
    te.Step(5);
    EXPECT_TRUE(te->Scenes().IsLoaded(0));
}

TEST_F(SceneComponentTest, WithoutAnEntryScreenTheLoaderStillKeepsTheEntryObject) {
    StartFirstScene({.ui = false});
    GameEntry::Scene()->LoadSceneAsync(1);
    EXPECT_TRUE(te.Log().Has("SceneComponent: no notice page (UI.pag_Advise) to show or hide"));
    ASSERT_TRUE(te.StepUntil([&] { return te->Scenes().IsLoaded(1); }, 10.0));
    EXPECT_EQ(GameEntry::CommonSDK(), bridge) << "the bridge lives on";
}

}  // namespace
}  // namespace KAV::test
