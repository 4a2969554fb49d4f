// The music stage's video unlocks through the real game: a locked box's
// lock asks, the desktop platform layer plays the rewarded video, a video
// watched to its end frees the box and the next run still has it free; a
// video that answers anything else frees nothing. Without service
// addresses the stage's gift stays hidden (the player's place is unknown).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "Picture.h"
#include "tests/platform/LocalHttpServer.h"
#include "tests/support/MissingDependency.h"

namespace KAV::E2E {
namespace {

// The shipped assets with one more object in the first scene: a door to
// the scene of build index `to` through the entry's scene loader, so that
// it is reached with the bridge and the channel of the first scene, as
// after the start-up screens. Its canvas lies above whatever the first
// scene shows.
std::filesystem::path AssetsWithADoor(const std::filesystem::path& root, int to) {
    const std::filesystem::path assets = root / "assets";
    std::filesystem::copy(KAV_TEST_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    const auto scene = assets / "Scenes" / "Start.json";
    nlohmann::json doc = nlohmann::json::parse(ReadWhole(scene));
    // Without the entry screen: no notice, no privacy window and no hand-over
    // to the menu, so the first scene stays for what the test places in it.
    for (auto& object : doc["objects"])
        if (object.value("name", "") == "GameEntry")
            for (auto& child : object["children"])
                if (child.value("name", "") == "Canvas")
                    child = {{"name", "Canvas"}};
    const nlohmann::json door{{"name", "Go"},
                              {"components",
                               {{{"type", "UIRect"},
                                 {"fields",
                                  {{"anchorMin", {0.5, 0.5}},
                                   {"anchorMax", {0.5, 0.5}},
                                   {"pivot", {0.5, 0.5}},
                                   {"anchoredPosition", {0, 0}},
                                   {"sizeDelta", {300, 100}}}}},
                                {{"type", "Image"}, {"fields", {{"color", "#4060a0"}}}},
                                {{"type", "Button"},
                                 {"fields",
                                  {{"onClick",
                                    {{{"target", "GameEntry/SceneMgr"},
                                      {"component", "SceneComponent"},
                                      {"operation", "LoadSceneAsync"},
                                      {"argument", to}}}}}}}}}};
    doc["objects"].push_back(
        {{"name", "Door"},
         {"children",
          {{{"name", "Canvas"},
            {"components", {{{"type", "Canvas"}, {"fields", {{"sortOrder", 100}}}}}},
            {"children", {door}}}}}});
    std::ofstream(scene) << doc.dump(2);
    return assets;
}

// Within `tolerance` on each channel: the screenshots are scaled down.
bool Close(const Rgba& x, const Rgba& y, int tolerance) {
    return x.r >= 0 && std::abs(x.r - y.r) <= tolerance && std::abs(x.g - y.g) <= tolerance &&
           std::abs(x.b - y.b) <= tolerance;
}

constexpr Rgba kVideoTag{229, 57, 53, 255};

TEST(VideoUnlock, AVideoWatchedToItsEndUnlocksTheBoxForTheNextRunsToo) {
    KAV_REQUIRE_DISPLAY();
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const auto assets = AssetsWithADoor(folder.WorkDir().parent_path(), 3);
    const GameRun run =
        folder.Run({"--assets", assets.string(), "--script", ScriptPath("stage_video_unlock.txt")},
                   WindowedEnvironment());
    ASSERT_FALSE(run.OutHas("skipped: no window")) << "no window could be opened:\n" << run.Both();
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_EQ(run.OutCount("rewarded video 205 watched to its end"), 1) << run.Both();
    EXPECT_EQ(run.OutCount("激励视频"), 1) << run.Both();
    EXPECT_EQ(run.OutCount("[音乐盒] 解锁音乐盒"), 1) << run.Both();
    EXPECT_EQ(run.OutCount("放置音乐盒子"), 1) << "not the locked box" << run.Both();

    // The screenshots at 1280 x 720: the lock over Box9, the dialog in the
    // middle, the video over everything, the lock gone.
    const Picture locked((folder.WorkDir() / "locked.png").string());
    const Picture asked((folder.WorkDir() / "asked.png").string());
    const Picture unlocked((folder.WorkDir() / "unlocked.png").string());
    ASSERT_TRUE(locked.Ok());
    ASSERT_TRUE(asked.Ok());
    ASSERT_TRUE(unlocked.Ok());
    // The lock's red video tag at the box's lower right.
    EXPECT_TRUE(Close(locked.AtScreen(1089, 1025), kVideoTag, 40)) << locked.AtScreen(1089, 1025);
    EXPECT_FALSE(Close(unlocked.AtScreen(1089, 1025), kVideoTag, 40))
        << unlocked.AtScreen(1089, 1025);
    // The dialog's light body in the middle of the screen.
    EXPECT_TRUE(Close(asked.AtScreen(960, 450), Rgba{244, 241, 234, 255}, 20))
        << asked.AtScreen(960, 450);

    const GameRun next = folder.RunStageScript("stage_unlock_kept.txt");
    ASSERT_EQ(next.exitCode, 0) << next.Both();
    EXPECT_TRUE(next.OutHas("prefs MusicBoxUnlocked_9 = 1")) << next.Both();
    EXPECT_FALSE(next.OutHas("MusicBoxUnlocked_10")) << next.Both();
    EXPECT_EQ(ComplaintsButTheOfflineNote(next), std::vector<std::string>{}) << next.Both();
}

TEST(VideoUnlock, AVideoThatAnswersAnythingButOneLeavesTheBoxLocked) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const auto assets = AssetsWithADoor(folder.WorkDir().parent_path(), 3);
    const GameRun run = folder.Run({"--headless", "--assets", assets.string(), "--platform-answer",
                                    "5=0", "--script", ScriptPath("stage_video_refused.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_FALSE(run.OutHas("激励视频")) << run.Both();
    EXPECT_FALSE(run.OutHas("[音乐盒] 解锁音乐盒")) << run.Both();
    const GameRun next = folder.Run({"--headless", "--scene", "3", "--seconds", "1"});
    EXPECT_TRUE(next.OutHas("获取广告参数")) << next.Both();
    EXPECT_FALSE(next.OutHas("已解锁的音乐盒")) << next.Both();
}

TEST(VideoUnlock, WhereTheRulesAllowTheGiftUnlocksEveryBoxForOneVideo) {
    // The player's place, in a town no list blocks.
    KAV::test::LocalHttpServer place;
    place.Routes().Get("/getIp", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("浙江省温州市 电信", "text/plain; charset=utf-8");
    });
    ASSERT_TRUE(place.Start());
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const auto assets = AssetsWithADoor(folder.WorkDir().parent_path(), 1);
    const GameRun run = folder.Run(
        {"--headless", "--assets", assets.string(), "--ip-location-url", place.Url(""),
         // A Thursday evening, past the chest's date.
         "--clock", "2026-03-12 20:30:00", "--script", ScriptPath("stage_gift_unlocks_all.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_GE(place.Hits(), 1);
    EXPECT_EQ(run.OutCount("激励视频"), 1) << run.Both();
    EXPECT_EQ(run.OutCount("[音乐盒] 解锁音乐盒"), 5) << run.Both();
    const GameRun next = folder.Run({"--headless", "--scene", "3", "--seconds", "1"});
    EXPECT_EQ(next.OutCount("[音乐盒] 已解锁的音乐盒"), 5) << next.Both();
}

TEST(VideoUnlock, WithoutThePlayersPlaceTheGiftStaysHidden) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunStageScript("stage_gift_hidden_offline.txt");
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_TRUE(run.OutHas("广告初始化失败")) << run.Both();
}

}  // namespace
}  // namespace KAV::E2E
