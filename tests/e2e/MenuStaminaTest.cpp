// The menu through the real game, started at the menu (build index 1): the
// power and coin videos answered by the desktop platform layer, the
// stamina the music-stage cards spend, and all of it kept for the next
// start with the same store.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameRun.h"

namespace KAV::E2E {
namespace {

// The shipped assets, with the first scene's entry object (the platform
// bridge and the channel components, without the start-up screens) placed
// in the main scene too: a run that starts at the menu has no first scene,
// and without the bridge no video could be asked for or answered.
std::filesystem::path AssetsWithBridge(const std::filesystem::path& root) {
    const std::filesystem::path assets = root / "assets";
    std::filesystem::copy(KAV_TEST_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    const nlohmann::json start = nlohmann::json::parse(ReadWhole(assets / "Scenes" / "Start.json"));
    nlohmann::json entry;
    for (const auto& o : start.at("objects"))
        if (o.value("name", "") == "GameEntry")
            entry = o;
    if (entry.is_null())
        return {};
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : entry.value("children", nlohmann::json::array()))
        if (child.value("name", "") != "Canvas" && child.value("name", "") != "SceneMgr")
            children.push_back(child);
    entry["children"] = children;
    const auto main = assets / "Scenes" / "Main.json";
    nlohmann::json doc = nlohmann::json::parse(ReadWhole(main));
    doc["objects"].insert(doc["objects"].begin(), entry);
    std::ofstream(main) << doc.dump(2);
    return assets;
}

// The error lines of a run, and the warnings of the menu's own parts.
std::vector<std::string> MenuComplaints(const GameRun& run) {
    std::vector<std::string> lines;
    for (const std::string& line : Complaints(run)) {
        const bool menu = line.find("Main_UI") != std::string::npos ||
                          line.find("PowerManager") != std::string::npos ||
                          line.find("PowerUseButton") != std::string::npos ||
                          line.find("TreasureWnd") != std::string::npos ||
                          line.find("SceneTrigger") != std::string::npos ||
                          line.find("HUD") != std::string::npos;
        if (line.starts_with("error: ") || menu)
            lines.push_back(line);
    }
    return lines;
}

// Every start of a test is on the same day.
constexpr const char* kToday = "2026-03-10 12:00:00";

class MenuStamina : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        assets = AssetsWithBridge(folder.WorkDir().parent_path());
        ASSERT_FALSE(assets.empty()) << "the first scene has no GameEntry";
    }
    GameRun Play(const std::string& script) const {
        return folder.Run({"--headless", "--assets", assets.string(), "--scene", "1", "--clock",
                           kToday, "--script", ScriptPath(script)});
    }

    GameFolder folder;
    std::filesystem::path assets;
};

TEST_F(MenuStamina, VideosAndTheStageCardsCountAndTheCountsAreKept) {
    const GameRun first = Play("menu_videos_and_stamina.txt");
    ASSERT_EQ(first.exitCode, 0) << first.Both();
    // The video closed early granted nothing: one reward per watched video.
    EXPECT_EQ(first.OutCount("激励视频"), 2) << first.Both();
    EXPECT_TRUE(first.OutHas("prefs Powers = 6")) << first.Both();
    EXPECT_TRUE(first.OutHas("prefs Coins = 100")) << first.Both();
    EXPECT_TRUE(first.OutHas("prefs CurrentPower = 4")) << first.Both();
    EXPECT_TRUE(first.OutHas(R"(prefs LastLoginDate = "2026-03-10")")) << first.Both();
    EXPECT_TRUE(first.OutHas("prefs SelectedVersion = 1")) << first.Both();
    EXPECT_EQ(MenuComplaints(first), std::vector<std::string>{}) << first.Both();

    const GameRun again = Play("menu_values_kept.txt");
    ASSERT_EQ(again.exitCode, 0) << again.Both();
    EXPECT_TRUE(again.OutHas("prefs CurrentPower = 4")) << again.Both();
    EXPECT_EQ(MenuComplaints(again), std::vector<std::string>{}) << again.Both();
}

TEST_F(MenuStamina, ACardWithoutStaminaKeepsTheMenuUpUntilAVideoGivesSome) {
    // A first start stores today's stamina; the script then empties it.
    ASSERT_EQ(folder
                  .Run({"--headless", "--assets", assets.string(), "--scene", "1", "--clock",
                        kToday, "--seconds", "0.5"})
                  .exitCode,
              0);
    const GameRun run = Play("menu_no_stamina.txt");
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_TRUE(run.OutHas("prefs CurrentPower = 0")) << run.Both();
    EXPECT_TRUE(run.OutHas("prefs SelectedVersion = 0")) << run.Both();
    EXPECT_EQ(MenuComplaints(run), std::vector<std::string>{}) << run.Both();
}

}  // namespace
}  // namespace KAV::E2E
